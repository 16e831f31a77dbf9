// The virtual 80 x 25 CP437 screen: the truth every screen writes into; terminals only mirror it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sk {

enum class CursorShape : uint8_t { kUnderline, kBlock };

struct Cell {
  uint8_t ch = ' ';
  uint8_t fg = 7;  // 0-15, 16-31 blinking
  uint8_t bg = 0;  // 0-7
  bool operator==(const Cell&) const = default;
};

class VScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // Sets foreground (0-31) and background (0-7).
  void Color(int fg, int bg);
  // Sets only the foreground; the background stays.
  void Fg(int fg);
  int fg() const { return fg_; }
  int bg() const { return bg_; }

  // Moves the text position (and the cursor) to row, column (1-based).
  void Locate(int row, int col);
  // Writes CP437 bytes at the text position; wraps after column 80; newline as a DOS PRINT.
  void Print(std::string_view cp437, bool newline = false);
  // Writes a UTF-8 literal, converted to CP437.
  void PrintU(std::string_view utf8, bool newline = false);
  // Shorthands: locate, then print.
  void At(int row, int col, std::string_view cp437) { Locate(row, col), Print(cp437); }
  void AtU(int row, int col, std::string_view utf8) { Locate(row, col), PrintU(utf8); }
  // Clears the whole screen in the current colours and homes the position.
  void Cls();

  void ShowCursor(bool visible) { cursor_visible_ = visible; }
  void SetCursorShape(CursorShape s) { shape_ = s; }
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return shape_; }
  int row() const { return row_; }
  // Column of the text position (81 right after writing column 80, before the wrap).
  int col() const { return col_; }

  const Cell& cell(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  // The row as UTF-8 glyphs, for tests and terminal captures.
  std::string RowText(int row) const;
  // Text of columns col .. col+len-1 of a row as UTF-8.
  std::string Text(int row, int col, int len) const;
  // Bumped by every change, so a mirror knows when to redraw.
  uint64_t generation() const { return generation_; }

 private:
  void Put(uint8_t ch);
  std::array<Cell, kRows * kCols> cells_{};
  int fg_ = 7, bg_ = 0;
  int row_ = 1, col_ = 1;
  bool cursor_visible_ = false;
  CursorShape shape_ = CursorShape::kUnderline;
  uint64_t generation_ = 0;
};

}  // namespace sk
