/*
 * Turns list text into entries. ReadListFile reads and splits the list, and ReadEntries makes a
 * lookup name for each line. It hands all names to the lookup in one call, pads short lines, and
 * fills each record with date, size, or a comment or missing mark. DateTextOf and DateKeyOf make
 * and parse the "mm-dd-yy" date shown.
 */
#include "core/listentries.h"

#include <cstdio>

#include "core/blocks.h"
#include "core/text.h"
#include "core/textlines.h"

namespace sk {

std::string DateTextOf(const DosEntry& e) {
  char buf[16];
  // A DOS date word holds the day in bits 0-4, the month in bits 5-8 and the years since 1980 from
  // bit 9. 7 May 1993 is 13*512+5*32+7 = 6823, shown as " 5-07-93".
  int day = e.date & 31, month = (e.date / 32) & 15, year = e.date / 512 + 1980;
  std::snprintf(buf, sizeof buf, "%2d-%02d-%02d", month, day, year % 100);
  return buf;
}

int32_t DateKeyOf(std::string_view t) {
  std::string d(t);
  // Padding to 8 keeps the substr calls in range, and a blank-led month reads as 0. " 5-07-93"
  // becomes "93"+"05"+"07" = 930507. Non-digits are skipped, so "Comment " gives 0, and 2005 gives
  // 51231 without a leading zero.
  d.resize(8, ' ');
  if (d[0] == ' ') d[0] = '0';
  std::string digits = d.substr(6, 2) + d.substr(0, 2) + d.substr(3, 2);
  int32_t key = 0;
  for (char c : digits) {
    if (c >= '0' && c <= '9') key = key * 10 + (c - '0');
  }
  return key;
}

std::string LookupName(std::string_view line, bool multiline) {
  if (!IsEntryLine(line) || (multiline && IsMarkedContinuation(line))) return {};
  return ListedName(line);
}

ListReading ReadEntries(std::vector<std::string> lines, const NameLookup& lookup, int max_records,
                        bool multiline) {
  ListReading r;
  // A list over the limit returns before any lookup, with over_limit set to limit + 1 however many
  // lines there are; 801 lines at a limit of 800 gives 801.
  if (lines.size() > static_cast<size_t>(max_records)) {
    r.over_limit = max_records + 1;
    return r;
  }
  std::vector<std::string> names(lines.size());
  // Names are taken before the lines are moved into entries. views point into names, which
  // outlives the single lookup call.
  for (size_t i = 0; i < lines.size(); ++i) names[i] = LookupName(lines[i], multiline);
  std::vector<std::optional<DosEntry>> found_all;
  if (lookup) {
    std::vector<std::string_view> views(names.begin(), names.end());
    found_all = lookup(views);
  }
  r.entries.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    // Another writer's continuation line is kept byte for byte, as a blank-led one is.
    const bool marked = multiline && IsMarkedContinuation(line);
    // Short lines are padded to 13 characters, so an empty line becomes 13 blanks. Blank-led and
    // marked continuation lines stay as read.
    if ((line.empty() || line[0] != ' ') && !marked) {
      if (line.size() < 13) line.resize(13, ' ');
    }
    Entry e;
    e.Line = std::move(line);
    if (lookup) {
      const std::optional<DosEntry>& found = found_all[i];
      if (!found) {
        // No name means a comment line. A name the lookup did not find is counted as missing.
        if (names[i].empty()) {
          e.Rec.DateText = kCommentText;
        } else {
          e.Rec.DateText = kNoFileText;
          ++r.missing;
        }
      } else {
        e.Rec.DateText = DateTextOf(*found);
        e.Rec.DateKey = DateKeyOf(e.Rec.DateText);
        e.Rec.Size = found->size;
        r.total_bytes += found->size;
        ++r.files;
      }
    }
    r.entries.push_back(std::move(e));
  }
  return r;
}

ListReading ReadListFile(ListFile& file, std::string& bytes, const NameLookup& lookup,
                         int max_records, bool multiline, Progress& progress) {
  std::string_view path = file.path();
  // rfind gives npos for a path without '/', and npos + 1 wraps to 0, so the whole path is shown.
  progress.Begin("Reading", path.substr(path.rfind('/') + 1));
  bytes = file.Read();
  return ReadEntries(SplitLines(bytes), lookup, max_records, multiline);
}

}  // namespace sk
