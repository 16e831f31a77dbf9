// The unlisted-file search of an area: files in its directory that its list does not name.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/dos.h"
#include "store/liststore.h"

namespace sk {

struct Program;
struct Settings;

// The area menu's O command, on the area under the cursor.
void SearchUnlisted(Program& p);
// Appends a line for every remaining unlisted file of the area's directory (store.CurrentDir).
void AppendAllUnlisted(Program& p);

// The names a list holds: a line lists the name that fills its first 12 characters exactly, and
// the list files themselves (any extension of their base names) never count as unlisted.
class ListedNames {
 public:
  ListedNames(const Settings& cfg, const std::vector<Entry>& lines);
  bool Listed(const std::string& name) const;

 private:
  std::unordered_set<std::string> fields_;
  std::string main_base_, private_base_;
};

// The unlisted files of a directory in directory order, at most `limit` (0: all), from one
// reading of it.
std::vector<DosEntry> ScanUnlisted(Program& p, std::string_view dir, const ListedNames& listed,
                                   size_t limit);
// The lines appended to a list for an unlisted file, CR LF included: with the default
// description wanted, its archive's FILE_ID.DIZ (where allowed) or else ORPHANCOMMENT.
std::string UnlistedLine(const Program& p, std::string_view name);

}  // namespace sk
