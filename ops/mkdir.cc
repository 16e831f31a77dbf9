#include "ops/mkdir.h"

#include <string>

#include "core/listfile.h"
#include "screen/areamenu.h"
#include "screen/config.h"
#include "screen/doscalls.h"
#include "screen/getinput.h"
#include "screen/program.h"
#include "screen/utils.h"

namespace sk {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

void Unable(Program& p) {
  p.scr.Fg(12);
  p.scr.ShowCursor(false);
  p.scr.At(25, 1, " Unable to create Directory...Invalid path, or directory exists.              ");
  ReadKey(p, false, false);
}

// Adds the area line as a list line is added: in the file's own line ending, never glued to a
// last line without one.
void AppendAreaLine(Program& p, const std::string& path) {
  Step(p, [&] { AppendLines(p.dos.HostSys(), p.dos.HostPath(p.cfg.ConfigPath), {path}); });
}

}  // namespace

bool IsCreatablePath(Program& p, std::string_view path) {
  char drive = p.dos.CurrentDrive();
  if (path.size() >= 2 && path[1] == ':') {
    drive = Upper(path.substr(0, 1))[0];
    path.remove_prefix(2);
  }
  int depth = 0;
  if (path.empty() || !IsSeparator(path[0])) {
    std::string current = p.dos.CurrentDir(drive);
    for (size_t i = 3; i < current.size(); ++i) depth += current[i] == '\\';
    if (current.size() > 3) ++depth;
  }
  while (!path.empty()) {
    size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view part = path.substr(0, end);
    path.remove_prefix(end < path.size() ? end + 1 : end);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (depth == 0) return false;
      --depth;
      continue;
    }
    if (!IsValid83(part)) return false;
    ++depth;
  }
  return true;
}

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
  if (exit_code == 2) return;
  p.menu.LastNewDirectory = text;
  if (text.empty()) return;
  if (text.back() == '\\') {
    text.pop_back();
    p.menu.LastNewDirectory = text;
  }
  {
    TrapScope soft(p, TrapKind::kSoft);
    // DOS names are upper case; the configuration line keeps the case as typed.
    Step(p, [&] {
      if (!IsCreatablePath(p, text)) throw DosError(76, text + ": invalid path");
      p.dos.MkDir(Upper(text));
    });
  }
  const bool created = !p.traps.FailFlag;
  p.traps.FailFlag = false;
  if (!created) {
    Unable(p);
    return;
  }
  p.scr.At(25, 1, " Append this Directory to the Configuration file?  [ ]" + std::string(26, ' '));
  std::string answer = "Y";
  cursor_col = 1;
  LineEdit(p, 25, 53, cursor_col, 1, 1, answer, exit_code);
  if (Upper(answer) != "Y" || exit_code == 2) return;
  AppendAreaLine(p, text);
  LoadConfig(p);
  auto& m = p.menu;
  m.CurrentArea = 1, m.MenuRow = 7, m.MenuCol = 4, m.PageFirst = 1, m.PrevArea = 0;
  RefreshFreeSpace(p);
  PaintMainScreen(p, 1);
}

}  // namespace sk
