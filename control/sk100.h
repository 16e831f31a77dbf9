// The program's spine: start-up, the area-menu loop, the file-list loop and the closing screen.
#pragma once

namespace sk {

struct Program;

// Start-up sequence, then the loops; returns the exit status when the program ends.
int Main(Program& p);
void AreaMenuLoop(Program& p);
// Runs the browser on the loaded list until the operator leaves it.
void FileListLoop(Program& p);
void ClampWindow(Program& p);
void ClearReloadFlags(Program& p);
// Saves a modified (or emptied) list as leaving the browser would; used on SIGHUP and SIGTERM.
void SaveOnStop(Program& p);

}  // namespace sk
