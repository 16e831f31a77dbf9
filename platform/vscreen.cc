/*
 * Holds the 80 x 25 cell array, the current colours and the text position that every screen draws
 * into. Each Locate, Print and Cls bumps generation_ so a mirror knows to redraw.
 */
#include "platform/vscreen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace sk {

void VScreen::Color(int fg, int bg) {
  fg_ = fg & 31;
  bg_ = bg & 7;
}

void VScreen::Fg(int fg) {
  fg_ = fg & 31;
}

void VScreen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  ++generation_;
}

// Wrapping is deferred. Writing column 80 leaves col_ at 81, and the next byte moves to column 1
// of the next row; on row 25 it stays on row 25 and overwrites from column 1.
void VScreen::Put(uint8_t ch) {
  if (col_ > kCols) {
    col_ = 1;
    if (row_ < kRows) ++row_;
  }
  cells_[(row_ - 1) * kCols + (col_ - 1)] =
      Cell{ch, static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
  ++col_;
}

void VScreen::Print(std::string_view text, bool newline) {
  for (char c : text) Put(static_cast<uint8_t>(c));
  if (newline) {
    col_ = 1;
    if (row_ < kRows) ++row_;
  }
  ++generation_;
}

void VScreen::PrintU(std::string_view utf8, bool newline) {
  Print(Utf8ToCp437(utf8), newline);
}

void VScreen::Cls() {
  cells_.fill(Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)});
  row_ = col_ = 1;
  ++generation_;
}

std::string VScreen::Text(int row, int col, int len) const {
  std::string out;
  for (int c = col; c < col + len && c <= kCols; ++c)
    AppendUtf8(out, Cp437ToUnicode(cell(row, c).ch));
  return out;
}

std::string VScreen::RowText(int row) const {
  return Text(row, 1, kCols);
}

}  // namespace sk
