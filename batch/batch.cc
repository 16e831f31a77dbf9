/*
 * Runs the two area-by-area commands, check and add-unlisted. RunAreaCommand reads the words,
 * starts the session and selects the areas, then passes each area through EachArea to CheckOne or
 * AddUnlistedOne. CheckOne opens a list without creating it and reports counts and names.
 * AddUnlistedOne creates a missing list so that it holds the lock while it appends. An area with
 * something to report returns false, which makes the status 1; a usage or start failure gives 2.
 */
#include "batch/batch.h"

#include <sys/stat.h>

#include <memory>

#include "batch/commands.h"
#include "batch/context.h"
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

// One area's report; true when nothing is missing, unlisted, unlistable or locked.
bool CheckOne(BatchContext& b, const AreaRecord& area) {
  const Settings& cfg = b.cfg();
  BatchContext::Area a;
  // Opened without create: when Open holds no list, a.bytes stays empty and the area is checked as
  // having no entries.
  if (!b.Open(area, false, a)) return false;
  if (a.held) a.bytes = a.held->Read();
  AreaCheck c =
      CheckArea(b.sys(), a.host_dir, a.bytes, cfg.ListNames[1], cfg.ListNames[2], cfg.MultiLine);
  b.Say(a.dir + "  entries " + std::to_string(c.entries) + "  files " + std::to_string(c.files) +
            "  missing " + std::to_string(c.missing.size()) + "  unlisted " +
            std::to_string(c.unlisted.size()),
        JsonLine()
            .Str("type", "area")
            .Str("path", a.dir)
            .Int("entries", static_cast<int64_t>(c.entries))
            .Int("files", static_cast<int64_t>(c.files))
            .Int("missing", static_cast<int64_t>(c.missing.size()))
            .Int("unlisted", static_cast<int64_t>(c.unlisted.size())));
  // The kinds are reported in this order, missing then unlisted then not-8.3, and each name is
  // joined to the area's DOS directory.
  const std::pair<const char*, const std::vector<std::string>*> kinds[] = {
      {"missing", &c.missing}, {"unlisted", &c.unlisted}, {"not-8.3", &c.not_83}};
  for (const auto& [kind, names] : kinds) {
    for (const std::string& name : *names) {
      const std::string path = JoinPath(a.dir, name);
      b.Say(std::string(kind) + " " + path, JsonLine().Str("type", kind).Str("path", path));
    }
  }
  // A not-8.3 name also makes the area unclean, though the summary line counts only missing and
  // unlisted files.
  return c.missing.empty() && c.unlisted.empty() && c.not_83.empty();
}

// Appends a line for each unlisted file; true unless the list was locked. A failure to read
// or write it is thrown to the caller, which reports it and goes on with the next area.
bool AddUnlistedOne(BatchContext& b, const AreaRecord& area) {
  const Settings& cfg = b.cfg();
  BatchContext::Area a;
  // With create, a missing list is made so that the lock covers both choosing the lines and
  // appending them, which is why a.held is read without a check.
  if (!b.Open(area, true, a)) return false;
  a.bytes = a.held->Read();
  ListedNames listed(cfg.ListNames[1], cfg.ListNames[2]);
  listed.AddBytes(a.bytes);
  std::vector<std::string> lines;
  // Every unlisted file adds all the lines UnlistedLines makes of its name and description, and
  // these are collected before anything is written.
  for (const UnlistedName& u : ScanUnlisted(b.sys(), a.host_dir, listed, 0)) {
    std::string host = a.host_dir + "/" + u.host_name;
    for (std::string& line : UnlistedLines(
             u.name,
             NewFileDescription(b.sys(), host, cfg.UseDiz, cfg.OrphanComment, cfg.RecordLen))) {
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
  for (const std::string& line : lines)
    b.Say(line, JsonLine().Str("type", "appended").Str("line", line));
  return true;
}

}  // namespace

int RunAreaCommand(BatchContext& batch, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& vars, const std::string& cwd) {
  std::vector<std::string> words;
  for (const std::string& w : std::vector<std::string>(args.begin() + 1, args.end())) {
    // --json is an option of check only; add-unlisted refuses it like any other word that starts
    // with a dash.
    if (args[0] == "check" && w == "--json") {
      batch.SetJson(true);
    } else if (!w.empty() && w[0] == '-') {
      batch.err() << "sk100: " << args[0] << ": unknown option '" << Escaped(w)
                  << "'\nTry 'sk100 --help' for more information.\n";
      return 2;
    } else {
      words.push_back(w);
    }
  }
  if (!batch.Start(vars, cwd)) return 2;
  std::vector<int> areas;
  if (!batch.Select(words, areas)) return 2;
  // Every selected area gets its turn; one area that says false or throws makes the exit status 1.
  const bool clean = batch.EachArea(areas, args[0], [&](int, const AreaRecord& area) {
    return args[0] == "check" ? CheckOne(batch, area) : AddUnlistedOne(batch, area);
  });
  batch.out().flush();
  return clean ? 0 : 1;
}

int RunAreaCommand(const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& vars, Sys& sys, const std::string& cwd,
                   std::ostream& out, std::ostream& err) {
  BatchContext batch(sys, out, err);
  return RunAreaCommand(batch, args, vars, cwd);
}

int RunAddUnlisted(const BatchRun& r) {
  // The command's name goes back in front, because RunAreaCommand reads args[0] as the command and
  // the rest as words.
  std::vector<std::string> args = {"add-unlisted"};
  args.insert(args.end(), r.words.begin(), r.words.end());
  return RunAreaCommand(args, r.vars, r.sys, r.cwd, r.out, r.err);
}

}  // namespace sk
