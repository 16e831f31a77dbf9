#include "batch/batch.h"

#include <sys/stat.h>

#include <climits>
#include <memory>

#include "batch/context.h"
#include "core/config.h"
#include "core/diz.h"
#include "core/listentries.h"
#include "core/listfile.h"
#include "core/text.h"
#include "core/textlines.h"
#include "core/unlisted.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/sys.h"

namespace sk {

namespace {

class Batch : public BatchContext {
 public:
  using BatchContext::BatchContext;

  // One area's report; true when nothing is missing, unlisted or locked.
  bool Check(const AreaRecord& area) {
    Area a;
    if (!Open(area, false, a)) return false;
    NoProgress quiet;
    ListReading r = a.held ? ReadListFile(
                                 *a.held, a.bytes,
                                 [&](const std::vector<std::string_view>& fields) {
                                   return dos_->LookupNames(a.dir, fields);
                                 },
                                 INT_MAX, quiet)
                           : ListReading{};
    std::vector<UnlistedName> unlisted = Unlisted(a);
    Say(a.dir + "  entries " + std::to_string(r.entries.size()) + "  files " +
            std::to_string(r.files) + "  missing " + std::to_string(r.missing) + "  unlisted " +
            std::to_string(unlisted.size()),
        JsonLine()
            .Str("type", "area")
            .Str("path", a.dir)
            .Int("entries", static_cast<int64_t>(r.entries.size()))
            .Int("files", r.files)
            .Int("missing", r.missing)
            .Int("unlisted", static_cast<int64_t>(unlisted.size())));
    for (const Entry& e : r.entries) {
      if (!e.Rec.IsMissing()) continue;
      const std::string path = JoinPath(a.dir, Trim(e.Line.substr(0, 12)));
      Say("missing " + path, JsonLine().Str("type", "missing").Str("path", path));
    }
    for (const UnlistedName& u : unlisted) {
      const std::string path = JoinPath(a.dir, u.name);
      Say("unlisted " + path, JsonLine().Str("type", "unlisted").Str("path", path));
    }
    return r.missing == 0 && unlisted.empty();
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
    for (const std::string& line : lines) out_ << line << "\n";
    return true;
  }

 private:
  std::vector<UnlistedName> Unlisted(const Area& a) {
    ListedNames listed(cfg_.ListNames[1], cfg_.ListNames[2]);
    listed.AddBytes(a.bytes);
    return ScanUnlisted(sys_, a.host_dir, listed, 0);
  }
};

}  // namespace

bool IsBatchCommand(const std::vector<std::string>& args) {
  return !args.empty() && (args[0] == "check" || args[0] == "add-unlisted" ||
                           args[0] == "allfiles" || args[0] == "dupes" || args[0] == "purge");
}

int RunBatch(const std::vector<std::string>& args, const std::map<std::string, std::string>& vars,
             Sys& sys, const std::string& cwd, std::ostream& out, std::ostream& err) {
  Batch batch(sys, out, err);
  if (args[0] == "allfiles") return RunAllFiles(batch, args, vars, cwd);
  if (args[0] == "dupes") return RunDupes(batch, args, vars, cwd);
  if (args[0] == "purge") return RunPurge(batch, args, vars, cwd);
  std::vector<std::string> words;
  for (const std::string& w : std::vector<std::string>(args.begin() + 1, args.end())) {
    if (args[0] == "check" && w == "--json") {
      batch.SetJson(true);
    } else if (!w.empty() && w[0] == '-') {
      err << "sk100: " << args[0] << ": unknown option '" << w
          << "'\nTry 'sk100 --help' for more information.\n";
      return 2;
    } else {
      words.push_back(w);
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
      err << "sk100: " << area.Path << ": " << e.what() << "\n";
    }
    clean = clean && ok;
  }
  out.flush();
  return clean ? 0 : 1;
}

}  // namespace sk
