// The console on a real terminal, through ncursesw.
#pragma once
#include <memory>

#include "platform/console.h"

namespace sk {

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on standard input and output: UTF-8 locale, raw keys, colours,
  // SIGHUP/SIGTERM flags and the fatal-signal and atexit restores. The Esc delay comes from
  // SKESCDELAY (milliseconds, default 25). Throws std::runtime_error when there is no usable
  // terminal or one is already running.
  static std::unique_ptr<TerminalConsole> Start();
  // Gives the terminal back as it was.
  ~TerminalConsole() override;
  // Gives the terminal back and leaves the last screen on it, down to the cursor row, where
  // the shell goes on (as the closing screen stays on a DOS console).
  void Finish(const VScreen& screen);

  Key Poll(const VScreen& screen) override;
  Key PollUnshown(const VScreen& screen) override;
  Key Wait(const VScreen& screen) override;
  void Show(const VScreen& screen) override;
  void Bell() override;
  void Pause(const VScreen& screen, int ms) override;
  void Suspend() override;
  void Resume(const VScreen& screen) override;

 private:
  struct State;
  explicit TerminalConsole(std::unique_ptr<State> state);
  // exit() skips destructors; the terminal must still be given back.
  static void RestoreAtExit();
  static State* active_;
  std::unique_ptr<State> s_;
};

}  // namespace sk
