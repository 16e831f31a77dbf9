// What the upkeep commands share on top of the batch session (drives, configuration, the areas
// the words name): the opening of an area's list under its lock, and the report lines (text, or
// one JSON object per line).
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/session.h"
#include "core/jsonline.h"
#include "core/listfile.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "platform/sys.h"

namespace sk {

class BatchContext {
 public:
  BatchContext(Sys& sys, std::ostream& out, std::ostream& err) : sys_(sys), out_(out), err_(err) {}

  // Drives, the start directory and the configuration; false after a message on err.
  bool Start(const std::map<std::string, std::string>& vars, const std::string& cwd);
  // The areas the words name (each an area's name or its path, either case); all when none.
  bool Select(const std::vector<std::string>& words, std::vector<int>& areas);
  // Start, then Select with each area once, where it was first named.
  bool StartOn(const std::map<std::string, std::string>& vars, const std::string& cwd,
               const std::vector<std::string>& words, std::vector<int>& areas);

  // Runs `each` on the areas in turn, the progress line kept on standard error; an area that
  // throws is reported and the others still get their turn. False when one threw or `each`
  // said false.
  bool EachArea(const std::vector<int>& areas, std::string_view command,
                const std::function<bool(int index, const AreaRecord& area)>& each);

  // After Start.
  BatchSession& session() { return *ses_; }
  const Settings& cfg() const { return ses_->cfg; }
  Dos& dos() { return ses_->dos; }
  Sys& sys() { return sys_; }
  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

  // Report lines as JSON objects instead of text.
  void SetJson(bool json) { json_ = json; }
  bool json() const { return json_; }
  // One fact: its text line, or the JSON object; on standard output unless sent elsewhere
  // (a command whose output is a file for callers reports on standard error).
  void Say(std::string_view text, const JsonLine& json);
  void ReportTo(std::ostream& s) { report_ = &s; }

  // An area's main list, opened and locked.
  struct Area {
    std::string dir, list, bytes;
    std::string host_dir;
    std::unique_ptr<ListFile> held;  // locked from the reading until the last change
    bool made = false;               // created here, to be locked
  };
  // Opens the area's main list and locks it; a missing one is created when `create`, else
  // left for an empty list. False after a report: locked, or the directory or list unusable.
  bool Open(const AreaRecord& area, bool create, Area& a);

  // Reads an area's main list under its lock (released again) into its lines, and with
  // `found` the entry each line names. False after a report, as Open.
  bool ReadArea(const AreaRecord& area, Area& a, std::vector<std::string>& lines,
                std::vector<std::optional<DosEntry>>* found);

  // "sk100: why" on err; false.
  bool Fail(const std::string& why);

 protected:
  Sys& sys_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<BatchSession> ses_;
  bool json_ = false;
  std::ostream* report_ = &out_;
};

// "areas done of all" on standard error, kept on one line, when standard error is a terminal
// and the run has taken more than a moment; gone again at the end.
class AreaProgress {
 public:
  AreaProgress(std::ostream& err, std::string_view command, size_t total);
  ~AreaProgress();
  void Done(size_t done);

 private:
  std::ostream* err_ = nullptr;  // null: nothing is shown
  std::string command_;
  size_t total_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_;
};

// A DOS date as YYYY-MM-DD.
std::string IsoDate(uint16_t dos_date);

// The commands of the nightly upkeep; args[0] is the command's name. Exit status 0, 1 or 2.
int RunAllFiles(BatchContext& c, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& vars, const std::string& cwd);
int RunDupes(BatchContext& c, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& vars, const std::string& cwd);
int RunPurge(BatchContext& c, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& vars, const std::string& cwd);

// Options of a command line: `--name value` for the names in `with_value`, `--name` for those
// in `flags`; other words are areas. False after a usage message on err.
struct Options {
  std::map<std::string, std::string> values;
  std::vector<std::string> words;
  bool Has(const std::string& name) const { return values.count(name) > 0; }
};
bool ParseOptions(BatchContext& c, const std::vector<std::string>& args,
                  const std::vector<std::string>& with_value, const std::vector<std::string>& flags,
                  Options& o);
// A whole number of at least `min` from an option's value; false after a usage message.
bool NumberOption(BatchContext& c, const std::string& command, const std::string& name,
                  const std::string& value, int64_t min, int64_t& n);

}  // namespace sk
