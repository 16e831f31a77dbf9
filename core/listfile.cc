#include "core/listfile.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/errors.h"
#include "platform/host_io.h"

namespace sk {
namespace {

// The journal is the bytes to put back, then this trailer. Without a whole, matching trailer
// the file is not a journal (cut short, or a temporary file of an older version).
constexpr char kMagic[8] = {'S', 'K', 'J', 'R', 'N', 'L', '0', '1'};
constexpr size_t kTrailer = 32;

uint64_t Fnv(std::string_view bytes, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

void Put64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

uint64_t Get64(std::string_view in) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(in[static_cast<size_t>(i)]);
  return v;
}

uint64_t Checksum(std::string_view payload, uint64_t at) {
  std::string head;
  Put64(head, at);
  Put64(head, payload.size());
  return Fnv(head, Fnv(payload));
}

// What a journal says: put `payload` back at offset `at` and end the list after it.
struct Undo {
  uint64_t at = 0;
  std::string payload;
};

std::optional<Undo> ParseJournal(const std::string& bytes) {
  if (bytes.size() < kTrailer) return std::nullopt;
  std::string_view t = std::string_view(bytes).substr(bytes.size() - kTrailer);
  if (std::memcmp(t.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  Undo u;
  u.at = Get64(t.substr(8));
  uint64_t len = Get64(t.substr(16));
  if (len != bytes.size() - kTrailer) return std::nullopt;
  u.payload = bytes.substr(0, len);
  if (Get64(t.substr(24)) != Checksum(u.payload, u.at)) return std::nullopt;
  return u;
}

off_t SizeOf(Sys& sys, int fd, const std::string& path) {
  struct stat st;
  if (sys.Fstat(fd, &st) != 0) host::Fail(sys, errno, path);
  return st.st_size;
}

std::string ReadRange(Sys& sys, int fd, off_t from, off_t to, const std::string& path) {
  std::string out;
  if (to <= from) return out;
  out.resize(static_cast<size_t>(to - from));
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n =
        sys.Pread(fd, out.data() + done, out.size() - done, from + static_cast<off_t>(done));
    if (n < 0) host::Fail(sys, errno, path);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return out;
}

// Bytes appended by others: text never holds NUL, so NULs are space our allocation added.
std::string WithoutNuls(std::string s) {
  std::erase(s, '\0');
  return s;
}

// Reserves room so that a full disk fails before anything is written. File systems that cannot
// reserve say so; the writes then report a full disk themselves.
void Reserve(Sys& sys, int fd, off_t at, size_t len, const std::string& path) {
  if (len == 0) return;
  if (sys.Fallocate(fd, at, static_cast<off_t>(len)) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS) {
    host::Fail(sys, errno, path);
  }
}

void Sync(Sys& sys, int fd, const std::string& path) {
  if (sys.Fsync(fd) != 0) host::Fail(sys, errno, path);
}

void Truncate(Sys& sys, int fd, off_t len, const std::string& path) {
  if (sys.Ftruncate(fd, len) != 0) host::Fail(sys, errno, path);
}

// Writes `bytes` back at `at`, cuts the list to `length` and syncs it: how a failed save or
// append undoes itself at once, and how a journal is put back.
void PutBack(Sys& sys, int fd, const std::string& path, std::string_view bytes, off_t at,
             off_t length) {
  host::WriteAll(sys, fd, bytes, path, at);
  Truncate(sys, fd, length, path);
  Sync(sys, fd, path);
}

// A complete, durable journal. The descriptor stays open (read-write) so that a journal whose
// name cannot be removed can still be made invalid.
class Journal {
 public:
  // A save's journal is made durable before the list is touched, so that even a power loss
  // finds the old contents; an append's only has to outlive a killed process, which the page
  // cache already gives (the appended block itself is synced).
  Journal(Sys& sys, std::string path, bool durable)
      : sys_(sys), path_(std::move(path)), durable_(durable) {}
  ~Journal() { Close(); }
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  void Write(uint64_t at, std::string_view payload) {
    int raw = sys_.Open(path_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (raw < 0 && errno == EEXIST) {
      // Left by a process that died after the list was put back, or not a journal at all: the
      // list is ours and whole now.
      sys_.Unlink(path_);
      raw = sys_.Open(path_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (raw < 0) host::Fail(sys_, errno, path_);
    fd_ = raw;
    created_ = true;
    std::string bytes(payload);
    bytes.append(kMagic, sizeof kMagic);
    Put64(bytes, at);
    Put64(bytes, payload.size());
    Put64(bytes, Checksum(payload, at));
    host::WriteAll(sys_, fd_, bytes, path_, 0);
    if (!durable_) return;
    Sync(sys_, fd_, path_);
    if (sys_.Close(fd_) != 0) {
      fd_ = -1;
      host::Fail(sys_, errno, path_);
    }
    fd_ = sys_.Open(path_, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    host::SyncDir(sys_, host::Parent(path_));
  }

  // Removes a journal that was never complete; errors do not matter then, the list is as it
  // was and no trailer can be valid.
  void Discard() {
    if (!created_) return;
    Close();
    sys_.Unlink(path_);
    created_ = false;
  }

  // The list is in its new state: the journal must never be put back from now on.
  void Finish() {
    if (!created_) return;
    if (sys_.Unlink(path_) != 0) {
      int err = errno;
      // A journal without its trailer is removed, never copied back.
      if (fd_ < 0 || sys_.Ftruncate(fd_, 0) != 0 || sys_.Fsync(fd_) != 0) {
        host::Fail(sys_, err, path_);
      }
      sys_.Unlink(path_);
    }
    created_ = false;
    Close();
    if (!durable_) return;
    // The list is already whole in its new state; a directory that cannot be synced changes
    // nothing the operator could act on.
    try {
      host::SyncDir(sys_, host::Parent(path_));
    } catch (const DosError&) {
    }
  }

 private:
  void Close() {
    if (fd_ >= 0) sys_.Close(fd_);
    fd_ = -1;
  }

  Sys& sys_;
  std::string path_;
  bool durable_;
  int fd_ = -1;
  bool created_ = false;
};

// Puts back what a journal beside the held list says, or removes a file there that is not a
// journal. True when the list was put back.
bool RecoverHeld(Sys& sys, int fd, const std::string& list) {
  const std::string jpath = JournalPath(list);
  host::Fd jfd(sys, sys.Open(jpath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!jfd.ok()) {
    if (errno == ENOENT) return false;
    // A link or anything else of that name is no journal of ours.
    if (errno != ELOOP && errno != EISDIR) host::Fail(sys, errno, jpath);
    if (errno == ELOOP && sys.Unlink(jpath) != 0) host::Fail(sys, errno, jpath);
    return false;
  }
  std::optional<Undo> undo = ParseJournal(host::ReadAll(sys, jfd.get(), jpath));
  jfd.Drop();
  if (undo) {
    PutBack(sys, fd, list, undo->payload, static_cast<off_t>(undo->at),
            static_cast<off_t>(undo->at + undo->payload.size()));
  }
  if (sys.Unlink(jpath) != 0) host::Fail(sys, errno, jpath);
  host::SyncDir(sys, host::Parent(jpath));
  return undo.has_value();
}

// BASE.BAK beside the list, in the letter case an existing one has.
std::string BackupPath(Sys& sys, const std::string& list) {
  std::string name = host::BaseName(list);
  std::string base = name.substr(0, name.find('.'));
  std::string want = host::Upper(base) + ".BAK";
  if (host::Upper(name) == want) want.back() = '1';
  std::string dir = host::Parent(list);
  return host::Join(dir, host::FindName(sys, dir, want).value_or(want));
}

}  // namespace

std::string_view LineEndOf(std::string_view text) {
  size_t eol = text.find_first_of("\r\n\x1A");
  if (eol != std::string_view::npos && text[eol] == '\n') return "\n";
  return "\r\n";
}

std::string JournalPath(const std::string& list) {
  std::string name = host::BaseName(list);
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  return host::Join(host::Parent(list), base + (ext == "$$$" ? ".$$1" : ".$$$"));
}

std::unique_ptr<ListFile> ListFile::Open(Sys& sys, const std::string& path, bool create) {
  int raw = sys.Open(path, O_RDWR | O_CLOEXEC);
  if (raw < 0 && errno == ENOENT) {
    struct stat st;
    if (sys.Lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
      throw DosError(70, path + ": a link that points nowhere");
    }
    errno = ENOENT;
    if (create) {
      raw = sys.Open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      // Created by someone else in between: theirs is the list.
      if (raw < 0 && errno == EEXIST) raw = sys.Open(path, O_RDWR | O_CLOEXEC);
    }
  }
  if (raw < 0 && errno == ELOOP) throw DosError(70, path + ": a link that cannot be followed");
  host::Fd fd(sys, raw);
  if (!fd.ok()) host::Fail(sys, errno, path);
  struct stat st;
  if (sys.Fstat(fd.get(), &st) != 0) host::Fail(sys, errno, path);
  if (!S_ISREG(st.st_mode)) throw DosError(75, path + ": not a file");
  // Root may open anything read-write; a file without write bits still counts as read-only.
  if ((st.st_mode & 0222) == 0) throw DosError(70, path + ": read-only");
  host::LockExclusive(sys, fd.get(), path);
  RecoverHeld(sys, fd.get(), path);
  return std::unique_ptr<ListFile>(
      new ListFile(sys, fd.Release(), path, static_cast<size_t>(st.st_size)));
}

ListFile::~ListFile() {
  Close();
}

void ListFile::Close() {
  // Closing the one descriptor ends the record lock.
  if (fd_ >= 0) sys_.Close(fd_);
  fd_ = -1;
}

std::string ListFile::Read() {
  // Open made sure it is a regular file.
  std::string bytes = host::ReadAll(sys_, fd_, path_, true, size_);
  size_ = bytes.size();
  return bytes;
}

int64_t ListFile::Size() {
  return SizeOf(sys_, fd_, path_);
}

std::string ListFile::Save(std::string_view loaded, std::string_view ours) {
  const std::string disk = Read();
  std::string out(ours);
  if (disk.size() > loaded.size() && std::string_view(disk).starts_with(loaded)) {
    out += std::string_view(disk).substr(loaded.size());
  } else if (disk != loaded && !disk.empty()) {
    host::ReplaceViaTemp(sys_, JournalPath(path_) + "B", BackupPath(sys_, path_), disk, nullptr);
  }

  Journal journal(sys_, JournalPath(path_), true);
  try {
    journal.Write(0, disk);
  } catch (const DosError&) {
    journal.Discard();
    throw;
  }

  // Everything from `known` on is what others appended while we worked; it follows ours, and
  // `theirs` keeps it for putting the old list back.
  off_t known = static_cast<off_t>(disk.size());
  std::string theirs;
  auto take_more = [&] {
    off_t size = SizeOf(sys_, fd_, path_);
    if (size <= known) return std::string();
    std::string more = WithoutNuls(ReadRange(sys_, fd_, known, size, path_));
    known = size;
    theirs += more;
    return more;
  };
  try {
    out += take_more();
    // Appends that land between a look at the size and the reservation sit inside the room we
    // reserved: take them in, and reserve again for them.
    for (;;) {
      Reserve(sys_, fd_, 0, out.size(), path_);
      std::string more = take_more();
      if (more.empty()) break;
      out += more;
    }
    host::WriteAll(sys_, fd_, out, path_, 0);
    if (known == static_cast<off_t>(out.size())) {
      // What arrived while we wrote already follows ours: no cut, so nothing can be cut off.
      out += take_more();
    } else {
      // Old bytes lie between ours and what arrived while we wrote: carry theirs behind ours
      // until nothing more comes, then cut the list there.
      for (;;) {
        std::string more = take_more();
        if (more.empty()) break;
        host::WriteAll(sys_, fd_, more, path_, static_cast<off_t>(out.size()));
        out += more;
      }
      Truncate(sys_, fd_, static_cast<off_t>(out.size()), path_);
    }
    Sync(sys_, fd_, path_);
  } catch (const DosError& e) {
    // Put the old list back now, with whatever others appended meanwhile.
    try {
      take_more();
      std::string back = disk + theirs;
      PutBack(sys_, fd_, path_, back, 0, static_cast<off_t>(back.size()));
      journal.Discard();
    } catch (const DosError&) {
      // The journal stays: the next open puts the old list back.
      throw DosError(e.code, std::string(e.what()) + "; the old list comes back at the next open");
    }
    throw;
  }
  journal.Finish();
  return out;
}

bool ListFile::DeleteIfUnchanged(std::string_view loaded) {
  std::string disk = Read();
  if (!disk.empty() && disk != loaded) return false;
  if (sys_.Unlink(path_) != 0) host::Fail(sys_, errno, path_);
  Close();
  return true;
}

void ListFile::Append(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined.append(line).push_back('\n');
  Append(std::string_view(joined));
}

void ListFile::Append(std::string_view lines) {
  if (lines.empty()) return;
  const std::string text = Read();
  const std::string_view eol = LineEndOf(text);
  // New lines go before a Ctrl-Z: our reader, and the board's, stop there.
  size_t at = text.find('\x1A');
  if (at == std::string::npos) at = text.size();
  std::string block;
  // Each "\n" becomes the list's line end; one more for a missing end before, one after.
  const size_t ends = static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n')) + 2;
  block.reserve(lines.size() + ends * eol.size() + text.size() - at);
  if (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') block += eol;
  for (size_t from = 0; from < lines.size();) {
    size_t end = lines.find('\n', from);
    if (end == std::string_view::npos) end = lines.size();
    block.append(lines.substr(from, end - from)).append(eol);
    from = end + 1;
  }
  const std::string_view tail = std::string_view(text).substr(at);
  block += tail;

  Journal journal(sys_, JournalPath(path_), false);
  try {
    journal.Write(at, tail);
  } catch (const DosError&) {
    journal.Discard();
    throw;
  }
  try {
    Reserve(sys_, fd_, static_cast<off_t>(at), block.size(), path_);
    host::WriteAll(sys_, fd_, block, path_, static_cast<off_t>(at));
    Sync(sys_, fd_, path_);
  } catch (const DosError& e) {
    try {
      PutBack(sys_, fd_, path_, tail, static_cast<off_t>(at), static_cast<off_t>(text.size()));
      journal.Discard();
    } catch (const DosError&) {
      throw DosError(e.code, std::string(e.what()) + "; the list is put back at the next open");
    }
    throw;
  }
  journal.Finish();
}

bool RecoverList(Sys& sys, const std::string& host_path) {
  host::Fd fd(sys, sys.Open(host_path, O_RDWR | O_CLOEXEC));
  if (!fd.ok()) {
    if (errno == ENOENT) return false;
    host::Fail(sys, errno, host_path);
  }
  host::LockExclusive(sys, fd.get(), host_path);
  return RecoverHeld(sys, fd.get(), host_path);
}

void AppendLines(Sys& sys, const std::string& host_path, const std::vector<std::string>& lines) {
  ListFile::Open(sys, host_path, true)->Append(lines);
}

}  // namespace sk
