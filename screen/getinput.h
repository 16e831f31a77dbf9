// The single-line editor behind every text prompt.
#pragma once
#include <string>

namespace sk {

struct ScreenState;

// Edits reply in a field of field_len columns at row, col (six fewer, plus a position counter
// in columns 75-80, when p.ed.CounterMode is set). cursor_col: on entry the starting position,
// on return the field column the cursor stood on. The reply holds at most reply_len characters.
// Exit codes: 0 Enter (or a key in a one-character field), 1 Down, -1 Up, 2 Esc (reply as it
// was on entry). Writes in the caller's colours. field_len > reply_len ends the program.
void LineEdit(ScreenState& p, int row, int col, int& cursor_col, int field_len, int reply_len,
              std::string& reply, int& exit_code);

}  // namespace sk
