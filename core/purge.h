// The nightly purge's choice: which entries of a list go (every condition given must hold). The
// work layer deletes or moves them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/blocks.h"
#include "platform/dos.h"

namespace sk {

struct PurgeRules {
  std::optional<int64_t> older_than_days;  // file dated more than this many days ago
  std::optional<int64_t> keep_newest;      // not among this many newest files of the area
  std::optional<int64_t> downloads_below;  // a download count below this
  bool Any() const { return older_than_days || keep_newest || downloads_below; }
};

// The download count of a list line where the sort by downloads finds it: the digits right
// after the first download mark at or after column 13; 0 without a mark or digits.
int64_t DownloadCount(std::string_view line, char dl_char);

// The moment a DOS date and time word stand for, in local time, as seconds since the epoch.
int64_t StampSeconds(uint16_t date, uint16_t time);

struct PurgeItem {
  LineBlock block;  // the entry line and its continuation lines
  DosEntry file;    // the file it names
  int64_t downloads = 0;
};

// The entries to purge, in list order: entries whose plain 8.3 name field names a file that is
// there (lines without a file, comments and wildcard fields are never chosen; a file named by
// two lines counts at its first), matching every rule. `found`: the entry each line names.
std::vector<PurgeItem> ChoosePurge(const std::vector<std::string>& lines,
                                   const std::vector<std::optional<DosEntry>>& found,
                                   const PurgeRules& rules, int64_t now, char dl_char,
                                   bool multiline);

}  // namespace sk
