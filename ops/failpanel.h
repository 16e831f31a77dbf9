// The white panel at the right that names the entries a batch command could not handle.
#pragma once
#include <string>

namespace sk {

struct ScreenState;

// Lists failure number `count` (from 1): the first one draws the panel (rows first_row to 22,
// with its shadow); names beyond `names` are counted but not listed.
void ListFailure(ScreenState& p, int count, const std::string& line, int first_row, int names);

}  // namespace sk
