#include "core/purge.h"

#include <algorithm>
#include <ctime>
#include <unordered_set>

#include "core/text.h"
#include "core/textlines.h"
#include "platform/errors.h"
#include "platform/host_io.h"
#include "platform/safe_write.h"

namespace sk {

namespace {

// The DOS name a 12-column field stands for, or empty when it is no plain 8.3 name.
std::string PlainName(std::string_view line) {
  std::string field = RTrim(line.substr(0, std::min<size_t>(12, line.size())));
  // Blanks before the dot are padding ("ACTIONS .ASC").
  std::string name;
  size_t dot = field.find('.');
  if (dot != std::string::npos) {
    name = RTrim(std::string_view(field).substr(0, dot)) + field.substr(dot);
  } else {
    name = field;
  }
  size_t blank = name.find(' ');
  if (blank != std::string::npos) name.resize(blank);
  return IsValid83(name) ? Upper(name) : std::string();
}

std::string Join(const std::vector<std::string>& lines, std::string_view eol) {
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += eol;
  }
  return text;
}

// Takes lines appended a moment ago out of a held list again.
void TakeBack(ListFile& list, const std::vector<std::string>& block) {
  std::string now = list.Read();
  std::string text = Join(block, LineEndOf(now));
  size_t at = now.rfind(text);
  if (at == std::string::npos) return;
  std::string ours = now;
  ours.erase(at, text.size());
  // A block of several lines comes from a list with continuation lines.
  list.Save(now, ours, block.size() > 1);
}

// Moves a file into another directory without replacing anything there; across file systems
// by a verified copy.
void MoveFile(Sys& sys, const std::string& from, const std::string& to) {
  try {
    host::RenameNoReplace(sys, from, to);
  } catch (const DosError& e) {
    if (e.code != 74) throw;
    MoveAcrossHost(sys, from, to);
    return;
  }
  host::SyncDir(sys, host::Parent(to));
  host::SyncDir(sys, host::Parent(from));
}

}  // namespace

int64_t DownloadCount(std::string_view line, char dl_char) {
  size_t mark = line.find(dl_char, 12);
  if (mark == std::string_view::npos) return 0;
  int64_t n = 0;
  for (size_t i = mark + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    if (n < (int64_t{1} << 50)) n = n * 10 + (line[i] - '0');
  }
  return n;
}

int64_t StampSeconds(uint16_t date, uint16_t time) {
  struct tm tm {};
  tm.tm_year = (date >> 9) + 80;
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tm));
}

std::vector<PurgeItem> ChoosePurge(const std::vector<std::string>& lines,
                                   const std::vector<std::optional<DosEntry>>& found,
                                   const PurgeRules& rules, int64_t now, char dl_char,
                                   bool multiline) {
  std::vector<std::string_view> views(lines.begin(), lines.end());
  std::vector<PurgeItem> files;
  std::unordered_set<std::string> seen;
  for (const LineBlock& b : SplitBlocks(views, multiline)) {
    const std::optional<DosEntry>& e = found[b.first];
    if (!e || !IsEntryLine(views[b.first])) continue;
    std::string name = PlainName(views[b.first]);
    if (name.empty() || name != e->name || !seen.insert(name).second) continue;
    files.push_back({b, *e, DownloadCount(views[b.first], dl_char)});
  }
  std::vector<bool> kept(files.size(), false);
  if (rules.keep_newest) {
    std::vector<size_t> order(files.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto stamp = [&](size_t i) {
      return (uint32_t{files[i].file.date} << 16) | files[i].file.time;
    };
    // Equal stamps: the later line counts as the newer (uploads are appended).
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return stamp(a) != stamp(b) ? stamp(a) > stamp(b) : a > b;
    });
    for (size_t k = 0; k < order.size() && static_cast<int64_t>(k) < *rules.keep_newest; ++k)
      kept[order[k]] = true;
  }
  std::vector<PurgeItem> chosen;
  for (size_t i = 0; i < files.size(); ++i) {
    const PurgeItem& it = files[i];
    if (kept[i]) continue;
    if (rules.older_than_days &&
        !(now - StampSeconds(it.file.date, it.file.time) > *rules.older_than_days * 86400))
      continue;
    if (rules.downloads_below && !(it.downloads < *rules.downloads_below)) continue;
    chosen.push_back(it);
  }
  return chosen;
}

void PurgeList(Sys& sys, ListFile& source, std::string loaded, std::vector<std::string> lines,
               const std::string& source_dir, const std::vector<PurgeItem>& items, ListFile* target,
               const std::string& target_dir, bool multiline, const PurgeReport& report) {
  const std::string eol(LineEndOf(loaded));
  size_t removed = 0;  // lines taken out above the item at hand
  for (const PurgeItem& it : items) {
    const auto first = static_cast<std::ptrdiff_t>(it.block.first - removed);
    const auto last = first + static_cast<std::ptrdiff_t>(it.block.count);
    std::vector<std::string> block(lines.begin() + first, lines.begin() + last);
    const std::string from = host::Join(source_dir, it.file.host_name);
    try {
      if (it.file.attr & 0x01) throw DosError(70, "read-only");
      if (target) {
        if (host::FindName(sys, target_dir, it.file.host_name))
          throw DosError(58, "a file of that name is in the target area");
        // The line reaches the target list before the file, so a kill never leaves the file
        // without it.
        target->Append(block);
        try {
          MoveFile(sys, from, host::Join(target_dir, it.file.host_name));
        } catch (const DosError&) {
          TakeBack(*target, block);
          throw;
        }
      } else if (sys.Unlink(from) != 0) {
        host::Fail(sys, errno, from);
      }
    } catch (const DosError& e) {
      const std::string why = e.what();
      report(it, &why);
      continue;
    }
    lines.erase(lines.begin() + first, lines.begin() + last);
    removed += it.block.count;
    const std::string ours = Join(lines, eol);
    source.Save(loaded, ours, multiline);
    // What we wrote is the next save's base: lines another program appended or merged in
    // meanwhile are on disk, not in `lines`, and are carried again rather than taken as removed.
    loaded = ours;
    report(it, nullptr);
  }
  if (lines.empty() && removed > 0) source.DeleteIfUnchanged(loaded);
}

}  // namespace sk
