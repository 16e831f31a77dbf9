// Sorting the loaded list by name, date or downloads (browser keys S, Alt-S, Ctrl-S).
#pragma once

#include "work/sort.h"

namespace sk {

struct Program;

// Each asks for confirmation, sorts entries 1..RecordCount, notes the order in the header and
// marks the list modified.
void SortByName(Program& p);
void SortByDate(Program& p);
void SortByDownloads(Program& p);

}  // namespace sk
