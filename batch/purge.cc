// sk100 purge: deletes, or moves to a last-chance area, the files that match every condition
// given, with their lines, under the lists' locks.
#include "work/purge.h"

#include <algorithm>
#include <ctime>

#include "batch/context.h"
#include "core/text.h"
#include "platform/errors.h"
#include "work/area.h"
#include "work/move.h"

namespace sk {

namespace {

// The --to area's directory and main list, found once before the area loop so that every area's
// moves go to the same place.
struct Target {
  std::string dir;   // DOS
  std::string list;  // DOS
};

}  // namespace

// Returns 2 for a usage or selection error, found before any area is touched. Returns 1 when any
// area had a missing directory, a locked list, a file that could not be handled or a DOS error.
// Otherwise it returns 0. A list that is too large or absent is skipped without changing the
// result.
int RunPurge(BatchContext& c, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& vars, const std::string& cwd) {
  Options o;
  if (!ParseOptions(c, args, {"--older-than", "--keep", "--downloads-below", "--to"},
                    {"--dry-run", "--json"}, o))
    return 2;
  PurgeRules rules;
  // One row per numeric condition, pairing the option with its smallest allowed value and the
  // field it fills, so a single loop parses all three; --downloads-below must be at least 1, the
  // others at least 0.
  struct Rule {
    const char* name;
    int64_t min;
    std::optional<int64_t>* value;
  } const kinds[] = {{"--older-than", 0, &rules.older_than_days},
                     {"--keep", 0, &rules.keep_newest},
                     {"--downloads-below", 1, &rules.downloads_below}};
  for (const Rule& r : kinds) {
    if (!o.Has(r.name)) continue;
    int64_t n = 0;
    // A rejected value ends the run with 2 before any session or area work.
    if (!NumberOption(c, args[0], r.name, o.values[r.name], r.min, n)) return 2;
    *r.value = n;
  }
  if (!rules.Any()) {
    c.err() << "sk100: purge: give at least one condition: --older-than DAYS, --keep NEWEST or "
               "--downloads-below N\nTry 'sk100 --help' for more information.\n";
    return 2;
  }
  const bool dry = o.Has("--dry-run");
  c.SetJson(o.Has("--json"));
  std::vector<int> areas;
  if (!c.StartOn(vars, cwd, o.words, areas)) return 2;
  std::optional<Target> target;
  if (o.Has("--to")) {
    std::vector<int> to;
    // The --to word may name several areas, but only the first match becomes the target.
    if (!c.Select({o.values["--to"]}, to)) return 2;
    target = Target{c.session().AreaDir(to[0]), c.session().AreaList(to[0])};
    if (!c.dos().IsDir(target->dir)) {
      c.Fail(target->dir + ": directory not found");
      return 2;
    }
    // The last-chance area is where files go, not one they leave.
    areas.erase(std::remove(areas.begin(), areas.end(), to[0]), areas.end());
  }
  // Read once, so every area is judged against the same instant.
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  BatchSession& ses = c.session();
  bool clean = true;
  AreaProgress progress(c.err(), args[0], areas.size());
  for (size_t k = 0; k < areas.size(); ++k) {
    const AreaRecord& area = c.cfg().Areas[static_cast<size_t>(areas[k])];
    const std::string dir = ses.AreaDir(areas[k]);
    const std::string list = ses.AreaList(areas[k]);
    try {
      // A missing directory counts against the result, but the other areas are still processed.
      if (!c.dos().IsDir(dir)) {
        c.Say(dir + "  directory not found",
              JsonLine().Str("type", "directory not found").Str("path", dir));
        clean = false;
        progress.Done(k + 1);
        continue;
      }
      ListStore s;
      const LoadOutcome got = ses.Load(s, dir, c.err());
      // Only a locked list is reported; the other outcomes that are not kOk skip the area quietly.
      if (got == LoadOutcome::kLocked) {
        c.Say("locked " + list, JsonLine().Str("type", "locked").Str("path", list));
        clean = false;
      }
      if (got != LoadOutcome::kOk) {
        progress.Done(k + 1);
        continue;
      }
      const std::vector<PurgeItem> items = ChooseInArea(ses, s, rules, now);
      // Writes one chosen file as a text line and a JSON line. The caller picks the verb: "would
      // ..." for a dry run, the past tense after the work is done.
      auto say = [&](const PurgeItem& it, const char* done_text) {
        const std::string path = JoinPath(dir, it.file.name);
        const std::string date = IsoDate(it.file.date);
        JsonLine j;
        j.Str("type", target ? "move" : "delete").Bool("dry_run", dry).Str("path", path);
        if (target) j.Str("to", target->dir);
        j.Int("size", it.file.size).Str("date", date).Int("downloads", it.downloads);
        c.Say(std::string(done_text) + " " + path + (target ? " to " + target->dir : "") + "  " +
                  std::to_string(it.file.size) + "  " + date + "  downloads " +
                  std::to_string(it.downloads),
              j);
      };
      // A dry run only reports, and nothing chosen means nothing to do. Either way no target list
      // is opened and no list is saved.
      if (dry || items.empty()) {
        for (const PurgeItem& it : items) say(it, target ? "would move" : "would delete");
        progress.Done(k + 1);
        continue;
      }
      // Receives a null error for each file handled. Otherwise it prints the error and marks the
      // run as not clean, and the remaining files go on.
      const PurgeReport report = [&](const PurgeItem& it, const std::string* error) {
        if (!error) {
          say(it, target ? "moved" : "deleted");
          return;
        }
        c.err() << "sk100: " << Escaped(JoinPath(dir, it.file.name)) << ": not "
                << (target ? "moved" : "deleted") << ": " << Escaped(*error) << "\n";
        clean = false;
      };
      if (target) {
        std::unique_ptr<ListFile> target_list;
        // Only code 70 is reported as locked, and it skips just this area. Any other DosError goes
        // on to the outer catch.
        try {
          target_list = OpenListForAppend(ses, target->list);
        } catch (const DosError& e) {
          if (e.code != 70) throw;
          c.Say("locked " + target->list,
                JsonLine().Str("type", "locked").Str("path", target->list));
          clean = false;
          progress.Done(k + 1);
          continue;
        }
        MoveChosen(ses, s, items, target->dir, *target_list, report);
        // A target list made here for nothing goes again.
        if (target_list->Size() == 0) target_list->DeleteIfUnchanged("");
      } else {
        DeleteChosen(ses, s, items, report);
      }
      // An emptied list goes, as leaving the browser removes it.
      if (ListText(s).empty()) s.Held->DeleteIfUnchanged(s.LoadedBytes);
    } catch (const DosError& e) {
      c.err() << "sk100: " << Escaped(area.Path + ": " + e.what()) << "\n";
      clean = false;
    }
    // Flushed per area, so each area's lines appear as it finishes.
    c.out().flush();
    progress.Done(k + 1);
  }
  c.out().flush();
  return clean ? 0 : 1;
}

}  // namespace sk
