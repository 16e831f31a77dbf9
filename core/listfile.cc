#include "core/listfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/listmerge.h"
#include "platform/errors.h"
#include "platform/host_io.h"

namespace sk {
namespace {

// A journal is the bytes to put back, then the bytes of an append's own block, then a trailer.
// Without a whole, matching trailer the file is not a journal (cut short, or a temporary file
// of an older version). The first version's trailer lacks the keep offset and the block.
constexpr char kMagic1[8] = {'S', 'K', 'J', 'R', 'N', 'L', '0', '1'};
constexpr char kMagic2[8] = {'S', 'K', 'J', 'R', 'N', 'L', '0', '2'};
constexpr size_t kTrailer1 = 32;
constexpr size_t kTrailer2 = 56;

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

// What a journal says: put `payload` back at offset `at`; the bytes from `keep` on were
// appended by others after the journal was made, except for `block` (an append's own bytes,
// found there whole or cut short), and follow the payload. NULs among them are room a save
// reserved.
struct Undo {
  bool save = true;
  uint64_t at = 0;
  std::string payload;
  uint64_t keep = 0;
  std::string block;
  bool cut = false;  // first version: the list ends after the payload
};

uint64_t Checksum(const Undo& u) {
  std::string head;
  Put64(head, u.at);
  Put64(head, u.payload.size());
  if (u.cut) return Fnv(head, Fnv(u.payload));
  Put64(head, u.keep);
  Put64(head, u.block.size());
  Put64(head, u.save ? 0 : 1);
  return Fnv(head, Fnv(u.block, Fnv(u.payload)));
}

std::string Encode(const Undo& u) {
  std::string bytes = u.payload + u.block;
  bytes.append(kMagic2, sizeof kMagic2);
  Put64(bytes, u.at);
  Put64(bytes, u.payload.size());
  Put64(bytes, u.keep);
  Put64(bytes, u.block.size());
  Put64(bytes, u.save ? 0 : 1);
  Put64(bytes, Checksum(u));
  return bytes;
}

std::optional<Undo> ParseJournal(const std::string& bytes) {
  Undo u;
  if (bytes.size() >= kTrailer2 &&
      std::memcmp(bytes.data() + bytes.size() - kTrailer2, kMagic2, sizeof kMagic2) == 0) {
    std::string_view t = std::string_view(bytes).substr(bytes.size() - kTrailer2);
    u.at = Get64(t.substr(8));
    uint64_t len = Get64(t.substr(16));
    u.keep = Get64(t.substr(24));
    uint64_t block = Get64(t.substr(32));
    u.save = Get64(t.substr(40)) == 0;
    if (len > bytes.size() || block != bytes.size() - kTrailer2 - len) return std::nullopt;
    u.payload = bytes.substr(0, len);
    u.block = bytes.substr(len, block);
    if (Get64(t.substr(48)) != Checksum(u)) return std::nullopt;
    return u;
  }
  if (bytes.size() < kTrailer1) return std::nullopt;
  std::string_view t = std::string_view(bytes).substr(bytes.size() - kTrailer1);
  if (std::memcmp(t.data(), kMagic1, sizeof kMagic1) != 0) return std::nullopt;
  u.cut = true;
  u.at = Get64(t.substr(8));
  u.save = u.at == 0;
  uint64_t len = Get64(t.substr(16));
  if (len != bytes.size() - kTrailer1) return std::nullopt;
  u.payload = bytes.substr(0, len);
  u.keep = u.at + len;
  if (Get64(t.substr(24)) != Checksum(u)) return std::nullopt;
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

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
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

// Puts back what `u` says into the held list: the bytes before `at` stay, the payload follows,
// then what others appended from `keep` on (an append's own block taken out). How a failed
// save or append undoes itself at once, and how a journal is put back.
Recovery PutBack(Sys& sys, int fd, const std::string& path, const Undo& u) {
  Recovery r;
  r.put_back = true;
  r.of_save = u.save;
  r.restored = u.payload.size();
  const off_t at = static_cast<off_t>(u.at);
  if (u.cut) {
    host::WriteAll(sys, fd, u.payload, path, at);
    Truncate(sys, fd, at + static_cast<off_t>(u.payload.size()), path);
    Sync(sys, fd, path);
    return r;
  }
  const off_t size = SizeOf(sys, fd, path);
  std::string later = ReadRange(sys, fd, static_cast<off_t>(u.keep), size, path);
  if (!u.block.empty() && !later.empty()) {
    // Our block lies after whatever others appended before it: whole, or cut short where the
    // process died (others' bytes may follow it then).
    size_t best_at = std::string::npos, best_len = 0;
    for (size_t p = later.find(u.block[0]); p != std::string::npos;
         p = later.find(u.block[0], p + 1)) {
      size_t n = 0;
      while (n < u.block.size() && p + n < later.size() && later[p + n] == u.block[n]) ++n;
      if (n > best_len) best_at = p, best_len = n;
      if (n == u.block.size() || p + n == later.size()) {
        best_at = p, best_len = n;
        break;
      }
    }
    if (best_at != std::string::npos) later.erase(best_at, best_len);
  }
  later = WithoutNuls(std::move(later));
  r.kept = later.size();
  std::string back = u.payload + later;
  host::WriteAll(sys, fd, back, path, at);
  Truncate(sys, fd, at + static_cast<off_t>(back.size()), path);
  Sync(sys, fd, path);
  return r;
}

// A complete journal beside the list. The descriptor stays open (read-write) so that a journal
// whose name cannot be removed can still be made invalid.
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

  const Undo& undo() const { return undo_; }

  void Write(const Undo& undo) {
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
    host::WriteAll(sys_, fd_, Encode(undo), path_, 0);
    undo_ = undo;
    if (!durable_) return;
    Sync(sys_, fd_, path_);
    if (sys_.Close(fd_) != 0) {
      fd_ = -1;
      host::Fail(sys_, errno, path_);
    }
    fd_ = sys_.Open(path_, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    host::SyncDir(sys_, host::Parent(path_));
  }

  // Puts a new journal in place of the complete one at once: at every instant one of them is
  // there whole.
  void Replace(const Undo& undo) {
    const std::string temp = path_ + "N";
    sys_.Unlink(temp);
    host::Fd fd(sys_, sys_.Open(temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.ok()) host::Fail(sys_, errno, temp);
    try {
      host::WriteAll(sys_, fd.get(), Encode(undo), temp, 0);
      if (durable_) Sync(sys_, fd.get(), temp);
      if (sys_.Rename(temp, path_) != 0) host::Fail(sys_, errno, path_);
    } catch (const DosError&) {
      sys_.Unlink(temp);
      throw;
    }
    Close();
    fd_ = fd.Release();
    undo_ = undo;
    if (durable_) host::SyncDir(sys_, host::Parent(path_));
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
  Undo undo_;
};

// Puts back what the journal `jpath` beside the held list says, or removes a file there that
// is not a journal.
Recovery RecoverHeld(Sys& sys, int fd, const std::string& list, const std::string& jpath) {
  // A replacement journal that never took the journal's place.
  struct stat st;
  if (sys.Lstat(jpath + "N", &st) == 0) sys.Unlink(jpath + "N");
  host::Fd jfd(sys, sys.Open(jpath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!jfd.ok()) {
    if (errno == ENOENT) return {};
    // A link or anything else of that name is no journal of ours.
    if (errno != ELOOP && errno != EISDIR) host::Fail(sys, errno, jpath);
    if (errno == ELOOP && sys.Unlink(jpath) != 0) host::Fail(sys, errno, jpath);
    return {};
  }
  std::optional<Undo> undo = ParseJournal(host::ReadAll(sys, jfd.get(), jpath));
  jfd.Drop();
  Recovery r;
  if (undo) r = PutBack(sys, fd, list, *undo);
  if (sys.Unlink(jpath) != 0) host::Fail(sys, errno, jpath);
  host::SyncDir(sys, host::Parent(jpath));
  return r;
}

// The journal's place: beside the file the list's path resolves to.
std::string JournalOf(Sys& sys, const std::string& list) {
  std::string real;
  if (sys.RealPath(list, &real) != 0) real = list;
  return JournalPath(real);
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

std::string Recovery::Line(std::string_view name) const {
  std::string line = "Recovered " + std::string(name) + ": ";
  if (of_save) {
    line +=
        "put back the list as before an interrupted save (" + std::to_string(restored) + " bytes)";
  } else {
    line += "took back an interrupted append";
  }
  return line + ", kept " + std::to_string(kept) + " bytes appended since";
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
  std::string journal = JournalOf(sys, path);
  Recovery recovered = RecoverHeld(sys, fd.get(), path, journal);
  if (recovered.put_back && sys.Fstat(fd.get(), &st) != 0) host::Fail(sys, errno, path);
  std::unique_ptr<ListFile> list(new ListFile(sys, fd.Release(), path, std::move(journal), st));
  list->recovered_ = recovered;
  return list;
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

std::string ListFile::ReadSettled() {
  std::string bytes = Read();
  // The kernel shows an append that crosses a page boundary a page at a time; the rest follows
  // within microseconds. A list that really ends without a line end costs a few waits.
  for (int tries = 0; tries < 5 && !bytes.empty() && !IsLineEnd(bytes.back()) &&
                      bytes.find('\x1A') == std::string::npos;
       ++tries) {
    usleep(200);
    std::string again = Read();
    if (again == bytes) break;
    bytes = std::move(again);
  }
  return bytes;
}

int64_t ListFile::Size() {
  return SizeOf(sys_, fd_, path_);
}

bool ListFile::FollowPath() {
  struct stat st;
  if (sys_.Stat(path_, &st) == 0) {
    if (st.st_dev == dev_ && st.st_ino == ino_) return true;
  } else if (errno != ENOENT) {
    host::Fail(sys_, errno, path_);
  }
  // Renamed over, or removed: the list is the file the path names now (a new one when none).
  std::unique_ptr<ListFile> now = Open(sys_, path_, true);
  std::swap(fd_, now->fd_);
  journal_ = now->journal_;
  size_ = now->size_;
  dev_ = now->dev_;
  ino_ = now->ino_;
  // `now` closes the file we held, which nobody can reach by its name any more.
  return false;
}

int ListFile::OpenForAppend() {
  int fd = sys_.Open(path_, O_WRONLY | O_APPEND | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && sys_.Fstat(fd, &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) return fd;
  if (fd >= 0) sys_.Close(fd);
  // Renamed over since we looked: the held file by its descriptor.
  return sys_.Open("/proc/self/fd/" + std::to_string(fd_), O_WRONLY | O_APPEND | O_CLOEXEC);
}

std::string ListFile::Save(std::string_view loaded, std::string_view ours, bool multiline) {
  merged_ = false;
  const bool same_file = FollowPath();
  const std::string disk = ReadSettled();
  std::string out(ours);
  if (same_file && std::string_view(disk).starts_with(loaded)) {
    out += std::string_view(disk).substr(loaded.size());
  } else {
    // Another program rewrote the list or put a new one in its place. A list found empty is
    // taken as one caught halfway through its rewrite: nothing of ours goes for it.
    if (!disk.empty()) out = MergeLists(loaded, ours, disk, multiline);
    // A copy renamed over ours unchanged changed nothing the operator needs to hear of.
    merged_ = disk != loaded;
  }

  // Below `journal.undo().keep` the list holds only the payload, NULs we reserved and, once
  // written, ours; everything from there on is what others appended.
  Journal journal(sys_, journal_, true);
  Undo undo;
  undo.payload = disk;
  undo.keep = disk.size();
  try {
    journal.Write(undo);
  } catch (const DosError&) {
    journal.Discard();
    throw;
  }

  off_t known = static_cast<off_t>(disk.size());
  // What others appended from `known` on; `undo` takes it in, to be put back with the list.
  auto take_more = [&] {
    off_t size = SizeOf(sys_, fd_, path_);
    if (size <= known) return std::string();
    std::string more = WithoutNuls(ReadRange(sys_, fd_, known, size, path_));
    known = size;
    undo.payload += more;
    return more;
  };
  // The journal covers all that lies below `known`.
  auto journal_known = [&] {
    undo.keep = static_cast<uint64_t>(known);
    if (journal.undo().keep != undo.keep || journal.undo().payload.size() != undo.payload.size())
      journal.Replace(undo);
  };
  try {
    // Appends that land between a look at the size and the reservation sit inside the room we
    // reserved: take them in, and reserve again for them.
    for (;;) {
      Reserve(sys_, fd_, 0, out.size(), path_);
      std::string more = take_more();
      if (more.empty()) break;
      out += more;
    }
    // Where the file system reserves nothing, ours still reaches that far.
    known = std::max(known, static_cast<off_t>(out.size()));
    journal_known();
    host::WriteAll(sys_, fd_, out, path_, 0);
    if (known == static_cast<off_t>(out.size())) {
      // What arrived while we wrote already follows ours: no cut, so nothing can be cut off.
      out += take_more();
    } else {
      // Old bytes lie between ours and what arrived while we wrote: carry theirs behind ours
      // until nothing more comes, then cut the list there. A copy that would reach past what
      // the journal covers waits until the journal covers it. The syncs before the cut take a
      // while: what arrives meanwhile is carried too, and the cut follows the last look at once.
      for (bool carried = true; carried;) {
        carried = false;
        for (;;) {
          std::string more = take_more();
          if (more.empty()) break;
          if (out.size() + more.size() > journal.undo().keep) journal_known();
          host::WriteAll(sys_, fd_, more, path_, static_cast<off_t>(out.size()));
          out += more;
          carried = true;
        }
        // After the cut others append below what the journal covers: the old bytes there
        // become NULs first, and the journal covers from the cut on, so that a kill at any
        // instant puts back only what others appended.
        if (known > static_cast<off_t>(out.size()) && journal.undo().keep != out.size()) {
          host::WriteAll(sys_, fd_, std::string(static_cast<size_t>(known) - out.size(), '\0'),
                         path_, static_cast<off_t>(out.size()));
          Sync(sys_, fd_, path_);
          undo.keep = out.size();
          journal.Replace(undo);
          carried = true;
        }
      }
      Truncate(sys_, fd_, static_cast<off_t>(out.size()), path_);
    }
    Sync(sys_, fd_, path_);
  } catch (const DosError& e) {
    // Put the old list back now, with whatever others appended meanwhile.
    try {
      PutBack(sys_, fd_, path_, journal.undo());
      journal.Discard();
    } catch (const DosError&) {
      // The journal stays: the next open puts the old list back.
      throw DosError(e.code, std::string(e.what()) + "; the old list comes back at the next open");
    }
    throw;
  }
  journal.Finish();
  size_ = out.size();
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
  FollowPath();
  const std::string text = ReadSettled();
  const std::string_view eol = LineEndOf(text);
  // New lines go before a Ctrl-Z: our reader, and the board's, stop there.
  size_t at = text.find('\x1A');
  if (at == std::string::npos) at = text.size();
  const std::string_view tail = std::string_view(text).substr(at);
  std::string block;
  // Each "\n" becomes the list's line end; one more for a missing end before.
  const size_t ends = static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n')) + 1;
  block.reserve(lines.size() + ends * eol.size() + tail.size());
  if (at > 0 && !IsLineEnd(text[at - 1])) block += eol;
  for (size_t from = 0; from < lines.size();) {
    size_t end = lines.find('\n', from);
    if (end == std::string_view::npos) end = lines.size();
    block.append(lines.substr(from, end - from)).append(eol);
    from = end + 1;
  }
  // From `at` on the list becomes block and tail. The part beyond the old end goes where the
  // kernel appends; then the head, over the tail we read, makes it whole. Until then a reader
  // stops at the Ctrl-Z, as before.
  const std::string whole = block + std::string(tail);
  const std::string head = whole.substr(0, tail.size());
  const std::string fresh = whole.substr(tail.size());

  Journal journal(sys_, journal_, false);
  Undo undo;
  undo.save = false;
  undo.at = at;
  undo.payload = std::string(tail);
  undo.keep = text.size();
  undo.block = fresh;
  try {
    journal.Write(undo);
  } catch (const DosError&) {
    journal.Discard();
    throw;
  }
  const off_t old_end = static_cast<off_t>(text.size());
  host::Fd afd(sys_, OpenForAppend());
  if (!afd.ok()) {
    int err = errno;
    journal.Discard();
    host::Fail(sys_, err, path_);
  }
  // Where each piece of ours landed: a short write goes on where the kernel appends next.
  struct Piece {
    off_t at;
    size_t len;
  };
  std::vector<Piece> pieces;
  size_t n = 0;    // bytes of ours written
  off_t end = -1;  // the end of the last piece; -1 when unknown
  try {
    while (n < fresh.size()) {
      ssize_t w = sys_.Write(afd.get(), fresh.data() + n, fresh.size() - n);
      if (w <= 0) host::Fail(sys_, w == 0 ? ENOSPC : errno, path_);
      n += static_cast<size_t>(w);
      end = -1;
      end = sys_.Seek(afd.get(), 0, SEEK_CUR);
      if (end < 0) host::Fail(sys_, errno, path_);
      pieces.push_back({end - w, static_cast<size_t>(w)});
    }
    if (pieces.size() == 1 && pieces[0].at == old_end) {
      if (!head.empty()) host::WriteAll(sys_, fd_, head, path_, static_cast<off_t>(at));
    } else {
      // Others appended between our look and our write, or between pieces of it: their bytes
      // lie among ours. The region becomes block, tail, theirs, so that our first line follows
      // the text and theirs stays whole at the end (a line they are still writing goes on
      // there).
      std::string theirs;
      off_t from = old_end;
      for (const Piece& p : pieces) {
        theirs += ReadRange(sys_, fd_, from, p.at, path_);
        from = p.at + static_cast<off_t>(p.len);
      }
      const bool in_order = pieces.size() == 1 && tail.empty() &&
                            block.compare(0, eol.size(), eol) != 0 && IsLineEnd(theirs.back());
      if (!in_order) {
        Undo moved = undo;
        moved.payload += theirs;
        moved.keep = static_cast<uint64_t>(end);
        moved.block.clear();
        journal.Replace(moved);
        host::WriteAll(sys_, fd_, whole + theirs, path_, static_cast<off_t>(at));
      }
    }
    Sync(sys_, fd_, path_);
  } catch (const DosError& e) {
    if (n == 0) {
      // Nothing of ours is in the list.
      journal.Discard();
      throw;
    }
    // Our own bytes go again, only where nothing follows them; else the next open, which finds
    // them by the journal, takes them out.
    try {
      // Where our bytes landed is unknown when the position could not be asked: the journal
      // finds them.
      if (end >= 0 && SizeOf(sys_, fd_, path_) != end) throw DosError(e.code, e.what());
      PutBack(sys_, fd_, path_, journal.undo());
      journal.Discard();
    } catch (const DosError&) {
      throw DosError(e.code, std::string(e.what()) + "; the list is put back at the next open");
    }
    throw;
  }
  journal.Finish();
}

Recovery RecoverList(Sys& sys, const std::string& host_path) {
  host::Fd fd(sys, sys.Open(host_path, O_RDWR | O_CLOEXEC));
  if (!fd.ok()) {
    if (errno == ENOENT) return {};
    host::Fail(sys, errno, host_path);
  }
  host::LockExclusive(sys, fd.get(), host_path);
  return RecoverHeld(sys, fd.get(), host_path, JournalOf(sys, host_path));
}

void AppendLines(Sys& sys, const std::string& host_path, const std::vector<std::string>& lines) {
  ListFile::Open(sys, host_path, true)->Append(lines);
}

}  // namespace sk
