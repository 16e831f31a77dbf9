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
// fit on the drive.
void CheckTargetRoom(Program& p, char drive);
// Moves a file to another drive (copy, verify, then delete the source); false when it did not
// move, the source then whole and no copy left. A refused or failed step goes to the trap in
// force.
bool CopyAcrossDrives(Program& p, const std::string& source, const std::string& target);

// Creates a list when it is missing and takes its lock for appending under the trap in force;
// null when the trap caught a failure (a list locked elsewhere or read-only).
std::unique_ptr<ListFile> OpenListForAppend(Program& p, const std::string& path);
// A directory path in a form that compares equal for every way of writing the same directory.
std::string DirKey(Program& p, std::string_view dir);

}  // namespace sk
