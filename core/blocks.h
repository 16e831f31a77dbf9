// Description blocks: a file or missing-file entry together with the continuation lines that
// carry the rest of its description. Operations that reorder, remove or carry an entry take
// its block whole.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace sk {

// A run of lines that stays together: lines first..first+count-1 (0-based).
struct LineBlock {
  size_t first = 0;
  size_t count = 1;
};

// A line that begins an entry: its first character has a code of 33 or more.
bool IsEntryLine(std::string_view line);
// A continuation line as other list writers mark it: its first non-blank character is | or +
// (Maximus, MBSE and others), or it begins with > (htick). No DOS name begins so. Read this
// way only with multiline.
bool IsMarkedContinuation(std::string_view line);
// A line that continues the description above it: it begins with a blank or a tab and holds
// something besides blanks, or it is a marked continuation.
bool IsContinuationLine(std::string_view line);

// Cuts lines into blocks, in order, covering every line once. An entry line takes the
// continuation lines directly after it; every other line stands alone. Without multiline
// every line is a block of its own.
std::vector<LineBlock> SplitBlocks(const std::vector<std::string_view>& lines, bool multiline);

}  // namespace sk
