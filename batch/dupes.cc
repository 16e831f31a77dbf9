// sk100 dupes: files that share a name across areas, and with --content files with the same
// contents. One line per file, a blank line between groups; changes nothing.
#include "core/dupes.h"

#include <algorithm>
#include <unordered_map>

#include "batch/context.h"
#include "core/blocks.h"
#include "core/listentries.h"
#include "core/text.h"
#include "core/unlisted.h"
#include "platform/errors.h"

namespace sk {

namespace {

// Each file of an area's directory (the lists themselves left out), with the first line of
// its description where the main list names it.
void AreaFiles(BatchContext& c, int number, const BatchContext::Area& a,
               const std::vector<std::string>& lines, std::vector<AreaFile>& files) {
  // The directory is read once for every file's size and date; the lines are matched to its
  // names by their name fields (the first line naming a file describes it).
  std::unordered_map<std::string, std::string> described;
  for (const std::string& line : lines) {
    if (!IsEntryLine(line)) continue;
    described.emplace(Upper(ListedName(line)), RTrim(line.size() > 13 ? line.substr(13) : ""));
  }
  ListedNames lists(c.cfg().ListNames[1], c.cfg().ListNames[2]);
  for (DosEntry& e : c.dos().ListDir(a.dir)) {
    // Nothing is added to `lists`: it names only the list files (FILES.BBS, FILES.BAK...).
    if (lists.Listed(e.name)) continue;
    AreaFile f;
    f.area = number;
    f.path = JoinPath(a.dir, e.name);
    f.host = a.host_dir + "/" + e.host_name;
    f.size = e.size;
    f.date = e.date;
    auto it = described.find(e.name);
    if (it != described.end()) f.description = it->second;
    f.name = std::move(e.name);
    files.push_back(std::move(f));
  }
}

}  // namespace

int RunDupes(BatchContext& c, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& vars, const std::string& cwd) {
  Options o;
  if (!ParseOptions(c, args, {"--min-size"}, {"--content", "--json"}, o)) return 2;
  int64_t min_size = 0;
  if (o.Has("--min-size") &&
      !NumberOption(c, args[0], "--min-size", o.values["--min-size"], 0, min_size))
    return 2;
  c.SetJson(o.Has("--json"));
  std::vector<int> areas;
  if (!c.StartOn(vars, cwd, o.words, areas)) return 2;
  std::vector<AreaFile> files;
  bool clean = c.EachArea(areas, args[0], [&](int index, const AreaRecord& area) {
    BatchContext::Area a;
    std::vector<std::string> lines;
    if (!c.ReadArea(area, a, lines, nullptr)) return false;
    AreaFiles(c, index, a, lines, files);
    return true;
  });
  std::vector<DupeGroup> groups = NameDupes(files, min_size);
  if (o.Has("--content")) {
    std::vector<DupeGroup> same = ContentDupes(files, min_size, [&](const AreaFile& f) {
      try {
        return std::optional<std::string>(Sha256File(c.sys(), f.host));
      } catch (const DosError& e) {
        c.err() << "sk100: " << Escaped(f.path + ": " + e.what()) << "\n";
        clean = false;
        return std::optional<std::string>();
      }
    });
    for (DupeGroup& g : same) {
      // Files already grouped by their name are not told again.
      const bool told = std::any_of(groups.begin(), groups.end(), [&](const DupeGroup& n) {
        return n.kind == DupeKind::kName && n.files == g.files;
      });
      if (!told) groups.push_back(std::move(g));
    }
  }
  int number = 0;
  for (const DupeGroup& g : groups) {
    ++number;
    if (number > 1 && !c.json()) c.out() << "\n";
    for (size_t i : g.files) {
      const AreaFile& f = files[i];
      const std::string date = IsoDate(f.date);
      c.Say(f.path + "  " + std::to_string(f.size) + "  " + date + "  " + f.description,
            JsonLine()
                .Int("group", number)
                .Str("kind", g.kind == DupeKind::kName ? "name" : "content")
                .Str("path", f.path)
                .Int("size", f.size)
                .Str("date", date)
                .Str("description", f.description));
    }
  }
  c.out().flush();
  return groups.empty() && clean ? 0 : 1;
}

}  // namespace sk
