/*
 * Carries out the area menu's new-directory command. It edits a path on row 25, starting from the
 * last one typed, and creates the directory. On a Y it appends an area line, reloads the
 * configuration and repaints with the first area selected.
 */
#include "ops/mkdir.h"

#include <string>

#include "screen/areamenu.h"
#include "screen/config.h"
#include "screen/doscalls.h"
#include "screen/getinput.h"
#include "screen/program.h"
#include "screen/utils.h"
#include "work/mkdir.h"

namespace sk {

namespace {

void Unable(ScreenState& p) {
  p.scr.Fg(12);
  p.scr.ShowCursor(false);
  p.scr.At(25, 1, " Unable to create Directory...Invalid path, or directory exists.              ");
  ReadKey(p, false, false);
}

}  // namespace

void CreateAreaDirectory(Program& p) {
  p.scr.Color(11, 0);
  p.scr.At(25, 1, std::string(80, ' '));
  p.scr.At(25, 1, " Enter      Path and Name: ");
  p.scr.Fg(27);
  p.scr.At(25, 8, "Full");
  p.scr.Fg(11);
  std::string text = p.menu.LastNewDirectory;
  int cursor_col = 1, exit_code = 0;
  LineEdit(p, 25, 29, cursor_col, 50, 50, text, exit_code);
  // Esc (exit code 2) leaves the remembered path as it was.
  if (exit_code == 2) return;
  p.menu.LastNewDirectory = text;
  if (text.empty()) return;
  if (text.back() == '\\') {
    text.pop_back();
    p.menu.LastNewDirectory = text;
  }
  // DOS names are upper case; the configuration line keeps the case as typed.
  if (!MakeAreaDirectory(p, text)) {
    Unable(p);
    return;
  }
  p.scr.At(25, 1, " Append this Directory to the Configuration file?  [ ]" + std::string(26, ' '));
  std::string answer = "Y";
  cursor_col = 1;
  LineEdit(p, 25, 53, cursor_col, 1, 1, answer, exit_code);
  // The answer starts as Y; Esc declines even with Y in the field.
  if (Upper(answer) != "Y" || exit_code == 2) return;
  Step(p, [&] { AppendAreaLine(p, text); });
  LoadConfig(p);
  auto& m = p.menu;
  m.CurrentArea = 1, m.MenuRow = 7, m.MenuCol = 4, m.PageFirst = 1, m.PrevArea = 0;
  RefreshFreeSpace(p);
  PaintMainScreen(p, 1);
}

}  // namespace sk
