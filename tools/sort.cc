#include "tools/sort.h"

#include "control/program.h"

namespace sk {

void SortByName(Program&) {}
void SortByDate(Program&) {}
void SortByDownloads(Program&) {}

}  // namespace sk
