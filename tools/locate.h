// Locating a text in the lists of the areas (area menu L) and further on in the loaded list
// (browser L), with the hand-over to the next area between the two.
#pragma once
#include <string>
#include <string_view>

namespace sk {

struct Program;

// Asks for the text (unless ContinueLocate) and searches the list files from CurrentArea on;
// LocateFound tells the area menu to open CurrentArea with the view on the match.
void LocateString(Program& p);
// Asks for the text and searches the loaded list after the cursor; sets LocateHit, or
// ContinueLocate when the operator goes on in the next area.
void LocateAgain(Program& p);

// The first line of a list file that contains a text.
struct ListMatch {
  int line = 0;        // 1-based; 0 when no line matched
  std::string text;    // the matching line as it stands
  int line_count = 0;  // lines of the list, counted only when a line matched
};

// Searches list bytes line by line, as the list reader cuts them (CR LF, CR or LF; Ctrl-Z ends
// the text), for a needle already in upper case; lines are compared with a-z in upper case.
// An empty needle is contained in every line that is not empty.
ListMatch SearchListBytes(std::string_view bytes, std::string_view needle);

// Moves the area-menu cursor to the next area (the second page from area 120); paints the
// moved cursor when asked.
void NextAreaCursor(Program& p, bool paint);

}  // namespace sk
