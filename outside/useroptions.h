// The user options menu and the function-key commands of the browser.
#pragma once

namespace sk {

struct Program;

// Menu mode when LastKey is "O" (two pages of captions, PgDn/PgUp, Esc); otherwise direct mode:
// LastKey itself runs its F or Alt-F command when one is defined. Runs at most one command.
void UserOptions(Program& p);

}  // namespace sk
