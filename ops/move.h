// Moving the tagged entries to another directory: the question, the target picker, the room
// check, and each file with its line.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace sk {

struct Program;
struct ScreenState;
struct Session;
struct ListStore;
class ListFile;

// The browser's M command; a single_tag was tagged for the command. False when the move was
// declined, cancelled or refused for lack of room.
bool MoveTagged(Program& p, bool single_tag);
// False, after the room notice, when the tagged entries and their lines do not fit where the
// target directory lies.
bool CheckTargetRoom(ScreenState& p, Session& session, const ListStore& store,
                     const std::string& target);

}  // namespace sk
