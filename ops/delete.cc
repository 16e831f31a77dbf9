/*
 * Runs the browser's delete of tagged entries. It drains pending keys and asks in a box worded for
 * files or for descriptions only. On Y, y or Enter it draws a progress box and hands the work to
 * DeleteEntries. A PanelProgress shows each entry on row 12 and lists failures from row 6.
 * Afterwards the cursor is stepped up by the removed_before count, and a notice gives the number
 * of entries that failed.
 */
#include "ops/delete.h"

#include "ops/failpanel.h"
#include "screen/browser.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/utils.h"
#include "work/delete.h"

namespace sk {

namespace {

// How many failure names the right-hand panel lists; this matches the seventeen promised in the
// failure notice.
constexpr int kPanelNames = 17;

// Enter counts as yes, which makes Y the default offered as [Y/n].
bool IsYes(const std::string& k) {
  return k == "Y" || k == "y" || k == Chr(13);
}

void AskFiles(ScreenState& p, int tagged) {
  ShadowBox(p, 11, 21, 15, 3,
            {" ╔══════════════════════════════════╗ ", " ║ Preparing to  DELETE     file(s) ║ ",
             " ║        Are You Sure? [Y/n]       ║ ", " ╚══════════════════════════════════╝ "});
  p.scr.At(12, 44, FmtInt(tagged, 4));
  p.scr.Color(0, 3);
  p.scr.At(12, 38, "DELETE");
}

void AskDescriptions(ScreenState& p, int tagged) {
  ShadowBox(p, 10, 25, 15, 2,
            {" ╔════════════════════════════╗ ", " ║ Preparing to  DELETE       ║ ",
             " ║     File Description(s).   ║ ", " ║(File(s) will remain intact)║ ",
             " ║                            ║ ", " ║    Are You Sure? [Y/n]     ║ ",
             " ╚════════════════════════════╝ "});
  p.scr.At(11, 49, FmtInt(tagged, 4));
  p.scr.Color(0, 2);
  p.scr.At(11, 42, "DELETE");
}

void ProgressBox(ScreenState& p, bool files, const std::string& dir) {
  ClearListArea(p);
  ShadowBox(p, 11, 21, 0, 7,
            {" ╔══════════════════════════════════╗ ", " ║    Deleting file:                ║ ",
             " ║                                  ║ ", " ╚══════════════════════════════════╝ "});
  if (!files) p.scr.At(12, 41, " descriptions");
  // Centres "From dir" in the box: a 12-character dir gives (23 - 12) / 2 + 27 = 32.5, which
  // rounds to even as 32.
  int col = RoundHalfEven((23.0 - static_cast<double>(dir.size())) / 2.0 + 27.0);
  p.scr.At(13, col, "From " + dir);
}

void NotDeletedReport(ScreenState& p, int count) {
  ShadowBox(p, 9, 21, 14, 4,
            {" ╔══════════════════════════════════╗ ", " ║           File(s) not Deleted!   ║ ",
             " ║ The files do  not  exist  in the ║ ", " ║ Current DIR,  or the  files  are ║ ",
             " ║ protected by DOS as  READ  ONLY  ║ ", " ║ or  LOCKED  files.               ║ ",
             " ╚══════════════════════════════════╝ "});
  // A fourth place, in front, for lists past 999 lines.
  p.scr.At(10, 29, FmtInt(count, 4));
  // A longer failure list gets an extra box below, saying that only the first names are shown.
  if (count > kPanelNames) {
    ShadowBox(p, 15, 21, 14, 4,
              {" ║  The first seventeen files not   ║ ", " ║   deleted are listed at right.   ║ ",
               " ╚══════════════════════════════════╝ "});
  }
  ReadKey(p, false, false);
}

}  // namespace

bool DeleteTagged(Program& p, bool files, bool single_tag) {
  auto& s = p.store;
  // Drops type-ahead, so a key pressed earlier does not answer the question.
  while (!PollKey(p).empty()) {
  }
  if (files) {
    AskFiles(p, p.store.TaggedCount);
  } else {
    AskDescriptions(p, p.store.TaggedCount);
  }
  p.scr.Color(7, 1);
  ReadKey(p, true, false);
  if (!IsYes(p.LastKey)) {
    // A tag set only for this command is taken back when the operator declines.
    if (single_tag) UntagAll(p.store);
    return false;
  }
  ProgressBox(p, files, RTrim(s.CurrentDir));
  ShowScreen(p);
  PanelProgress shown(p, 12, 6, kPanelNames);
  const DeleteResult r = DeleteEntries(p, s, files, shown, p.view.Current());
  // Keeps the cursor on its entry once the marked entries are compacted away.
  for (int i = 0; i < r.removed_before; ++i) CursorUp(p.view);
  if (!r.failed.empty()) NotDeletedReport(p, static_cast<int>(r.failed.size()));
  return true;
}

}  // namespace sk
