#include "batch/batch.h"

#include <sys/stat.h>

#include <memory>

#include "batch/commands.h"
#include "core/check.h"
#include "core/config.h"
#include "core/diz.h"
#include "core/listfile.h"
#include "core/text.h"
#include "core/textlines.h"
#include "core/unlisted.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/sys.h"

namespace sk {

namespace {

class Batch {
 public:
  Batch(Sys& sys, std::ostream& out, std::ostream& err) : sys_(sys), out_(out), err_(err) {}

  // Drives, the start directory and the configuration; false after a message on err.
  bool Start(const std::map<std::string, std::string>& vars, const std::string& cwd) {
    auto var = [&](const char* name) -> const char* {
      auto it = vars.find(name);
      return it == vars.end() ? nullptr : it->second.c_str();
    };
    std::string error;
    auto drives = ParseDriveMap(var("SKDRIVES"), &error);
    if (!drives) return Fail(error);
    dos_ = Dos::Create(sys_, *drives, cwd, &error);
    if (!dos_) return Fail(error);
    std::string start_drive = std::string(1, dos_->CurrentDrive()) + ":";
    std::string start_dir = dos_->CurrentDir(dos_->CurrentDrive());
    std::string path = JoinPath(start_dir, cfg_.ConfigName);
    std::string bytes;
    if (!Read(path, bytes)) {
      const char* skcnf = var("SKCNF");
      std::string dir = Trim(skcnf ? skcnf : "");
      if (dir.empty() || !Read(dos_->FullPath(JoinPath(dir, cfg_.ConfigName)), bytes)) {
        return Fail(cfg_.ConfigName + " not found in " + start_dir +
                    (dir.empty() ? std::string(" (SKCNF is not set)") : " nor in " + dir));
      }
    }
    ConfigReader r{cfg_, start_drive};
    r.dir_exists = [&](const std::string& d) {
      return dos_->IsDir(d.size() < 4 ? d.substr(0, 1) + ":\\" : d);
    };
    ApplyConfigText(r, bytes);
    if (r.too_many) {
      err_ << "sk100: more than " << kMaxAreas << " areas in " << cfg_.ConfigName
           << ": only the first " << kMaxAreas << " are used\n";
    }
    return true;
  }

  // The areas the words name (each an area's name or its path, either case); all when none.
  bool Select(const std::vector<std::string>& words, std::vector<int>& areas) {
    if (words.empty()) {
      for (int i = 1; i <= cfg_.AreaCount; ++i) areas.push_back(i);
      return true;
    }
    for (const std::string& w : words) {
      std::string u = Upper(Trim(w));
      while (u.size() > 3 && u.back() == '\\') u.pop_back();
      bool found = false;
      for (int i = 1; i <= cfg_.AreaCount; ++i) {
        const AreaRecord& a = cfg_.Areas[static_cast<size_t>(i)];
        if (Upper(a.Name) == u || Upper(a.Path) == u) {
          areas.push_back(i);
          found = true;
        }
      }
      if (!found) return Fail("no area named " + w + " in " + cfg_.ConfigName);
    }
    return true;
  }

  // One area's report; true when nothing is missing, unlisted, unlistable or locked.
  bool Check(const AreaRecord& area) {
    Area a;
    if (!Open(area, false, a)) return false;
    if (a.held) a.bytes = a.held->Read();
    AreaCheck c =
        CheckArea(sys_, a.host_dir, a.bytes, cfg_.ListNames[1], cfg_.ListNames[2], cfg_.MultiLine);
    report_.reserve(report_.size() +
                    (c.missing.size() + c.unlisted.size() + c.not_83.size()) * (a.dir.size() + 24));
    Say(a.dir + "  entries " + std::to_string(c.entries) + "  files " + std::to_string(c.files) +
        "  missing " + std::to_string(c.missing.size()) + "  unlisted " +
        std::to_string(c.unlisted.size()));
    for (const std::string& name : c.missing) Say("missing " + JoinPath(a.dir, name));
    for (const std::string& name : c.unlisted) Say("unlisted " + JoinPath(a.dir, name));
    for (const std::string& name : c.not_83) Say("not-8.3 " + JoinPath(a.dir, name));
    return c.missing.empty() && c.unlisted.empty() && c.not_83.empty();
  }

