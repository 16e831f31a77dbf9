// sk100 move FILE... --to AREA: each file with its line, its rollback and its checks.
#include "work/move.h"

#include <map>

#include "batch/commands.h"
#include "batch/session.h"
#include "core/text.h"
#include "platform/errors.h"
#include "work/area.h"

namespace sk {

namespace {

// Turns MoveEntries' progress callbacks into the command's output. Entry records the name being
// moved, and Failed prints why it was not moved. GoOn prints "moved" for a name that did not fail,
// clears both for the next entry, and always lets the move go on.
class Printed : public EntryProgress {
 public:
  Printed(std::ostream& out, const std::string& dir, const std::string& target)
      : out_(out), dir_(dir), target_(target) {}
  void Entry(std::string_view field) override { name_ = RTrim(field); }
  void Failed(const EntryFailure& f) override {
    out_ << "not moved "
         << Escaped(JoinPath(dir_, name_) + ": " +
                    (f.code == 61 ? std::string("not enough room") : f.reason))
         << "\n";
    failed_ = true;
  }
  bool GoOn() override {
    if (!name_.empty() && !failed_)
      out_ << "moved " << Escaped(JoinPath(dir_, name_) + " to " + target_) << "\n";
    name_.clear();
    failed_ = false;
    return true;
  }

 private:
  std::ostream& out_;
  // dir_ and target_ are references, so those strings must outlive this object, as RunMove's loop
  // variables do.
  const std::string& dir_;
  const std::string& target_;
  std::string name_;
  bool failed_ = false;
};

}  // namespace

int RunMove(const BatchRun& r) {
  std::vector<std::string> files;
  std::string to;
  for (size_t i = 0; i < r.words.size(); ++i) {
    // A --to with no word after it falls to the next branch and is refused as an unknown option.
    if (r.words[i] == "--to" && i + 1 < r.words.size()) {
      to = r.words[++i];
    } else if (!r.words[i].empty() && r.words[i][0] == '-') {
      return UnknownOption(r, "move", r.words[i]);
    } else {
      files.push_back(r.words[i]);
    }
  }
  if (files.empty() || to.empty()) {
    r.err << "sk100: move: usage: sk100 move FILE... --to AREA\n";
    return 2;
  }
  auto ses = BatchSession::Start(r.vars, r.sys, r.cwd, r.err);
  std::vector<int> areas;
  // Only the first area Select returns is used as the target.
  if (!ses || !ses->Select({to}, areas, r.err)) return 2;
  const AreaRecord& area = ses->cfg.Areas[static_cast<size_t>(areas[0])];
  const std::string target = DirKey(*ses, area.Path);
  // The files by the directory they are in, each directory's list loaded once.
  std::map<std::string, std::vector<std::string>> by_dir;
  for (const std::string& f : files) {
    std::string full = ses->dos.FullPath(f);
    size_t cut = full.find_last_of('\\');
    by_dir[full.substr(0, cut == 2 ? 3 : cut)].push_back(Upper(full.substr(cut + 1)));
  }
  int status = 0;
  for (auto& [dir, names] : by_dir) {
    const std::string list = JoinPath(dir, ses->cfg.ListNames[1]);
    try {
      ListStore s;
      LoadOutcome got = ses->Load(s, dir, r.err);
      if (got != LoadOutcome::kOk) {
        r.out << (got == LoadOutcome::kLocked ? "locked " : "cannot read ") << Escaped(list)
              << "\n";
        status = 1;
        continue;
      }
      for (const std::string& name : names) {
        bool found = false;
        for (Entry& e : s.Entries) {
          // Only the first non-comment entry whose padded 12-character name field matches,
          // ignoring case, is tagged; later lines with the same name are left alone.
          if (!found && !e.Rec.IsComment() && Upper(RTrim(Pad(e.Line, 12))) == name) {
            e.Rec.Tagged = true;
            ++s.TaggedCount;
            found = true;
          }
        }
        if (!found) {
          r.out << "not listed " << Escaped(JoinPath(dir, name)) << "\n";
          status = 1;
        }
      }
      // When nothing is tagged because every name was unlisted, the directory is left untouched.
      if (s.TaggedCount == 0) continue;
      if (DirKey(*ses, dir) == target) {
        r.out << "not moved: " << Escaped(dir) << " is the target directory\n";
        status = 1;
        continue;
      }
      if (NeedsRoomCheck(*ses, dir, target) && !TargetHasRoom(*ses, s, target)) {
        r.out << "not moved: not enough room in " << Escaped(target) << "\n";
        status = 1;
        continue;
      }
      const std::string target_name = JoinPath(target, ses->cfg.ListNames[1]);
      std::unique_ptr<ListFile> target_list;
      try {
        target_list = OpenListForAppend(*ses, target_name);
      } catch (const DosError& e) {
        // Only code 70 is reported as locked here; any other error goes to the outer catch, which
        // reports the directory as failed.
        if (e.code != 70) throw;
        r.out << "locked " << Escaped(target_name) << "\n";
        status = 1;
        continue;
      }
      Printed printed(r.out, dir, target);
      MoveResult result = MoveEntries(*ses, s, dir, target, *target_list, printed);
      if (!result.failed.empty()) status = 1;
      // An emptied list goes, as leaving the browser removes it.
      if (ListText(s).empty()) s.Held->DeleteIfUnchanged(s.LoadedBytes);
    } catch (const DosError& e) {
      r.out << (e.code == 70 ? "locked " : "failed ") << Escaped(list + ": " + e.what()) << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace sk
