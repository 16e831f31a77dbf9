// The screens' own state: the console, the virtual screen, the colours in use, the last key, the
// line editor's state and the error traps. The screen kit takes this, not the program object.
#pragma once
#include <string>

#include "platform/console.h"
#include "platform/vscreen.h"
#include "screen/traps.h"

namespace sk {

// Ends the run: unwinds to Main, which returns the status.
struct ProgramEnd {
  int status = 0;
};

// Line-editor state that outlives a call.
struct EditorState {
  bool InsertMode = false;
  std::string Clipboard;
  int CounterMode = 0;
};

struct ScreenState {
  explicit ScreenState(Console& console) : con(console) {}
  virtual ~ScreenState() = default;
  ScreenState(const ScreenState&) = delete;
  ScreenState& operator=(const ScreenState&) = delete;

  Console& con;
  VScreen scr;
  bool Mono = false;
  std::string LastKey;
  EditorState ed;
  Traps traps;
  // A move's target is being picked: its path shows on row 25 and a locked list is reported
  // on row 5.
  bool PickingTarget = false;

  // Ends the run after the fatal error box: the program closes its files and shows its closing
  // screen first (ClosingScreen).
  [[noreturn]] void EndRun(int status) {
    ClosingScreen(status);
    throw ProgramEnd{status};
  }
  virtual void ClosingScreen(int /*status*/) {}
};

}  // namespace sk
