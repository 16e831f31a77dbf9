// The lines of a list as entries: each name field looked up against one reading of the area's
// directory, the size and date of what was found, or why nothing was.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/listfile.h"
#include "core/progress.h"
#include "platform/dos.h"

namespace sk {

// The line of an entry removed by delete or move until CompactList takes it out.
inline constexpr const char* kDeletedLine = "!del!";
inline constexpr const char* kCommentText = "Comment ";
inline constexpr const char* kNoFileText = "No File!";

struct FileRecord {
  std::string DateText;  // "mm-dd-yy", "Comment " or "No File!"; empty when cleared
  int64_t Size = 0;
  bool Tagged = false;
  int32_t DateKey = 0;  // yymmdd

  bool IsComment() const { return DateText == kCommentText; }
  bool IsMissing() const { return DateText == kNoFileText; }
  bool IsFile() const { return !DateText.empty() && !IsComment() && !IsMissing(); }
};

struct Entry {
  std::string Line;  // CP437 bytes, as read
  FileRecord Rec;
};

struct ListReading {
  std::vector<Entry> entries;
  int64_t total_bytes = 0;  // of the files found
  int files = 0;
  int missing = 0;
  // Lines beyond the limit make the list too large: then limit + 1, and entries is empty.
  int over_limit = 0;
};

// The entry each name stands for, in the names' order (one pass over a directory:
// Dos::LookupNames).
using NameLookup = std::function<std::vector<std::optional<DosEntry>>(
    const std::vector<std::string_view>& fields)>;

// The name a line is looked up by (ListedName): empty for a comment line, whose first
// character has a code below 33, and with multiline for a marked continuation line.
std::string LookupName(std::string_view line, bool multiline);

// Turns list lines into entries, each looked up by its LookupName. A line shorter than 13
// characters is padded with blanks unless it begins with a blank or, with multiline, is a
// marked continuation line (then it is kept exactly as read). Without a lookup the records
// stay clear (no directory is read at all).
ListReading ReadEntries(std::vector<std::string> lines, const NameLookup& lookup, int max_records,
                        bool multiline);

// Reads an opened list (after telling `progress` it is "Reading" it) into `bytes` and its
// entries, as ReadEntries gives them.
ListReading ReadListFile(ListFile& file, std::string& bytes, const NameLookup& lookup,
                         int max_records, bool multiline, Progress& progress);

// "mm-dd-yy" (month blank-filled) of a directory entry's date word.
std::string DateTextOf(const DosEntry& e);
// "mm-dd-yy" (month blank-filled) to yymmdd.
int32_t DateKeyOf(std::string_view date_text);

}  // namespace sk
