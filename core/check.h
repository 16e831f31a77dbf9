// What `sk100 check` reports of an area: the list's entries whose file is not there, the files
// the list does not name, and the files no list can name.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/unlisted.h"

namespace sk {

class Sys;

struct AreaCheck {
  size_t entries = 0;                 // lines of the list
  size_t files = 0;                   // lines whose file is there
  std::vector<std::string> missing;   // the names of the others that name a file, in list order
  std::vector<std::string> unlisted;  // as ScanUnlisted names them (capitals), directory order
  std::vector<std::string> not_83;    // regular files whose names are no 8.3 names, as on disk
};

// Checks a list (its bytes as read; empty for an area without one) against `host_dir` in one
// pass over the directory. Each entry is looked up by its LookupName as the browser's load
// looks it up; a file's metadata is looked at only where the directory does not say that it
// is a regular file. Names beginning with a dot (hidden on the host, the program's partial
// copies among them) are passed over. Throws DosError when the directory cannot be read.
AreaCheck CheckArea(Sys& sys, const std::string& host_dir, std::string_view list_bytes,
                    std::string_view main_list, std::string_view private_list, bool multiline);

}  // namespace sk
