// Deleting the tagged entries of the loaded list: with their files (D) or only their lines (Alt-D).
#pragma once

namespace sk {

struct Program;

// The browser's D (files) and Alt-D (descriptions only) command on the tagged entries; a
// single_tag was tagged for the command and goes when the operator declines. False when declined.
bool DeleteTagged(Program& p, bool files, bool single_tag);

}  // namespace sk
