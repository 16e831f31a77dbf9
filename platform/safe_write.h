// Moving a file between file systems so that no failure, crash or power loss leaves a half
// copy or a lost source. Host paths; DosError on failure.
#pragma once
#include <string>
#include <string_view>

#include "platform/sys.h"

namespace sk {

// Copies `from` to a hidden temporary name beside `to`, verifies it, renames it to `to` without
// replacing anything (58 when a name equal without regard to case exists), and only then
// deletes the source. On failure the copy is removed and the source kept.
void MoveAcrossHost(Sys& sys, const std::string& from, const std::string& to);

}  // namespace sk
