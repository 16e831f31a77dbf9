// Rewriting a list and moving a file between file systems so that no failure, crash or power
// loss leaves a truncated list, a half copy, or a lost source. Host paths; DosError on failure.
#pragma once
#include <string>
#include <string_view>

#include "platform/sys.h"

namespace sk {

// Rewrites the list at host path `list` (see Dos::WriteListSafely). The list is locked again
// (record lock, as OpenHeld) while it is read and replaced, so that a program honouring locks
// cannot slip in between; 70 when another program holds it. The new contents go to
// BASE.$$$ and are renamed over the list; a list that is a hard or symbolic link is instead
// rewritten in place after its old contents went to BASE.BAK, and restored on failure.
void WriteListSafelyHost(Sys& sys, const std::string& list, std::string_view loaded,
                         std::string_view contents);

// Copies `from` to a hidden temporary name beside `to`, verifies it, renames it to `to` without
// replacing anything (58 when a name equal without regard to case exists), and only then
// deletes the source. On failure the copy is removed and the source kept.
void MoveAcrossHost(Sys& sys, const std::string& from, const std::string& to);

}  // namespace sk
