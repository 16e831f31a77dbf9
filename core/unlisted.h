// The unlisted files of an area: files in its directory that its list does not name.
//
// The area menu's search and the batch commands share one pass over the directory:
//
//   ListedNames listed("FILES.BBS", "PFILES.BBS");
//   listed.AddBytes(list_bytes);  // or Add() for each line already in memory
//   for (const UnlistedName& u : ScanUnlisted(sys, host_dir, listed, 0)) ...
//
// The scan never looks at a file's metadata when the directory already says it is a regular
// file, so it costs one directory read however large the area; whoever shows a size or a date
// asks HostEntry (platform/dos.h) for those files only.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_table.h"
#include "platform/sys.h"

namespace sk {

// The names a list holds: a line lists the file its name field names (ListedName), in any
// letter case, as DOS compares names; and the list files themselves (any extension of their
// base names) never count as unlisted.
class ListedNames {
 public:
  ListedNames(std::string_view main_list, std::string_view private_list);
  // One line of the list, without its line end.
  void Add(std::string_view line);
  // Every line of a list file as read from disk.
  void AddBytes(std::string_view bytes);
  // `name` as the program sees it (upper case), or as it stands on disk.
  bool Listed(std::string_view name) const;
  // Whether `name` is one of the list files' own names, which never count as unlisted.
  bool IsListFile(std::string_view name) const;

 private:
  NameTable names_{true};
  std::string main_base_, private_base_;
};

struct UnlistedName {
  std::string name;       // upper case
  std::string host_name;  // as it stands on disk
};

// The unlisted regular files (or links to one) with valid 8.3 names in `host_dir`, in directory
// order, names equal but for case counting once, each handed to `each` as the directory streams
// by (false stops). Throws DosError when the directory cannot be read.
using UnlistedVisitor = std::function<bool(UnlistedName&&)>;
void ScanUnlisted(Sys& sys, const std::string& host_dir, const ListedNames& listed,
                  const UnlistedVisitor& each);
// The same, gathered: at most `limit` (0: all).
std::vector<UnlistedName> ScanUnlisted(Sys& sys, const std::string& host_dir,
                                       const ListedNames& listed, size_t limit);

}  // namespace sk
