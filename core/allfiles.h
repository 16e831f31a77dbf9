// The all-files list callers download (and its new-files form): a header, each area's files
// with their descriptions and totals, and the totals of all areas. Built from list lines and
// the directory entries they name; writes nothing itself.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace sk {

struct AllFilesOptions {
  std::string board;      // BOARDNAME:, CP437; no line when empty
  int64_t now = 0;        // seconds since the epoch: the header's date and the --new cut
  int new_days = -1;      // below 0 every file; else files dated within the last new_days days
  bool multiline = true;  // continuation lines belong to the entry above them
  bool utf8 = false;      // the text converted from CP437
};

class AllFilesList {
 public:
  explicit AllFilesList(AllFilesOptions options);
  // One area: its menu name, its list's lines and the entry each line names (in order, as
  // Dos::LookupNames gives them). Comment lines, lines of missing files and wildcard fields are
  // left out; with new_days an area without a new file is left out whole.
  void AddArea(std::string_view name, const std::vector<std::string>& lines,
               const std::vector<std::optional<DosEntry>>& found);
  // The whole text, CR LF line ends.
  std::string Finish();

  int areas() const { return areas_; }
  int64_t files() const { return files_; }

 private:
  AllFilesOptions o_;
  uint16_t cutoff_ = 0;  // DOS date word of the oldest day --new keeps
  std::string text_;
  int areas_ = 0;
  int64_t files_ = 0, bytes_ = 0;
};

// 1234567 as "1,234,567".
std::string Thousands(int64_t n);
// A size right-aligned in `width` columns; one too wide for them in K, M or G.
std::string SizeColumn(int64_t size, size_t width);
// CP437 bytes as UTF-8; ASCII (control bytes included) stays as it is.
std::string Cp437TextToUtf8(std::string_view bytes);

}  // namespace sk
