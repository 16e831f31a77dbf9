/*
 * Draws the failure panel and supplies PanelProgress, the on-screen side of a batch command. Entry
 * shows the current field, Failed numbers each failure and passes it to ListFailure, and GoOn
 * stops when Esc is pressed.
 */
#include "ops/failpanel.h"

#include "screen/screenstate.h"
#include "screen/utils.h"

namespace sk {

void ListFailure(ScreenState& p, int count, const std::string& line, int first_row, int names) {
  // Only failure number 1 clears and whitens the panel; each later failure adds a row.
  if (count == 1) {
    ClearRect(p, first_row + 1, 65, 23, 78);
    p.scr.Color(0, 7);
    for (int r = first_row; r <= 22; ++r) p.scr.At(r, 63, std::string(14, ' '));
  }
  p.scr.Color(0, 7);
  if (count <= names) p.scr.At(first_row - 1 + count, 63, " " + Pad(line, 12) + " ");
}

void PanelProgress::Entry(std::string_view field) {
  p_.scr.Color(0, 7);
  p_.scr.At(entry_row_, 42, std::string(field));
  ShowScreen(p_);
}

void PanelProgress::Failed(const EntryFailure& f) {
  ListFailure(p_, ++count_, f.line, first_row_, names_);
}

bool PanelProgress::GoOn() {
  p_.LastKey = PollKey(p_);
  return p_.LastKey != Chr(27);
}

}  // namespace sk
