/*
 * Locates the configuration file, hands its text to the shared config reader, then finishes what
 * the reader leaves to the screens. LoadConfig searches for the file only while ConfigPath is
 * empty. It gives the reader two callbacks, one to test a directory and one to return to the start
 * drive and directory. It shows a warning when the area table overflowed, copies the insert mode
 * to the line editor, and marks the areas that hold a private list. ConfigNotFound is declared
 * never to return and leaves through ExitScreen.
 */
#include "screen/config.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/textlines.h"
#include "screen/areamenu.h"
#include "screen/doscalls.h"
#include "screen/fileinfo.h"
#include "screen/program.h"
#include "screen/utils.h"

namespace sk {

namespace {

void TooManyAreas(Program& p) {
  // Discards every pending key so the ReadKey below waits for a fresh one.
  while (!PollKey(p).empty()) {
  }
  PaintMainScreen(p, 1);
  ShadowBox(
      p, 11, 20, 14, 4,
      {" ╔═════════════════════════════════════╗ ", " ║ There are more than     Directories ║ ",
       " ║  listed in              - Only the  ║ ", " ║ first     listed will be processed! ║ ",
       " ╚═════════════════════════════════════╝ "});
  // The limit fills the blanks after "more than" (row 12) and after "first" (row 14); the
  // configuration name goes on row 13.
  p.scr.At(12, 43, FmtInt(kMaxAreas, 3));
  p.scr.At(14, 29, FmtInt(kMaxAreas, 3));
  p.scr.At(13, 35, p.cfg.ConfigName);
  ReadKey(p, false, false);
  p.scr.Color(7, 1);
}

void FindConfig(Program& p) {
  auto& c = p.cfg;
  if (FileExists(p, c.ConfigName)) {
    // A StartDir of three characters is a drive root such as "C:\", which already ends in a
    // backslash; any longer directory needs one added.
    c.ConfigPath =
        p.StartDir.size() == 3 ? p.StartDir + c.ConfigName : p.StartDir + "\\" + c.ConfigName;
    return;
  }
  // Otherwise the SKCNF variable names the directory; when it is unset only "\" precedes the name,
  // and a missing file ends the program through ConfigNotFound.
  const char* env = p.env.Var("SKCNF");
  std::string path = RTrim(env ? env : "") + "\\" + c.ConfigName;
  if (!FileExists(p, path)) ConfigNotFound(p);
  c.ConfigPath = p.dos.FullPath(path);
}

void PrivateUploadsCheck(Session& p, Traps& traps) {
  auto& c = p.cfg;
  for (int i = 1; i <= c.AreaCount; ++i) {
    auto& a = c.Areas[static_cast<size_t>(i)];
    std::string path = RTrim(a.Path);
    // PrivateMode -1 checks every area and 1 only the area whose trimmed path equals PrivateDir;
    // any other value checks none.
    bool wanted = c.PrivateMode == -1 || (c.PrivateMode == 1 && path == c.PrivateDir);
    if (!wanted || !(path > "B")) continue;
    // CheckDir leaves each tested directory current; an area it cannot enter keeps its earlier
    // HasPrivate.
    if (CheckDir(p, traps, path)) a.HasPrivate = FileExists(p, path + "\\" + c.ListNames[2]);
  }
}

}  // namespace

void LoadConfig(Program& p) {
  auto& c = p.cfg;
  // Only the first load searches; later loads reuse the path found then.
  if (c.ConfigPath.empty()) FindConfig(p);
  ConfigReader r{c, p.StartDrive};
  r.dir_exists = [&](const std::string& dir) { return CheckDir(p, p.traps, dir); };
  r.back_to_start = [&] {
    SelectDrive(p, p.StartDrive);
    // A start directory that can no longer be entered is ignored; the drive is still selected.
    try {
      p.dos.ChDir(p.StartDir);
    } catch (const DosError&) {
    }
  };
  ApplyConfigText(r, p.dos.ReadFile(c.ConfigPath));
  if (r.too_many) TooManyAreas(p);
  p.ed.InsertMode = c.InsertMode;
  // This must run after ApplyConfigText because it walks the area table the reader built.
  PrivateUploadsCheck(p, p.traps);
}

void ConfigNotFound(Program& p) {
  PaintMainScreen(p, 1);
  ClearRect(p, 9, 22, 22, 61);
  p.scr.Color(14, 4);
  p.scr.ShowCursor(false);
  DrawBox(
      p, 8, 20,
      {" ╔════════════════════════════════════╗ ", " ║       Config File  Not Found       ║ ",
       " ║           ──────────────           ║ ", " ║ Option 1:                          ║ ",
       " ║    Start Sorrelwick.BBS from the   ║ ", " ║    Directory where                 ║ ",
       " ║    is located.                     ║ ", " ║ Option 2:                          ║ ",
       " ║    Set the following Environment   ║ ", " ║    variable:   SKCNF=path$         ║ ",
       " ║    in  your  AUTOEXEC.BAT  file,   ║ ", " ║    where path$ is the location of  ║ ",
       " ║                 (Ex. C:\\BBS\\UTIL)  ║ ", " ╚════════════════════════════════════╝ "});
  p.scr.At(13, 43, p.cfg.ConfigName);
  // The name also fills the blank line above the example path.
  p.scr.At(20, 26, p.cfg.ConfigName);
  // Waits for one key before the program leaves through ExitScreen.
  p.con.Wait(p.scr);
  ExitScreen(p, 1);
}

}  // namespace sk
