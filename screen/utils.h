// Shared screen routines: the key reader, blankers, the memory report, colours and formats.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text.h"
#include "work/format.h"

namespace sk {

struct ScreenState;
struct Settings;
struct ListStore;
struct EditorState;

// Discards type-ahead, waits for a key; stores it in LastKey (upper-cased when asked).
void ReadKey(ScreenState& p, bool store, bool upcase);
// Reads the keyboard without waiting; an empty key when nothing waits.
std::string PollKey(ScreenState& p);
// Puts what is drawn on the terminal now: a text announcing slow disk work must show before
// the work starts, not at the next key.
void ShowScreen(ScreenState& p);
// Blanks a rectangle in black on black (box shadows).
void ClearRect(ScreenState& p, int top, int left, int bottom, int right);
// Blanks rows 5 to 24.
void ClearListArea(ScreenState& p);
// The memory report box; waits for a key.
void ShowMemory(ScreenState& s, const Settings& cfg, const ListStore& store);
// Colour with a monochrome alternative.
void SetColor(ScreenState& p, int fg, int bg, int mono_fg, int mono_bg);
// A box with its shadow: blanks the rectangle one row down and two columns right of the box,
// then writes the lines in the colours given.
void ShadowBox(ScreenState& p, int row, int col, int fg, int bg,
               std::initializer_list<std::string_view> lines);
// Writes pre-composed box lines (UTF-8 literals) one under the other at a column.
void DrawBox(ScreenState& p, int row, int col, std::initializer_list<std::string_view> lines);

// Marks the top of the program's stack for the memory report's unused-stack figure while the
// run lasts.
class StackBaseMark {
 public:
  StackBaseMark();
  ~StackBaseMark();
  StackBaseMark(const StackBaseMark&) = delete;
  StackBaseMark& operator=(const StackBaseMark&) = delete;

 private:
  uintptr_t previous_;
};

// Bytes held by list lines count against the text-storage budget (the memory check): 960,000
// bytes, or more when MAXRECORDS: asks for it, so that a list of that many lines of RECORDLEN:
// characters always fits.
constexpr long kTextStorageBudget = 960000;
long TextStorageBudget(const Settings& cfg);
// The budget less the list's lines and the editor's clipboard.
long FreeTextStorage(const Settings& cfg, const ListStore& store, const EditorState& ed);

// Rounds a half to the even integer, as screen centring does.
int RoundHalfEven(double v);
// A path shown in 24 columns: whole when it fits, else first 3, "...", last 18.
std::string ShortPath(std::string_view path);

}  // namespace sk
