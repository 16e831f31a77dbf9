// The file-list browser: header, figures, key bar, rows, view movement and tagging.
#pragma once

namespace sk {

struct Program;

void DrawHeader(Program& p);
void DrawStatus(Program& p);
void DrawKeyBar(Program& p);
void DrawRows(Program& p);
// Handles the movement keys in LastKey; ignores every other key.
void MoveView(Program& p);
void CursorDown(Program& p);
void CursorUp(Program& p);
// Tags or untags the current entry; `advance` moves the cursor on.
void ToggleTag(Program& p, bool advance = true);
// T tags file entries; Alt-T (in LastKey) tags every entry.
void TagAll(Program& p);
void UntagAll(Program& p);

}  // namespace sk
