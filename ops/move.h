// Moving the tagged entries to another directory: the question, the target picker, the room
// check, and each file with its line.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace sk {

struct Program;
class ListFile;

// The browser's M command; clears MoveInProgress when the move was declined, cancelled or
// refused for lack of room.
void MoveTagged(Program& p);
// Clears MoveInProgress and shows the room notice when the tagged entries and their lines do not
// fit where the target directory lies.
void CheckTargetRoom(Program& p, const std::string& target);

}  // namespace sk
