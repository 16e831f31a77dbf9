// Merging a list that another program rewrote while we held our own changes to it: line by
// line, or description block by description block, never as text.
#pragma once
#include <string>
#include <string_view>

namespace sk {

// A three-way merge of list texts. `base` is the list as we loaded it, `ours` what we are about
// to write, `theirs` what another program made of `base` meanwhile. Each line (with
// `multiline`, each entry line with its continuation lines) they added goes into ours after the
// unit it follows in theirs when ours still has that unit, else at the end; each one they
// removed goes from ours unless we changed or removed it ourselves; equal units count as often
// as they occur. A line and the same line padded by the loader's short-line rule are one. The
// result has the line ending of `ours` (of `theirs` when ours is empty), every line ended.
std::string MergeLists(std::string_view base, std::string_view ours, std::string_view theirs,
                       bool multiline);

}  // namespace sk
