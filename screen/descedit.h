// Changing the loaded list in place: descriptions, comment lines, file names.
#pragma once

namespace sk {

struct Program;

// E: edits the description of the current entry, or the whole text of a comment line.
void EditDescription(Program& p);
// I: inserts a blank comment line above the current entry (a tone when the list is full).
void InsertComment(Program& p);
// R: renames the current file on disk and in its line; refusals change nothing, silently.
void RenameFile(Program& p);

}  // namespace sk
