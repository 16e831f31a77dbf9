/*
 * Tears the program down: it closes the held list file, forgets the loaded list, and paints the
 * closing screen before unwinding. A fatal error reaches ClosingScreen through
 * ScreenState::EndRun, which closes the list file before ExitScreen runs. ExitScreen restores the
 * start drive and directory, waits for a key and throws ProgramEnd with the status for Main to
 * return.
 */
#include "screen/program.h"

#include "screen/browser.h"
#include "screen/doscalls.h"

namespace sk {

void CloseAllFiles(ListStore& store) {
  // Held is reset after Close, so a second call finds nothing to close.
  if (store.Held) {
    store.Held->Close();
    store.Held.reset();
  }
}

void DiscardList(ListStore& store) {
  store.Entries.clear();
  // shrink_to_fit gives back the capacity, which FreeTableSpace counts, so the memory report shows
  // the space free again.
  store.Entries.shrink_to_fit();
  store.TotalBytes = 0;
  store.MissingCount = 0;
  UntagAll(store);
  CloseAllFiles(store);
}

void Program::ClosingScreen(int status) {
  CloseAllFiles(store);
  ExitScreen(*this, status);
}

void ExitScreen(Program& p, int status) {
  p.scr.Color(7, 0);
  p.scr.Cls();
  std::string blanks(54, ' ');
  p.scr.Color(1, 1);
  // The two blank bands in colours 1,1 and 2,2 are drawn offset behind the box as solid layers,
  // before the box itself goes on top at column 12.
  for (int r = 4; r <= 14; ++r) p.scr.At(r, 16, blanks);
  p.scr.Color(2, 2);
  for (int r = 5; r <= 15; ++r) p.scr.At(r, 14, blanks);
  p.scr.Color(15, 4);
  for (int r = 6; r <= 16; ++r) {
    const char* line = " ║                                                  ║ ";
    if (r == 6) line = " ╔══════════════════════════════════════════════════╗ ";
    if (r == 7) line = " ║                Sorrelwick.BBS   v                ║ ";
    if (r == 9 || r == 13) line = " ╟──────────────────────────────────────────────────╢ ";
    if (r == 16) line = " ╚══════════════════════════════════════════════════╝ ";
    p.scr.AtU(r, 12, line);
  }
  // Row 7's line ends in "v" at column 47, so the version written at column 48 follows it:
  // "v1.00".
  p.scr.At(7, 48, "1.00 ");
  p.scr.Color(7, 0);
  p.scr.Locate(18, 1);
  p.scr.ShowCursor(true);
  SelectDrive(p, p.StartDrive);
  try {
    p.dos.ChDir(p.StartDir);
  } catch (const DosError&) {
    // The start directory went away while we ran; the drive is restored at least.
  }
  // Pause comes before the throw because the throw leaves the screen code for good.
  p.con.Pause(p.scr, 0);  // show the closing screen before the terminal is handed back
  throw ProgramEnd{status};
}

}  // namespace sk
