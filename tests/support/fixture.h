// A temporary file-area tree with drives C: and D:, and a headless program run over it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/program.h"
#include "platform/faulty_sys.h"
#include "platform/headless_console.h"
#include "platform/sys.h"

namespace sk::test {

struct Stamp {
  int year, month, day, hour = 12, minute = 0, second = 0;
};

class Fixture {
 public:
  Fixture();
  ~Fixture();
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  const std::string& root() const { return root_; }
  // Host path of a DOS path on drive C: or D: (components kept as written).
  std::string Host(std::string_view dos_path) const;
  void Mkdir(std::string_view dos_path);
  // Writes a file (creating its directories); an optional modification time.
  void Write(std::string_view dos_path, std::string_view bytes, std::optional<Stamp> when = {});
  std::string Read(std::string_view dos_path) const;
  bool Exists(std::string_view dos_path) const;
  // Writes C:\BBS\SK100.CNF from lines (joined with CR LF).
  void Config(const std::vector<std::string>& lines);
  // Writes a list from lines, each ended by CR LF.
  void List(std::string_view dos_path, const std::vector<std::string>& lines);

  // Starts a fresh program whose working directory is start_dir; keys as a script.
  Program& Start(std::string_view keys = "", std::vector<std::string> args = {},
                 std::string_view start_dir = "C:\\BBS");
  // Runs the program to its end; the exit status. Throws ScriptExhausted when keys ran out.
  int Run();
  // Runs until the program waits for a key the script does not have; the screen and state
  // then show what the operator would see. False when the program ended instead.
  bool RunUntilWait();
  // Start and RunUntilWait in one.
  bool Show(std::string_view keys, std::vector<std::string> args = {});
  int status() const { return status_; }
  // Start and Run in one.
  int Run(std::string_view keys, std::vector<std::string> args = {});

  Program& program() { return *program_; }
  HeadlessConsole& console() { return console_; }
  const VScreen& screen() const { return program_->scr; }
  // Screen text as UTF-8.
  std::string Row(int row) const { return screen().RowText(row); }
  std::string Text(int row, int col, int len) const { return screen().Text(row, col, len); }
  // Foreground and background of a cell.
  std::pair<int, int> Color(int row, int col) const {
    const Cell& c = screen().cell(row, col);
    return {c.fg, c.bg};
  }
  // The whole screen, one line per row, for failure messages.
  std::string Dump() const;

  // The program's file layer: passes every call through until a test arms a fault
  // (faults().FailAt(n, ENOSPC)).
  FaultySys& faults() { return faulty_; }
  // Builds the next Start's file layer on this Sys instead (a test's own fake, usually wrapping
  // faults()); null goes back to faults().
  void UseSys(Sys* sys) { custom_sys_ = sys; }

  // Environment variables the program will see (SKCNF, SKPRINTER...).
  std::map<std::string, std::string> vars;

 private:
  std::string root_;
  int status_ = -1;
  RealSys sys_;
  FaultySys faulty_{sys_};
  Sys* custom_sys_ = nullptr;
  HeadlessConsole console_;
  // Every screen the runs showed, when SK_SCREENS names a directory to write them to.
  std::vector<std::string> frames_;
  bool recording_ = false;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Program> program_;
};

}  // namespace sk::test
