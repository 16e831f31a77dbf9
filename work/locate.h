// The locate search: a text in the lines of list files, one area's main list at a time.
#pragma once
#include <string>
#include <string_view>

#include "work/session.h"

namespace sk {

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

struct AreaSearch {
  enum Outcome { kSearched, kAbsent, kLocked };
  Outcome outcome = kAbsent;
  ListMatch match;  // when searched
};

// Searches the main list of the area in `dir`, which must be the current directory (the caller
// changed into it, which resolved it). A list that is not there, or went away, is absent; one
// another program holds is locked; any other failure throws.
AreaSearch SearchAreaList(Session& s, const std::string& dir, std::string_view needle);

}  // namespace sk
