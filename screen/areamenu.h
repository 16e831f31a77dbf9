// The area menu: the main screen, its key bar, the cursor over the area grid, opening lists.
#pragma once

namespace sk {

struct Program;

// Level 1 everything; 2 the grid and the cursor cell; 3 the cursor cell and path field
// (and the grid when RedrawGrid is on).
void PaintMainScreen(Program& p, int level);
void DrawAreaBar(Program& p);
// Moves the cursor for the navigation key in LastKey.
void MoveAreaCursor(Program& p);
// CurrentArea from the cursor cell and the page.
void RecomputeCurrentArea(Program& p);
// Load the current area's main or private list; true when records were loaded.
bool OpenArea(Program& p);
bool OpenPrivateList(Program& p);
void MissingNotice(Program& p);

}  // namespace sk
