// Locating a text in the lists of the areas (area menu L) and further on in the loaded list
// (browser L), with the hand-over to the next area between the two.
#pragma once
#include <string>
#include <string_view>

#include "work/locate.h"

namespace sk {

struct Program;
struct MenuState;

// Asks for the text (unless ContinueLocate) and searches the list files from CurrentArea on;
// LocateFound tells the area menu to open CurrentArea with the view on the match.
void LocateString(Program& p);
// Asks for the text and searches the loaded list after the cursor; sets LocateHit, or
// ContinueLocate when the operator goes on in the next area.
void LocateAgain(Program& p);

// Moves the area-menu cursor to the next area (the second page from area 120); returns the
// level PaintMainScreen shows the moved cursor with.
int NextAreaCursor(MenuState& menu);

}  // namespace sk
