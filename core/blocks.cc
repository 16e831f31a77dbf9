/*
 * Sorts list lines into entry lines, marked continuations and indented continuations. SplitBlocks
 * uses these tests to group each entry line with the continuation lines that follow it into
 * LineBlocks.
 */
#include "core/blocks.h"

namespace sk {

bool IsEntryLine(std::string_view line) {
  // The byte is read as unsigned, so bytes above 127 also begin entries; a blank, a tab or a
  // control byte never does.
  return !line.empty() && static_cast<unsigned char>(line[0]) >= 33;
}

bool IsMarkedContinuation(std::string_view line) {
  if (line.empty()) return false;
  if (line[0] == '>') return true;
  size_t i = line.find_first_not_of(' ');
  return i != std::string_view::npos && (line[i] == '|' || line[i] == '+');
}

bool IsContinuationLine(std::string_view line) {
  if (IsMarkedContinuation(line)) return true;
  if (line.empty() || (line[0] != ' ' && line[0] != '\t')) return false;
  // A line of blanks alone continues nothing, while a line that begins with a tab always does.
  return line.find_first_not_of(' ') != std::string_view::npos;
}

std::vector<LineBlock> SplitBlocks(const std::vector<std::string_view>& lines, bool multiline) {
  std::vector<LineBlock> blocks;
  blocks.reserve(lines.size());
  bool in_entry = false;  // the last block began with an entry line
  for (size_t i = 0; i < lines.size(); ++i) {
    if (multiline && in_entry && IsContinuationLine(lines[i])) {
      ++blocks.back().count;
      continue;
    }
    blocks.push_back({i, 1});
    // A marked line that follows no entry begins none either.
    in_entry = IsEntryLine(lines[i]) && !(multiline && IsMarkedContinuation(lines[i]));
  }
  return blocks;
}

}  // namespace sk
