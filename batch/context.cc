/*
 * Implements what the batch commands share. Start builds the session, Select and StartOn turn
 * words into area indices, and EachArea runs a callback per area while AreaProgress shows how far
 * it has got. Open and ReadArea take an area's main list under its lock. Say sends reports to
 * report_ as escaped text or JSON, while Fail and usage messages go to err. cfg, dos and session
 * can only be used after Start succeeds.
 */
#include "batch/context.h"

#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <utility>

#include "core/text.h"
#include "core/textlines.h"
#include "platform/errors.h"
#include "platform/host_io.h"
#include "platform/hostenv.h"
#include "work/move.h"

namespace sk {

bool BatchContext::Start(const std::map<std::string, std::string>& vars, const std::string& cwd) {
  // ses_ stays null when the session cannot start, and the accessors dereference it.
  ses_ = BatchSession::Start(vars, sys_, cwd, err_);
  return ses_ != nullptr;
}

bool BatchContext::Select(const std::vector<std::string>& words, std::vector<int>& areas) {
  return ses_->Select(words, areas, err_);
}

void BatchContext::Say(std::string_view text, const JsonLine& json) {
  if (json_) {
    *report_ << json.Text();
  } else {
    // A list's bytes and files' names are anybody's: control bytes are shown, never sent.
    *report_ << Escaped(text) << "\n";
  }
}

bool BatchContext::Fail(const std::string& why) {
  err_ << "sk100: " << Escaped(why) << "\n";
  return false;
}

bool BatchContext::Open(const AreaRecord& area, bool create, Area& a) {
  a.dir = AreaDirectory(area);
  a.list = JoinPath(a.dir, cfg().ListNames[1]);
  if (!dos().IsDir(a.dir)) {
    Say(a.dir + "  directory not found",
        JsonLine().Str("type", "directory not found").Str("path", a.dir));
    return false;
  }
  try {
    a.host_dir = dos().HostPath(a.dir);
    std::string host = dos().HostPath(a.list);
    // A move a killed run left in flight is finished before the list is read.
    FinishMoves(sys_, host::Parent(host));
    struct stat st;
    // Lstat runs before ListFile::Open, which may create the list, so made is true only for a list
    // this call created.
    a.made = create && sys_.Lstat(host, &st) != 0;
    a.held = ListFile::Open(sys_, host, create);
    if (a.held) RemovePartialCopies(sys_, a.host_dir);
    if (a.held->recovered().put_back)
      err_ << "sk100: " << Escaped(a.held->recovered().Line(a.list)) << "\n";
  } catch (const DosError& e) {
    // Without create, errors 53 and 76 leave Open true with nothing held, so the area reads as an
    // empty list; code 70 is reported as locked, and any other error goes to err.
    if ((e.code == 53 || e.code == 76) && !create) return true;
    if (e.code == 70) {
      Say("locked " + a.list, JsonLine().Str("type", "locked").Str("path", a.list));
      return false;
    }
    return Fail(a.list + ": " + e.what());
  }
  return true;
}

bool BatchContext::ReadArea(const AreaRecord& area, Area& a, std::vector<std::string>& lines,
                            std::vector<std::optional<DosEntry>>* found) {
  if (!Open(area, false, a)) return false;
  if (a.held) {
    a.bytes = a.held->Read();
    // The lock is released as soon as the bytes are read; the lines are split afterwards from the
    // copy.
    a.held.reset();
  }
  lines = SplitLines(a.bytes);
  if (found) {
    std::vector<std::string_view> fields;
    fields.reserve(lines.size());
    // A line's first 12 characters are its name field, and all of them are looked up in one call
    // on the directory.
    for (const std::string& l : lines) fields.push_back(std::string_view(l).substr(0, 12));
    *found = dos().LookupNames(a.dir, fields);
  }
  return true;
}

bool BatchContext::StartOn(const std::map<std::string, std::string>& vars, const std::string& cwd,
                           const std::vector<std::string>& words, std::vector<int>& areas) {
  if (!Start(vars, cwd) || !Select(words, areas)) return false;
  std::vector<char> seen(static_cast<size_t>(cfg().AreaCount) + 1, 0);
  // exchange marks an index as seen and returns its old mark, so only later repeats are erased:
  // {3, 1, 3} becomes {3, 1}. seen has AreaCount + 1 slots.
  std::erase_if(areas, [&](int i) { return std::exchange(seen[static_cast<size_t>(i)], 1) != 0; });
  return true;
}

bool BatchContext::EachArea(const std::vector<int>& areas, std::string_view command,
                            const std::function<bool(int, const AreaRecord&)>& each) {
  AreaProgress progress(err_, command, areas.size());
  bool clean = true;
  for (size_t k = 0; k < areas.size(); ++k) {
    const AreaRecord& area = cfg().Areas[static_cast<size_t>(areas[k])];
    try {
      // each comes before && so it still runs for every area after one has failed.
      clean = each(areas[k], area) && clean;
    } catch (const DosError& e) {
      // One area that cannot be read does not keep the others from their turn.
      err_ << "sk100: " << Escaped(area.Path + ": " + e.what()) << "\n";
      clean = false;
    }
    progress.Done(k + 1);
  }
  return clean;
}

std::string IsoDate(uint16_t d) {
  char buf[16];
  // Bits 9 and up hold the year counted from 1980, bits 5 to 8 the month, and bits 0 to 4 the day.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", (d >> 9) + 1980, (d >> 5) & 15, d & 31);
  return buf;
}

AreaProgress::AreaProgress(std::ostream& err, std::string_view command, size_t total)
    : command_(command), total_(total), start_(std::chrono::steady_clock::now()) {
  // Only the program's own standard error, and only a terminal: a log or a test never sees it.
  if (&err == &std::cerr && StderrIsTerminal()) err_ = &err;
}

AreaProgress::~AreaProgress() {
  // The carriage return and the erase sequence clear the progress line, so none of its text is
  // left behind.
  if (shown_) *err_ << "\r\033[K" << std::flush;
}

void AreaProgress::Done(size_t done) {
  if (!err_) return;
  // Nothing shows in the first 300 ms; once the line has shown, every later call rewrites it.
  if (!shown_ && std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(300)) return;
  shown_ = true;
  *err_ << "\rsk100 " << command_ << ": " << done << " of " << total_ << " areas" << std::flush;
}

bool ParseOptions(BatchContext& c, const std::vector<std::string>& args,
                  const std::vector<std::string>& with_value, const std::vector<std::string>& flags,
                  Options& o) {
  auto in = [](const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& x : v) {
      if (x == s) return true;
    }
    return false;
  };
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& w = args[i];
    // A word that does not start with '-', an empty one included, names an area. A value option
    // takes the next word whatever it is, and a repeated option keeps its last value.
    if (w.empty() || w[0] != '-') {
      o.words.push_back(w);
    } else if (in(with_value, w)) {
      if (i + 1 == args.size()) {
        c.err() << "sk100: " << args[0] << ": option '" << Escaped(w)
                << "' needs a value\nTry 'sk100 --help' for more information.\n";
        return false;
      }
      o.values[w] = args[++i];
    } else if (in(flags, w)) {
      o.values[w] = "";
    } else {
      c.err() << "sk100: " << args[0] << ": unknown option '" << Escaped(w)
              << "'\nTry 'sk100 --help' for more information.\n";
      return false;
    }
  }
  return true;
}

bool NumberOption(BatchContext& c, const std::string& command, const std::string& name,
                  const std::string& value, int64_t min, int64_t& n) {
  // A limit of 15 digits keeps stoll within int64_t. A sign, a space or an empty value fails, and
  // leading zeros are fine ("007" is 7).
  bool ok = !value.empty() && value.size() <= 15;
  for (char ch : value) ok = ok && ch >= '0' && ch <= '9';
  if (ok) n = std::stoll(value);
  if (!ok || n < min) {
    c.err() << "sk100: " << command << ": " << name << " takes a whole number"
            << (min > 0 ? " of at least " + std::to_string(min) : std::string()) << ", not '"
            << Escaped(value) << "'\n";
    return false;
  }
  return true;
}

}  // namespace sk
