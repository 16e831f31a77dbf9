/*
 * Picks the list entries the nightly purge removes. ChoosePurge first walks the blocks from
 * SplitBlocks and keeps one candidate per distinct plain 8.3 name, provided the line is an entry
 * line whose found file carries that name, together with its DownloadCount. When keep_newest is
 * set, it then marks that many of the newest candidates by DOS stamp as kept. Finally it filters
 * the rest by age, measured by StampSeconds against `now`, and by download count, preserving list
 * order.
 */
#include "core/purge.h"

#include <algorithm>
#include <ctime>
#include <unordered_set>

#include "core/text.h"

namespace sk {

namespace {

// The DOS name a 12-column field stands for, or empty when it is no plain 8.3 name.
std::string PlainName(std::string_view line) {
  std::string name = ListedName(line);
  // Upper case, so that lines naming one file in different letter case meet in ChoosePurge's
  // `seen` set.
  return IsValid83(name) ? Upper(name) : std::string();
}

}  // namespace

int64_t DownloadCount(std::string_view line, char dl_char) {
  // The search starts at index 12 (column 13), past the name field. With '[' as the mark, "FOO.ZIP
  // [12] x" gives 12.
  size_t mark = line.find(dl_char, 12);
  if (mark == std::string_view::npos) return 0;
  int64_t n = 0;
  for (size_t i = mark + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    // Digits beyond 2^50 are still consumed but no longer added, so a long digit run cannot
    // overflow int64.
    if (n < (int64_t{1} << 50)) n = n * 10 + (line[i] - '0');
  }
  return n;
}

int64_t StampSeconds(uint16_t date, uint16_t time) {
  struct tm tm {};
  // DOS date word: bits 9-15 are years since 1980 (tm_year counts from 1900, hence +80), bits 5-8
  // the month and bits 0-4 the day. Time word: bits 11-15 hour, 5-10 minute, 0-4 two-second units.
  // tm_isdst -1 lets mktime decide daylight saving.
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
    // A second line naming a file already in `seen` is skipped, so the file counts at its first
    // line.
    if (name.empty() || name != e->name || !seen.insert(name).second) continue;
    files.push_back({b, *e, DownloadCount(views[b.first], dl_char)});
  }
  std::vector<bool> kept(files.size(), false);
  if (rules.keep_newest) {
    std::vector<size_t> order(files.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto stamp = [&](size_t i) {
      // Date in the high 16 bits and time in the low ones, so one unsigned compare orders by date,
      // then by time.
      return (uint32_t{files[i].file.date} << 16) | files[i].file.time;
    };
    // Equal stamps: the later line counts as the newer (uploads are appended).
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return stamp(a) != stamp(b) ? stamp(a) > stamp(b) : a > b;
    });
    // A keep_newest of zero or less keeps nothing.
    for (size_t k = 0; k < order.size() && static_cast<int64_t>(k) < *rules.keep_newest; ++k)
      kept[order[k]] = true;
  }
  std::vector<PurgeItem> chosen;
  for (size_t i = 0; i < files.size(); ++i) {
    const PurgeItem& it = files[i];
    if (kept[i]) continue;
    // Strictly older: with 30 days, more than 2,592,000 seconds must have passed since the file's
    // stamp.
    if (rules.older_than_days &&
        !(now - StampSeconds(it.file.date, it.file.time) > *rules.older_than_days * 86400))
      continue;
    if (rules.downloads_below && !(it.downloads < *rules.downloads_below)) continue;
    chosen.push_back(it);
  }
  return chosen;
}

}  // namespace sk
