// A new area directory and its line in the configuration.
#pragma once
#include <string>
#include <string_view>

#include "work/session.h"

namespace sk {

// True when a path names a directory DOS could create: every component a valid 8.3 name (or
// "." or ".."), and no ".." climbing above the root of its drive.
bool IsCreatablePath(Session& s, std::string_view path);

// Creates the directory under its upper-case DOS name; false when the path is not one DOS could
// create or the directory cannot be made (it exists, its parent is missing, the disk refuses).
bool MakeAreaDirectory(Session& s, const std::string& path);

// Appends the path, as typed, to the configuration file as an area line: in the file's own line
// ending, never glued to a last line without one.
void AppendAreaLine(Session& s, const std::string& path);

}  // namespace sk
