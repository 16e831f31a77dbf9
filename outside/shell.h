#pragma once

namespace sk {

struct Program;

void DosShell(Program& p);
void EditConfig(Program& p);
void ZipView(Program& p);

}  // namespace sk
