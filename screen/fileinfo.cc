/*
 * Emulates a find-first/find-next search over the whole list that p.dos.Find returns in one call.
 * FindFirst fills the caller's FindBuffer, FindNext steps its position, and GetEntryInfo decodes
 * the entry at that position.
 */
#include "screen/fileinfo.h"

#include "core/text.h"
#include "work/session.h"

namespace sk {

int FindFirst(Session& p, std::string_view pattern, FindBuffer& buf) {
  buf = FindBuffer{};
  try {
    buf.found = p.dos.Find(RTrim(pattern));
  } catch (const DosError&) {
    // A failed search is treated as an empty one.
    buf.found.clear();
  }
  // Even a search that found nothing leaves a buffer that FindNext answers with 1.
  buf.valid = true;
  return buf.found.empty() ? 1 : 0;
}

int FindNext(FindBuffer& buf) {
  if (!buf.valid) return 2;
  // Once the list is exhausted the position stays on the last entry.
  if (buf.pos + 1 >= buf.found.size()) return 1;
  ++buf.pos;
  return 0;
}

void DecodeEntry(const DosEntry& e, EntryInfo& info) {
  info.Attr = e.attr;
  // Packed time: hour from 2048, minute from 32, two-second units below; 29637 decodes as 14:30
  // and 5 units (10 seconds).
  info.TwoSeconds = e.time & 31;
  info.Minute = (e.time / 32) & 63;
  info.Hour = (e.time / 2048) & 31;
  info.Day = e.date & 31;
  info.Month = (e.date / 32) & 15;
  info.Year = e.date / 512 + 1980;
  info.Size = e.size;
  info.Name = Pad(e.name, 12);
}

void GetEntryInfo(const FindBuffer& buf, EntryInfo& info) {
  if (!buf.valid || buf.pos >= buf.found.size()) {
    // A never-started or empty search yields an all-zero record with an empty name.
    info = EntryInfo{};
    return;
  }
  DecodeEntry(buf.found[buf.pos], info);
}

bool FileExists(Session& p, std::string_view path) {
  FindBuffer buf;
  // Any match counts, so a wildcard pattern is true when some entry matches.
  return FindFirst(p, path, buf) == 0;
}

}  // namespace sk
