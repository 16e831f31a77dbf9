// The area menu: the main screen, its key bar, the cursor over the area grid, opening lists.
#pragma once
#include <string>

namespace sk {

struct Program;
struct ScreenState;
struct Settings;
struct MenuState;
struct ListStore;

// Level 1 everything; 2 the grid and the cursor cell; 3 the cursor cell and path field
// (and the grid when RedrawGrid is on).
void PaintMainScreen(Program& p, int level);
void DrawAreaBar(ScreenState& p, const Settings& cfg, const MenuState& menu);
// Moves the cursor over a grid of area_count areas for a navigation key.
void MoveAreaCursor(MenuState& menu, int area_count, const std::string& key);
// CurrentArea from the cursor cell and the page.
void RecomputeCurrentArea(MenuState& menu);
// Load the current area's main or private list; true when records were loaded.
bool OpenArea(Program& p);
bool OpenPrivateList(Program& p);
void MissingNotice(ScreenState& p, const Settings& cfg, ListStore& store);

}  // namespace sk
