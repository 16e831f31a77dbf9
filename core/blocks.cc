#include "core/blocks.h"

namespace sk {

bool IsEntryLine(std::string_view line) {
  return !line.empty() && static_cast<unsigned char>(line[0]) >= 33;
}

bool IsContinuationLine(std::string_view line) {
  if (line.empty() || (line[0] != ' ' && line[0] != '\t')) return false;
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
    in_entry = IsEntryLine(lines[i]);
  }
  return blocks;
}

}  // namespace sk
