/*
 * Asks Y/n for one of three sort orders in a small box, sorts the loaded list and writes a note of
 * the order into the header on row 4. The three public functions only choose the SortOrder;
 * TextsOf maps it to the question and the note, and AskAndSort does the rest.
 */
#include "tools/sort.h"

#include <string_view>
#include <utility>
#include <vector>

#include "screen/program.h"
#include "screen/utils.h"

namespace sk {

namespace {

struct OrderText {
  const char* question;
  const char* note;
};

OrderText TextsOf(SortOrder order) {
  switch (order) {
    case SortOrder::kName:
      return {" ║  Sort By Name?      [Y/n]  ║ ", "[Sorted By Name]"};
    case SortOrder::kDate:
      return {" ║  Sort By Date?      [Y/n]  ║ ", "[Sorted By Date]"};
    case SortOrder::kDownloads:
      // kDownloads, like any value outside the enum, falls through to the downloads texts below.
      break;
  }
  return {" ║  Sort By Downloads? [Y/n]  ║ ", "[Sorted By DL's]"};
}

void AskAndSort(ScreenState& p, Session& session, ListStore& store, SortOrder order) {
  OrderText texts = TextsOf(order);
  ClearRect(p, 13, 27, 15, 58);
  p.scr.Color(15, 2);
  DrawBox(p, 12, 25,
          {" ╔════════════════════════════╗ ", texts.question, " ╚════════════════════════════╝ "});
  ReadKey(p, true, true);
  // Any key but Y or Enter leaves the list unsorted and writes no note.
  if (p.LastKey != "Y" && p.LastKey != Chr(13)) return;
  p.scr.Color(16, 2);
  p.scr.At(13, 27, "       Sorting .....        ");
  SortList(session, store, order);
  SetColor(p, 15, 3, 15, 0);
  p.scr.At(4, 33, texts.note);
}

}  // namespace

void SortByName(Program& p) {
  AskAndSort(p.screen(), p.session(), p.store, SortOrder::kName);
}
void SortByDate(Program& p) {
  AskAndSort(p.screen(), p.session(), p.store, SortOrder::kDate);
}
void SortByDownloads(Program& p) {
  AskAndSort(p.screen(), p.session(), p.store, SortOrder::kDownloads);
}

}  // namespace sk
