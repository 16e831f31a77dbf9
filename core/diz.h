// Descriptions of new files: the FILE_ID.DIZ (or DESC.SDI) an uploaded archive carries, and the
// list lines appended for a file.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

class Sys;

// Bytes read from a description member; the rest of a longer one is ignored.
constexpr size_t kDizReadLimit = 64 * 1024;
// Lines a description may take in a list, the first included.
constexpr size_t kDizMaxLines = 20;
// Width of the name and counter that open an appended line ("NAME.EXT     [00] "): the
// description and its continuation lines start after it.
constexpr size_t kAppendedIndent = 18;

// A description text as list lines: its first non-empty line as it stands, then each further
// non-empty line indented by kAppendedIndent blanks. Trailing blanks and tabs are dropped and
// so are empty lines (one would end the description's block for the board software). Each line
// is cut so that its list line (the first behind name and counter) fits in record_len
// characters; at most kDizMaxLines lines. A tab becomes a blank and other control bytes
// (below 32, and 127) are dropped; the rest is kept as it is (CP437). CR LF, CR or LF end a
// line and Ctrl-Z ends the text. Empty when there is nothing but blanks.
std::vector<std::string> DescriptionLines(std::string_view text, int record_len);

// The description an archive carries: a regular member named FILE_ID.DIZ at its top level, or
// else DESC.SDI, in any letter case, as DescriptionLines gives it. Whatever libarchive reads
// (zip, lha/lzh, rar, 7z, cab, tar and cpio with their compressions...; not arj), read in memory
// through `sys`. Empty when the file is not a regular file, not an archive, damaged or
// encrypted, or holds no such member.
std::vector<std::string> ArchiveDescription(Sys& sys, const std::string& host_path, int record_len);
// The same on the host's own file calls.
std::vector<std::string> ArchiveDescription(const std::string& host_path, int record_len);

// What describes a new file when the default description is wanted: the archive's own
// description when use_diz and it has one, else default_text as one line (nothing when empty).
std::vector<std::string> NewFileDescription(Sys& sys, const std::string& host_path, bool use_diz,
                                            std::string_view default_text, int record_len);
std::vector<std::string> NewFileDescription(const std::string& host_path, bool use_diz,
                                            std::string_view default_text, int record_len);

// The lines appended to a list for a new file, without line ends: the name padded to 12,
// " [00] " and the first description line, then the further lines as they are. Without a
// description the one line ends with the blank after the counter.
std::vector<std::string> UnlistedLines(std::string_view name,
                                       const std::vector<std::string>& description);

}  // namespace sk
