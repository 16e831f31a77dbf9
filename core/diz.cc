#include "core/diz.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/textlines.h"
#include "platform/sys.h"

namespace sk {

namespace {

std::string_view TrimTrailing(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The archive read through Sys, so that every byte comes from one open regular file.
struct Source {
  Sys& sys;
  int fd = -1;
  int64_t size = 0;
  int64_t pos = 0;
  std::vector<char> buffer = std::vector<char>(64 * 1024);
};

la_ssize_t ReadCallback(archive* a, void* data, const void** out) {
  auto* s = static_cast<Source*>(data);
  ssize_t n = s->sys.Pread(s->fd, s->buffer.data(), s->buffer.size(), static_cast<off_t>(s->pos));
  if (n < 0) {
    archive_set_error(a, errno, "read failed");
    return ARCHIVE_FATAL;
  }
  s->pos += n;
  *out = s->buffer.data();
  return n;
}

la_int64_t SkipCallback(archive*, void* data, la_int64_t request) {
  auto* s = static_cast<Source*>(data);
  la_int64_t room = s->size > s->pos ? s->size - s->pos : 0;
  la_int64_t skipped = request < room ? request : room;
  s->pos += skipped;
  return skipped;
}

la_int64_t SeekCallback(archive*, void* data, la_int64_t offset, int whence) {
  auto* s = static_cast<Source*>(data);
  la_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : s->size;
  if (base + offset < 0) return ARCHIVE_FATAL;
  s->pos = base + offset;
  return s->pos;
}

enum class Member { kOther, kDiz, kSdi };

// Top level only: a leading "./" (as tar writes it) is no directory.
Member Classify(const char* path) {
  if (!path) return Member::kOther;
  std::string_view p(path);
  while (p.substr(0, 2) == "./") p.remove_prefix(2);
  auto is = [&](std::string_view want) {
    if (p.size() != want.size()) return false;
    for (size_t i = 0; i < p.size(); ++i) {
      char c = p[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != want[i]) return false;
    }
    return true;
  };
  if (is("FILE_ID.DIZ")) return Member::kDiz;
  if (is("DESC.SDI")) return Member::kSdi;
  return Member::kOther;
}

// The first kDizReadLimit bytes of the current member; false when they cannot be read.
bool ReadMember(archive* a, std::string& out) {
  out.assign(kDizReadLimit, '\0');
  size_t got = 0;
  while (got < kDizReadLimit) {
    la_ssize_t n = archive_read_data(a, out.data() + got, kDizReadLimit - got);
    if (n < 0) return false;  // damaged, bad CRC, or a password needed
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return true;
}

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

// The raw text of the description member; false when there is none to be had.
bool DescriptionText(Source& src, std::string& text) {
  std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
  if (!a) return false;
  // Not every format libarchive knows: mtree is a text manifest of host files, not an archive,
  // and raw or empty would take any file for one. The filters are the ones built
  // into the library, never an outside decompressor started on an upload. Zip is read through
  // its central directory, as unzip reads it: a zip without one was cut short.
  for (auto support :
       {archive_read_support_format_7zip,         archive_read_support_format_ar,
        archive_read_support_format_cab,          archive_read_support_format_cpio,
        archive_read_support_format_iso9660,      archive_read_support_format_lha,
        archive_read_support_format_rar,          archive_read_support_format_rar5,
        archive_read_support_format_tar,          archive_read_support_format_xar,
        archive_read_support_format_zip_seekable, archive_read_support_filter_bzip2,
        archive_read_support_filter_compress,     archive_read_support_filter_gzip,
        archive_read_support_filter_lz4,          archive_read_support_filter_lzip,
        archive_read_support_filter_lzma,         archive_read_support_filter_uu,
        archive_read_support_filter_xz,           archive_read_support_filter_zstd}) {
    support(a.get());  // a format this libarchive lacks is simply not read
  }
  archive_read_set_callback_data(a.get(), &src);
  archive_read_set_read_callback(a.get(), ReadCallback);
  archive_read_set_skip_callback(a.get(), SkipCallback);
  archive_read_set_seek_callback(a.get(), SeekCallback);
  if (archive_read_open1(a.get()) != ARCHIVE_OK) return false;

  // Every header is read, also after the description: an archive cut short or with a member
  // encrypted is damaged or encrypted as a whole.
  std::string diz, sdi;
  bool have_diz = false, have_sdi = false;
  for (;;) {
    archive_entry* entry = nullptr;
    int r = archive_read_next_header(a.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN) return false;
    if (archive_entry_is_encrypted(entry)) return false;
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    Member kind = Classify(archive_entry_pathname(entry));
    bool wanted = (kind == Member::kDiz && !have_diz) || (kind == Member::kSdi && !have_sdi);
    if (!wanted) continue;
    std::string& bytes = kind == Member::kDiz ? diz : sdi;
    if (!ReadMember(a.get(), bytes)) return false;
    (kind == Member::kDiz ? have_diz : have_sdi) = true;
  }
  if (!have_diz && !have_sdi) return false;
  text = std::move(have_diz ? diz : sdi);
  return true;
}

}  // namespace

std::vector<std::string> DescriptionLines(std::string_view text, int record_len) {
  const size_t room = record_len > static_cast<int>(kAppendedIndent)
                          ? static_cast<size_t>(record_len) - kAppendedIndent
                          : 0;
  std::vector<std::string> lines;
  std::string clean;
  for (const std::string& raw : SplitLines(std::string(text))) {
    if (lines.size() == kDizMaxLines) break;
    // No control byte reaches a list: the board software and every terminal would act on it.
    clean.clear();
    for (char c : raw) {
      if (c == '\t') {
        clean += ' ';
      } else if (static_cast<unsigned char>(c) >= 32 && c != 127) {
        clean += c;
      }
    }
    std::string_view line = TrimTrailing(clean);
    line = TrimTrailing(line.substr(0, room));
    if (line.empty()) continue;
    lines.push_back(lines.empty() ? std::string(line)
                                  : std::string(kAppendedIndent, ' ') + std::string(line));
  }
  return lines;
}

std::vector<std::string> ArchiveDescription(Sys& sys, const std::string& host_path,
                                            int record_len) {
  Source src{sys};
  // Non-blocking, so that a FIFO put in an upload's place cannot hang the program.
  src.fd = sys.Open(host_path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (src.fd < 0) return {};
  struct stat st {};
  std::string text;
  bool found = false;
  if (sys.Fstat(src.fd, &st) == 0 && S_ISREG(st.st_mode)) {
    src.size = st.st_size;
    found = DescriptionText(src, text);
  }
  sys.Close(src.fd);
  return found ? DescriptionLines(text, record_len) : std::vector<std::string>{};
}

std::vector<std::string> ArchiveDescription(const std::string& host_path, int record_len) {
  RealSys sys;
  return ArchiveDescription(sys, host_path, record_len);
}

std::vector<std::string> NewFileDescription(Sys& sys, const std::string& host_path, bool use_diz,
                                            std::string_view default_text, int record_len) {
  if (use_diz && !host_path.empty()) {
    std::vector<std::string> lines = ArchiveDescription(sys, host_path, record_len);
    if (!lines.empty()) return lines;
  }
  if (default_text.empty()) return {};
  return {std::string(default_text)};
}

std::vector<std::string> NewFileDescription(const std::string& host_path, bool use_diz,
                                            std::string_view default_text, int record_len) {
  RealSys sys;
  return NewFileDescription(sys, host_path, use_diz, default_text, record_len);
}

std::vector<std::string> UnlistedLines(std::string_view name,
                                       const std::vector<std::string>& description) {
  std::string first(name);
  if (first.size() < 12) first.resize(12, ' ');
  first += " [00] ";
  if (!description.empty()) first += description[0];
  std::vector<std::string> lines{std::move(first)};
  for (size_t i = 1; i < description.size(); ++i) lines.push_back(description[i]);
  return lines;
}

}  // namespace sk
