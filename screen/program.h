// The program object: the session and the screens' state; the procedures take it by reference.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "core/settings.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/vscreen.h"
#include "screen/screenstate.h"
#include "work/liststore.h"
#include "work/session.h"

namespace sk {

class ProcessRunner;
class PrinterPort;

// Area-menu state.
struct MenuState {
  int CurrentArea = 1;
  int MenuRow = 7, MenuCol = 4;
  int PageFirst = 1;
  int PrevRow = 0, PrevCol = 0, PrevArea = 0;
  bool RedrawGrid = false;
  std::string LastNewDirectory;  // offered again by the next create-directory prompt
};

// Browser view state.
struct ViewState {
  int FirstShown = 0;
  int CursorRow = 1;
  bool HeaderStale = false;  // the list was read again under the view: the header goes too
  int Current() const { return FirstShown + CursorRow; }
};

// List output (printer or file).
struct OutputState {
  bool ToFile = false;  // the file named by OutputFileName, else the printer
  std::string PrinterName = "PRN";
  std::string OutputFileName;  // the last name entered, upper case; the next prompt offers it
  std::string OutputLabel() const { return ToFile ? "DSK" : "PRN"; }
};

// Locate state.
struct LocateState {
  bool LocateFound = false, LocateHit = false, ContinueLocate = false;
  std::string SearchText;
};

struct Date {
  int year = 1994, month = 7, day = 4;
};

// What the program is started with; tests build their own.
struct ProgramEnv {
  std::vector<std::string> args;
  std::map<std::string, std::string> vars;  // environment variables the program reads
  std::function<Date()> today;              // empty: the system clock
  std::function<double()> seconds;          // a monotonic clock in seconds; empty: the steady clock
  const char* Var(const std::string& name) const {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  }
};

// The session (drives, settings, start directory, free space) is what the work layer needs;
// the screen state is what the screen kit needs; the rest is each procedure's own. Only the
// procedures behind the keys and the loops take the whole object.
struct Program : Session, ScreenState {
  Program(Console& console, Dos& disk, ProgramEnv environment)
      : Session(disk), ScreenState(console), env(std::move(environment)) {}

  // The parts a helper takes when it needs both.
  Session& session() { return *this; }
  ScreenState& screen() { return *this; }

  ProgramEnv env;
  ProcessRunner* runner = nullptr;  // child programs; null: none can run
  PrinterPort* printer = nullptr;   // the PRN device; null: no printer

  ListStore store;
  MenuState menu;
  ViewState view;
  OutputState out;
  LocateState loc;

  // The file-list loop owns the loaded list: a stop saves it as leaving the browser would.
  bool InBrowser = false;

  // Closes the files and shows the closing screen.
  void ClosingScreen(int status) override;
};

// Closes every file the program holds open (the loaded list among them).
void CloseAllFiles(ListStore& store);
// Forgets the loaded list and lets its file go.
void DiscardList(ListStore& store);
// Paints the closing screen, restores the start drive and directory and ends the program.
[[noreturn]] void ExitScreen(Program& p, int status = 0);

}  // namespace sk
