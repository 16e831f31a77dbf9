#pragma once

namespace sk {

struct Program;

void SortByName(Program& p);
void SortByDate(Program& p);
void SortByDownloads(Program& p);

}  // namespace sk
