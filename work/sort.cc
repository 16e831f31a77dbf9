#include "work/sort.h"

#include <string_view>
#include <utility>
#include <vector>

#include "core/blocks.h"
#include "core/text.h"

namespace sk {

namespace {

// The three characters after the first download mark from column 13 on; without a mark, the
// first three of the line. A line that ends sooner gives a shorter key.
std::string_view DownloadsKey(std::string_view line, char dl_char) {
  size_t mark = line.find(dl_char, 12);
  if (mark == std::string_view::npos) return line.substr(0, 3);
  return line.substr(mark + 1, 3);
}

// string_view compares bytes as unsigned and ranks a prefix first, as the orders require.
bool Greater(const Entry& a, const Entry& b, SortOrder order, char dl_char) {
  switch (order) {
    case SortOrder::kName:
      return CompareByName(a.Line, b.Line) > 0;
    case SortOrder::kDate:
      return a.Rec.DateKey > b.Rec.DateKey;
    case SortOrder::kDownloads:
      return DownloadsKey(a.Line, dl_char) > DownloadsKey(b.Line, dl_char);
  }
  return false;
}

// Exchanges block index with block index + gap (1-based); each carries its lines with every
// record field, tags included.
void SwapEntries(std::vector<LineBlock>& blocks, int index, int gap) {
  std::swap(blocks[static_cast<size_t>(index - 1)], blocks[static_cast<size_t>(index - 1 + gap)]);
}

}  // namespace

void SortEntries(ListStore& s, int n, SortOrder order, char dl_char, bool multiline) {
  // The exchanges run over blocks, each keyed by its first line, so that a description's
  // continuation lines stay under their file; a list of single lines sorts line by line.
  std::vector<std::string_view> lines;
  lines.reserve(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) lines.emplace_back(s.At(i).Line);
  std::vector<LineBlock> blocks = SplitBlocks(lines, multiline);
  auto first_of = [&](int index) -> const Entry& {
    return s.Entries[blocks[static_cast<size_t>(index - 1)].first];
  };
  const int count = static_cast<int>(blocks.size());
  for (int gap = count / 2; gap > 0; gap /= 2) {
    int limit = count - gap;
    int last_swap;
    do {
      last_swap = 0;
      for (int i = 1; i <= limit; ++i) {
        if (Greater(first_of(i), first_of(i + gap), order, dl_char)) {
          SwapEntries(blocks, i, gap);
          last_swap = i;
        }
      }
      limit = last_swap - gap;
    } while (last_swap != 0);
  }
  std::vector<Entry> sorted;
  sorted.reserve(s.Entries.size());
  for (const LineBlock& b : blocks) {
    for (size_t k = 0; k < b.count; ++k) sorted.push_back(std::move(s.Entries[b.first + k]));
  }
  for (size_t i = static_cast<size_t>(n); i < s.Entries.size(); ++i)
    sorted.push_back(std::move(s.Entries[i]));
  s.Entries = std::move(sorted);
}

void SortList(Session& ses, ListStore& s, SortOrder order) {
  SortEntries(s, s.RecordCount(), order, ses.cfg.DlChar, ses.cfg.MultiLine);
  s.ListModified = true;
}

}  // namespace sk