  // Appends a line for each unlisted file; true unless the list was locked. A failure to read
  // or write it is thrown to the caller, which reports it and goes on with the next area.
  bool AddUnlisted(const AreaRecord& area) {
    Area a;
    if (!Open(area, true, a)) return false;
    a.bytes = a.held->Read();
    std::vector<std::string> lines;
    for (const UnlistedName& u : Unlisted(a)) {
      std::string host = a.host_dir + "/" + u.host_name;
      for (std::string& line : UnlistedLines(
               u.name,
               NewFileDescription(sys_, host, cfg_.UseDiz, cfg_.OrphanComment, cfg_.RecordLen))) {
        lines.push_back(std::move(line));
      }
    }
    if (lines.empty()) {
      // A list made only to hold the lock goes again.
      if (a.made) a.held->DeleteIfUnchanged(a.bytes);
      return true;
    }
    a.held->Append(lines);
    // Said only once they are in the list.
    for (const std::string& line : lines) Say(line);
    return true;
  }

  const Settings& cfg() const { return cfg_; }

  // What an area's report said, in one write (tens of thousands of lines for a large area).
  void Flush() {
    out_ << report_;
    report_.clear();
  }

 private:
  struct Area {
    std::string dir, list, bytes;
    std::string host_dir;
    std::unique_ptr<ListFile> held;  // locked from the reading until the last append
    bool made = false;               // created here, to be locked
  };

  bool Fail(const std::string& why) {
    err_ << "sk100: " << Escaped(why) << "\n";
    return false;
  }

  // A line of the report: a list's bytes and files' names are anybody's, so control bytes are
  // shown, never sent to the terminal.
  void Say(std::string_view line) { report_.append(Escaped(line)).push_back('\n'); }

  bool Read(const std::string& path, std::string& bytes) {
    try {
      bytes = dos_->ReadFile(path);
      return true;
    } catch (const DosError&) {
      return false;
    }
  }

  // Opens the area's main list and locks it; a missing one is created when `create`, else
  // left for an empty list. False after a report: locked, or the directory or list unusable.
  bool Open(const AreaRecord& area, bool create, Area& a) {
    a.dir = area.Path.size() < 3 ? area.Path + "\\" : area.Path;
    a.list = JoinPath(a.dir, cfg_.ListNames[1]);
    if (!dos_->IsDir(a.dir)) {
      Say(a.dir + "  directory not found");
      return false;
    }
    try {
      a.host_dir = dos_->HostPath(a.dir);
      std::string host = dos_->HostPath(a.list);
      struct stat st;
      a.made = create && sys_.Lstat(host, &st) != 0;
      a.held = ListFile::Open(sys_, host, create);
      if (a.held->recovered().put_back)
        err_ << "sk100: " << a.held->recovered().Line(a.list) << "\n";
    } catch (const DosError& e) {
      if ((e.code == 53 || e.code == 76) && !create) return true;
      if (e.code == 70) {
        Say("locked " + a.list);
        return false;
      }
      return Fail(a.list + ": " + e.what());
    }
    return true;
  }

  std::vector<UnlistedName> Unlisted(const Area& a) {
    ListedNames listed(cfg_.ListNames[1], cfg_.ListNames[2]);
    listed.AddBytes(a.bytes);
    return ScanUnlisted(sys_, a.host_dir, listed, 0);
  }

  Sys& sys_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<Dos> dos_;
  Settings cfg_;
  std::string report_;
};

}  // namespace

// check and add-unlisted, over the areas the words name.
int RunAreaCommand(const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& vars, Sys& sys, const std::string& cwd,
                   std::ostream& out, std::ostream& err) {
  Batch batch(sys, out, err);
  std::vector<std::string> words(args.begin() + 1, args.end());
  for (const std::string& w : words) {
    if (!w.empty() && w[0] == '-') {
      err << "sk100: " << args[0] << ": unknown option '" << Escaped(w)
          << "'\nTry 'sk100 --help' for more information.\n";
      return 2;
    }
  }
  if (!batch.Start(vars, cwd)) return 2;
  std::vector<int> areas;
  if (!batch.Select(words, areas)) return 2;
  bool clean = true;
  for (int i : areas) {
    const AreaRecord& area = batch.cfg().Areas[static_cast<size_t>(i)];
    bool ok = false;
    try {
      ok = args[0] == "check" ? batch.Check(area) : batch.AddUnlisted(area);
    } catch (const DosError& e) {
      // One area that cannot be read does not keep the others from their turn.
      err << "sk100: " << Escaped(area.Path + ": " + e.what()) << "\n";
    }
    batch.Flush();
    clean = clean && ok;
  }
  out.flush();
  return clean ? 0 : 1;
}

int RunAddUnlisted(const BatchRun& r) {
  std::vector<std::string> args = {"add-unlisted"};
  args.insert(args.end(), r.words.begin(), r.words.end());
  return RunAreaCommand(args, r.vars, r.sys, r.cwd, r.out, r.err);
}

}  // namespace sk
