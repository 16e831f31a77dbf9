// Deleting entries of the loaded list: their files and lines (D), or their lines alone (Alt-D).
#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "work/liststore.h"
#include "work/progress.h"
#include "work/session.h"

namespace sk {

struct DeleteResult {
  std::vector<EntryFailure> failed;  // entries whose file stayed; their lines stay too
  int removed_before = 0;            // lines removed above the entry given to keep in view
  bool stopped = false;              // the progress said not to go on
};

// Marks the lines of every tagged entry deleted (kDeletedLine), a block's continuation lines
// with their entry; with `files`, deletes each listed file first and keeps the lines of a file
// that could not be deleted. Nothing is compacted: CompactEntries does that.
DeleteResult DeleteEntries(Session& ses, ListStore& s, bool files, EntryProgress& progress,
                           int keep_entry = 0);

// Removes the lines marked deleted and takes them out of the list's figures.
void CompactEntries(ListStore& s);

// Upper-case names of the read-only files of a directory, from one reading of it.
std::unordered_set<std::string> ReadOnlyNames(Dos& dos, std::string_view dir);
// The path of a listed file that may be deleted or moved. Throws DosError 64 when the name field
// is not a plain 8.3 name (a path or a wildcard read from a list) and 70 for a read-only file,
// as DOS refuses to delete or move one.
std::string PlainFilePath(std::string_view dir, std::string_view name,
                          const std::unordered_set<std::string>& read_only);

}  // namespace sk
