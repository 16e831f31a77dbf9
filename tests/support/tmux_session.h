// Runs a command in a private tmux server, for tests that drive the real terminal.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace sk::testing {

class TmuxSession {
 public:
  struct Options {
    std::string term = "tmux-256color";  // TERM inside the pane
    int cols = 80, rows = 25;
    std::string env = "LANG=C.UTF-8";  // assignments put before the command
  };
  struct Cursor {
    int x = -1, y = -1;  // 0-based
    bool visible = false;
  };

  // Whether a tmux binary can be run (tests GTEST_SKIP without it).
  static bool Available();

  // Starts a tmux server of its own (socket in a fresh temporary directory) with one pane
  // running the shell command.
  explicit TmuxSession(const std::string& command) : TmuxSession(command, Options{}) {}
  TmuxSession(const std::string& command, const Options& options);
  // Kills the server and removes its files.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name, space-separated: "Up C-Left M-F1 Escape".
  void Keys(const std::string& names);
  // Literal text, as typed.
  void Text(const std::string& text);
  // Raw bytes in hex, space-separated ("1b 5b 31 7e"), to imitate another terminal.
  void Hex(const std::string& bytes);

  // The pane as text, rows joined by newlines; with colours as SGR codes when asked.
  std::string Screen(bool colours = false);
  // One row, 1-based, with trailing blanks removed.
  std::string Row(int row);
  // Polls the pane every 20 ms until it contains text; false after the timeout.
  bool WaitFor(const std::string& text, int timeout_ms = 10000);
  // Polls until the pane no longer contains text.
  bool WaitGone(const std::string& text, int timeout_ms = 10000);

  Cursor GetCursor();
  // A tmux format about the pane, such as "#{alternate_on}".
  std::string Format(const std::string& format);
  // The process running in the pane.
  int Pid();
  // The exit status once the command has ended (nullopt while it runs, or if a signal ended it).
  std::optional<int> DeadStatus();
  // Polls until the command has ended and tmux knows how; false after the timeout.
  bool WaitDead(int timeout_ms = 10000);
  void Resize(int cols, int rows);

  // Starts keeping everything the pane's program writes from now on; Output returns it.
  void Record();
  std::string Output();
  // Polls until the recorded output contains bytes; false after the timeout.
  bool WaitForOutput(const std::string& bytes, int timeout_ms = 10000);

 private:
  std::string Tmux(const std::vector<std::string>& args);
  std::string socket_;
  std::string dir_;
};

}  // namespace sk::testing
