// Loading a file list into the record table.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/listentries.h"
#include "core/text.h"

namespace sk {

struct Program;
struct ScreenState;

// A notice about the list the operator should read (a recovery, a merge), in a box until a
// key is pressed.
void ListNotice(ScreenState& p, const std::string& text);
// Loads ListNames(ListKind) from CurrentDir and holds it locked; FailFlag when it was locked.
// Quiet: no sign of the reading in the header (a reload's box says so already).
void LoadList(Program& p, bool quiet = false);
// The reload box, then a quiet load.
void ReloadList(Program& p);
// The small grey box of a save or reload: the word blinking before the list's name.
void ListActivityBox(ScreenState& p, const std::string& list_name, const char* word);

}  // namespace sk
