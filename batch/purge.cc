// sk100 purge: deletes, or moves to a last-chance area, the files that match every condition
// given, with their lines, under the lists' locks.
#include "core/purge.h"

#include <algorithm>
#include <ctime>

#include "batch/context.h"
#include "core/text.h"
#include "core/textlines.h"
#include "platform/errors.h"

namespace sk {

namespace {

std::string IsoDate(uint16_t d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", (d >> 9) + 1980, (d >> 5) & 15, d & 31);
  return buf;
}

struct Target {
  std::string dir;   // DOS
  std::string list;  // DOS
};

}  // namespace

int RunPurge(BatchContext& c, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& vars, const std::string& cwd) {
  Options o;
  if (!ParseOptions(c, args, {"--older-than", "--keep", "--downloads-below", "--to"},
                    {"--dry-run", "--json"}, o))
    return 2;
  PurgeRules rules;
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
  if (!c.Start(vars, cwd)) return 2;
  std::vector<int> areas;
  if (!c.Select(o.words, areas)) return 2;
  std::sort(areas.begin(), areas.end());
  areas.erase(std::unique(areas.begin(), areas.end()), areas.end());
  std::optional<Target> target;
  if (o.Has("--to")) {
    std::vector<int> to;
    if (!c.Select({o.values["--to"]}, to)) return 2;
    const AreaRecord& t = c.cfg().Areas[static_cast<size_t>(to[0])];
    target = Target{t.Path.size() < 3 ? t.Path + "\\" : t.Path, ""};
    target->list = JoinPath(target->dir, c.cfg().ListNames[1]);
    if (!c.dos().IsDir(target->dir)) {
      c.Fail(target->dir + ": directory not found");
      return 2;
    }
    // The last-chance area is where files go, not one they leave.
    areas.erase(std::remove(areas.begin(), areas.end(), to[0]), areas.end());
  }
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  bool clean = true;
  AreaProgress progress(c.err(), args[0], areas.size());
  for (size_t k = 0; k < areas.size(); ++k) {
    const AreaRecord& area = c.cfg().Areas[static_cast<size_t>(areas[k])];
    try {
      BatchContext::Area a;
      if (!c.Open(area, false, a)) {
        clean = false;
        progress.Done(k + 1);
        continue;
      }
      if (!a.held) {
        progress.Done(k + 1);
        continue;
      }
      a.bytes = a.held->Read();
      std::vector<std::string> lines = SplitLines(a.bytes);
      std::vector<std::string_view> fields;
      fields.reserve(lines.size());
      for (const std::string& l : lines) fields.push_back(std::string_view(l).substr(0, 12));
      const std::vector<PurgeItem> items = ChoosePurge(
          lines, c.dos().LookupNames(a.dir, fields), rules, now, c.cfg().DlChar, c.cfg().MultiLine);
      auto say = [&](const PurgeItem& it, const char* done_text) {
        const std::string path = JoinPath(a.dir, it.file.name);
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
      if (dry || items.empty()) {
        for (const PurgeItem& it : items) say(it, target ? "would move" : "would delete");
        progress.Done(k + 1);
        continue;
      }
      std::unique_ptr<ListFile> target_list;
      std::string target_host;
      if (target) {
        target_host = c.dos().HostPath(target->dir);
        try {
          target_list = ListFile::Open(c.sys(), c.dos().HostPath(target->list), true);
        } catch (const DosError& e) {
          if (e.code != 70) throw;
          c.Say("locked " + target->list,
                JsonLine().Str("type", "locked").Str("path", target->list));
          clean = false;
          progress.Done(k + 1);
          continue;
        }
      }
      PurgeList(c.sys(), *a.held, a.bytes, std::move(lines), a.host_dir, items, target_list.get(),
                target_host, c.cfg().MultiLine, [&](const PurgeItem& it, const std::string* error) {
                  if (!error) {
                    say(it, target ? "moved" : "deleted");
                    return;
                  }
                  c.err() << "sk100: " << JoinPath(a.dir, it.file.name) << ": not "
                          << (target ? "moved" : "deleted") << ": " << *error << "\n";
                  clean = false;
                });
      // A target list made here for nothing goes again.
      if (target_list && target_list->Size() == 0) target_list->DeleteIfUnchanged("");
    } catch (const DosError& e) {
      c.err() << "sk100: " << area.Path << ": " << e.what() << "\n";
      clean = false;
    }
    c.out().flush();
    progress.Done(k + 1);
  }
  c.out().flush();
  return clean ? 0 : 1;
}

}  // namespace sk
