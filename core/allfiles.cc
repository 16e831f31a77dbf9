/*
 * Builds the downloadable listing as one growing CP437 text. The constructor writes the board name
 * and a dated header, each AddArea appends one area's section and adds to the running totals, and
 * Finish appends the grand totals and returns the text, converted to UTF-8 when asked. Areas
 * appear in the order AddArea is called. Finish moves the text out when no conversion is asked, so
 * it is called once, last.
 */
#include "core/allfiles.h"

#include <cstdio>

#include "core/blocks.h"
#include "core/listentries.h"
#include "core/text.h"
#include "platform/cp437.h"

namespace sk {

namespace {

constexpr const char* kEol = "\r\n";
constexpr size_t kSizeWidth = 10;
// Name field, blank, size, blank, date, blank.
constexpr size_t kDescColumn = 12 + 1 + kSizeWidth + 1 + 8 + 1;

// Plural(1, "file") gives "1 file"; Plural(1234, "byte") gives "1,234 bytes".
std::string Plural(int64_t n, const char* word) {
  return Thousands(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

// A comma goes before each digit that has a multiple of three digits after it. For "1234567" that
// is before the 2 (six follow) and before the 5 (three follow). The sign is added back last.
std::string Thousands(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// Divides by 1024 per unit until the text fits. At width 10, 12345678901 has 11 digits and becomes
// "12056327K", which is padded to " 12056327K". A text still too wide after T is returned
// unpadded.
std::string SizeColumn(int64_t size, size_t width) {
  std::string s = std::to_string(size);
  for (const char* unit : {"K", "M", "G", "T"}) {
    if (s.size() <= width) break;
    size /= 1024;
    s = std::to_string(size) + unit;
  }
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string Cp437TextToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      AppendUtf8(out, Cp437ToUnicode(b));
    }
  }
  return out;
}

AllFilesList::AllFilesList(AllFilesOptions options) : o_(std::move(options)) {
  // A DOS date word packs the year above the month above the day, so comparing two words compares
  // their dates; files dated before this cutoff are left out.
  if (o_.new_days >= 0) cutoff_ = ToDosStamp(o_.now - int64_t{o_.new_days} * 86400).date;
  const uint16_t d = ToDosStamp(o_.now).date;
  char date[16];
  // Month from bits 5 to 8, day from bits 0 to 4, year as an offset from 1980 in the bits above,
  // printed as MM-DD-YYYY.
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", (d >> 5) & 15, d & 31, (d >> 9) + 1980);
  if (!o_.board.empty()) text_ += o_.board + kEol;
  if (o_.new_days >= 0) {
    text_ += "New files of the last " + Plural(o_.new_days, "day") + " as of " + date + kEol;
  } else {
    text_ += std::string("All files as of ") + date + kEol;
  }
  text_ += std::string(79, '=') + kEol;
}

void AllFilesList::AddArea(std::string_view name, const std::vector<std::string>& lines,
                           const std::vector<std::optional<DosEntry>>& found) {
  std::vector<std::string_view> views(lines.begin(), lines.end());
  std::string body;
  int64_t files = 0, bytes = 0;
  // found is indexed like lines, so found[b.first] is the entry of a block's first line. A skipped
  // block drops its continuation lines with it.
  for (const LineBlock& b : SplitBlocks(views, o_.multiline)) {
    const std::string_view line = views[b.first];
    const std::optional<DosEntry>& e = found[b.first];
    if (!e || !IsEntryLine(line)) continue;
    const std::string_view field = line.substr(0, 12);
    if (field.find_first_of("*?") != std::string_view::npos) continue;
    if (o_.new_days >= 0 && e->date < cutoff_) continue;
    ++files;
    bytes += e->size;
    body += Pad(field, 12);
    body += ' ';
    body += SizeColumn(e->size, kSizeWidth);
    body += ' ';
    body += DateTextOf(*e);
    body += ' ';
    // The description starts after the 12-column name field and one separator; trailing blanks are
    // removed.
    body += RTrim(line.size() > 13 ? line.substr(13) : std::string_view());
    body += kEol;
    for (size_t k = b.first + 1; k < b.first + b.count; ++k) {
      body += std::string(kDescColumn, ' ');
      body += Trim(views[k]);
      body += kEol;
    }
  }
  // With new_days set, an area without new files adds nothing, not even to the area count. Without
  // it, an empty area still gets its heading and a zero total.
  if (o_.new_days >= 0 && files == 0) return;
  ++areas_;
  files_ += files;
  bytes_ += bytes;
  text_ += kEol;
  text_ += name;
  text_ += kEol;
  text_ += std::string(name.size(), '-');
  text_ += kEol;
  text_ += body;
  text_ += std::string(name) + ": " + Plural(files, "file") + ", " + Plural(bytes, "byte") + kEol;
}

std::string AllFilesList::Finish() {
  text_ += kEol;
  text_ += std::string(79, '=') + kEol;
  text_ += "Total: " + Plural(areas_, "area") + ", " + Plural(files_, "file") + ", " +
           Plural(bytes_, "byte") + kEol;
  // The conversion comes last, so the column widths, all counted in CP437 bytes, are kept at one
  // character per byte.
  return o_.utf8 ? Cp437TextToUtf8(text_) : std::move(text_);
}

}  // namespace sk
