// The loaded file list: the record table and the list-wide state.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/blocks.h"
#include "core/listentries.h"
#include "core/listfile.h"

namespace sk {

struct ListStore {
  // Entries 1..RecordCount live at index 0..RecordCount-1.
  std::vector<Entry> Entries;
  int RecordCount() const { return static_cast<int>(Entries.size()); }
  Entry& At(int i) { return Entries[static_cast<size_t>(i - 1)]; }
  const Entry& At(int i) const { return Entries[static_cast<size_t>(i - 1)]; }

  int64_t TotalBytes = 0;
  int MissingCount = 0;
  int TaggedCount = 0;
  int64_t TaggedBytes = 0;
  int ListKind = 1;  // 1 main list, 2 private uploads
  std::string CurrentDir;
  bool ListModified = false;
  bool LoadAborted = false;
  bool OrphanSearchMode = false;

  // The list file held open with exclusive access while loaded, and its contents as loaded
  // (the save compares the file on disk with them).
  std::unique_ptr<ListFile> Held;
  std::string LoadedBytes;
};

// The text a save writes: every line not marked deleted, in the line ending the list had.
inline std::string ListText(const ListStore& s) {
  const std::string_view eol = LineEndOf(s.LoadedBytes);
  std::string contents;
  for (const auto& e : s.Entries) {
    if (e.Line == kDeletedLine) continue;
    contents += e.Line;
    contents += eol;
  }
  return contents;
}

// For each entry (0-based), the number of lines that go with it when it is removed or carried:
// its whole block when it begins one, else itself alone.
inline std::vector<int> BlockSpans(const ListStore& s, bool multiline) {
  std::vector<std::string_view> lines;
  lines.reserve(s.Entries.size());
  for (const Entry& e : s.Entries) lines.emplace_back(e.Line);
  std::vector<int> spans(s.Entries.size(), 1);
  for (const LineBlock& b : SplitBlocks(lines, multiline))
    spans[b.first] = static_cast<int>(b.count);
  return spans;
}

}  // namespace sk
