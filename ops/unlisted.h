// The unlisted-file search of an area: files in its directory that its list does not name.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/unlisted.h"
#include "platform/dos.h"
#include "work/liststore.h"

namespace sk {

struct Program;
struct Settings;

// The area menu's O command, on the area under the cursor.
void SearchUnlisted(Program& p);
// Appends a line for every remaining unlisted file of the area's directory (store.CurrentDir).
void AppendAllUnlisted(Program& p);

// The names of the loaded list (store.Entries), for the scan of core/unlisted.h.
ListedNames NamesOfList(const Program& p);

// Adds the lines appended to a list for an unlisted file (host_name in host_dir), each ended by
// "\n": with the default description wanted, its archive's FILE_ID.DIZ (where allowed) or else
// ORPHANCOMMENT.
void AddUnlistedLines(const Program& p, const std::string& host_dir, std::string_view name,
                      std::string_view host_name, std::string& lines);

}  // namespace sk
