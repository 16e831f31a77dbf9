// Outside programs: the shell, the configuration editor, the archive viewer and the commands
// run on the file under the browser cursor.
#pragma once
#include <string>
#include <string_view>

namespace sk {

struct Program;
struct ScreenState;
struct Session;
class ProcessRunner;

// What a child program runs with: the screen it suspends, the session (its current directory,
// SwapShell), the runner (null: none can run) and the host shell.
struct ChildContext {
  ScreenState& screen;
  Session& session;
  ProcessRunner* runner;
  std::string shell;
};

// Area menu, key D: an interactive shell in the area's directory (or the start directory).
void DosShell(Program& p);
// Area menu, key E: the editor on the configuration file, then the configuration read again.
void EditConfig(Program& p);
// Browser, key Z: the archive viewer on the current file.
void ZipView(Program& p);

// Runs a command line through /bin/sh (empty: the interactive shell) in the current directory
// of the current drive, directly or through SwapRun as SwapShell says. With pause, the child's
// output stays up until a key is pressed. A child that cannot start ends in the fatal box.
void RunCommand(const ChildContext& c, const std::string& command, bool pause = false);
// Writes the swap notice, then runs the child directly: this host has no swap facility.
void SwapRun(const ChildContext& c, const std::string& command, bool pause = false);
// Runs a command on the current entry with ArgMode ('P' host path, 'N' nothing, else the
// name), Pause and Reload ('Y'); redraws the header and key bar, and reloads when asked.
void RunOnCurrentFile(Program& p, const std::string& command, char arg_mode, char pause,
                      char reload);

// A file name or path as one shell word: single-quoted, and "./" before a leading "-".
std::string ShellWord(std::string_view name);

}  // namespace sk
