// Directory entry lookups: find plain files by name or pattern, decode what was found.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace sk {

struct Session;

// The state of one search; the caller keeps it between calls.
struct FindBuffer {
  std::vector<DosEntry> found;
  size_t pos = 0;
  bool valid = false;
};

struct EntryInfo {
  std::string Name;  // 12 characters, blank padded
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, TwoSeconds = 0, Attr = 0;
  int64_t Size = 0;
};

// 0 when an entry was found (the buffer holds it), 1 when nothing matched or the search failed.
int FindFirst(Session& p, std::string_view pattern, FindBuffer& buf);
// 0 next entry found, 1 no further entry, 2 the buffer holds no search.
int FindNext(FindBuffer& buf);
void GetEntryInfo(const FindBuffer& buf, EntryInfo& info);
// Decodes one entry (the same fields, from a directory listing).
void DecodeEntry(const DosEntry& e, EntryInfo& info);
// True when a normal file of that name exists.
bool FileExists(Session& p, std::string_view path);

}  // namespace sk
