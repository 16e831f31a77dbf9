// The unlisted files of an area: files in its directory that its list does not name, and the
// lines that list them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/unlisted.h"
#include "platform/dos.h"
#include "work/liststore.h"
#include "work/session.h"

namespace sk {

// The names of the loaded list, for the scan of core/unlisted.h.
ListedNames NamesOfList(const Settings& cfg, const ListStore& s);

// Adds the lines appended to a list for an unlisted file (host_name in host_dir), each ended by
// "\n": with a description wanted, its archive's FILE_ID.DIZ (where allowed) or else
// ORPHANCOMMENT.
void AddUnlistedLines(const Session& ses, const std::string& host_dir, std::string_view name,
                      std::string_view host_name, bool with_description, std::string& lines);

// At most `limit` unlisted files of a host directory with their size and date; a file gone since
// the scan is left out, and an unreadable directory has none.
std::vector<DosEntry> FindUnlisted(Session& ses, const std::string& host_dir,
                                   const ListedNames& listed, size_t limit);

struct FoundLines {
  std::string lines;
  long long count = 0;
};
// The lines of every unlisted file of a host directory (Append All), made as the directory
// streams by; an unreadable directory has none.
FoundLines AllUnlistedLines(Session& ses, const std::string& host_dir, const ListedNames& listed,
                            bool with_description);

}  // namespace sk
