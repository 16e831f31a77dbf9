// Deleting the tagged entries of the loaded list: with their files (D) or only their lines (Alt-D).
#pragma once
#include <string>
#include <string_view>
#include <unordered_set>

namespace sk {

struct Program;

// The browser's D and Alt-D command (DeleteMode -1 files, -2 descriptions); sets DeleteMode to 0
// when the operator declines.
void DeleteTagged(Program& p);

// Upper-case names of the read-only files of a directory, from one reading of it.
std::unordered_set<std::string> ReadOnlyNames(Program& p, std::string_view dir);
// The path of a listed file that may be deleted or moved. Throws DosError 64 when the name field
// is not a plain 8.3 name (a path or a wildcard read from a list) and 70 for a read-only file,
// as DOS refuses to delete or move one; call it inside a guarded step.
std::string PlainFilePath(std::string_view dir, std::string_view name,
                          const std::unordered_set<std::string>& read_only);

}  // namespace sk
