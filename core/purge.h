// The nightly purge of an area: which entries go (every condition given must hold), and the
// deletion or move of their files with their lines under the list's lock. Host paths; failures
// of a whole list are DosErrors, failures of one file go to the report.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/blocks.h"
#include "core/listfile.h"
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

// What became of one item: nullptr when done, else why it stayed.
using PurgeReport = std::function<void(const PurgeItem&, const std::string* error)>;

// Purges the items from a held list whose contents were `loaded` (lines as SplitLines gives
// them): each file is deleted, or with a target (its held main list and host directory) moved
// there after its lines were appended to that list; then the list is saved without the lines.
// So a kill leaves at most the file at hand with its lines in both lists, never in neither.
// A file that cannot go keeps its lines; a list that cannot be saved is thrown.
void PurgeList(Sys& sys, ListFile& source, std::string loaded, std::vector<std::string> lines,
               const std::string& source_dir, const std::vector<PurgeItem>& items, ListFile* target,
               const std::string& target_dir, bool multiline, const PurgeReport& report);

}  // namespace sk
