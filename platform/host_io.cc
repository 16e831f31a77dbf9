/*
 * Wraps Sys calls on host paths into steps that either complete or throw DosError, with Fail
 * turning errno into a DOS code. Fd owns one descriptor so early exits still close it. ReadAll and
 * WriteAll loop over partial transfers. ReplaceViaTemp chains WriteAll, CopyOwnerAndMode, fsync, a
 * checked close, rename and SyncDir so a file's contents are replaced whole.
 */
#include "platform/host_io.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>

#include "platform/errors.h"

namespace sk::host {

void Fd::Drop() {
  if (fd_ >= 0) sys_.Close(fd_);
  fd_ = -1;
}

void Fd::CloseChecked(const std::string& path) {
  // fd_ is cleared before closing so that, when Fail throws, the destructor does not close the
  // number again, by then possibly reused.
  int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && sys_.Close(fd) != 0) Fail(sys_, errno, path);
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Only ASCII letters change; bytes of 128 and up are left as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  // An empty dir gives a name at the top: Join("", "A") is "/A".
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string Parent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // Parent("a") is ".", Parent("/a") is "/" and Parent("/x/y") is "/x".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Fail(Sys& sys, int err, const std::string& path) {
  if (err == EISDIR) throw DosError(75, path + ": is a directory");
  bool missing_dir = false;
  if (err == ENOENT) {
    struct stat st;
    // ENOENT is passed on as a missing directory when the parent is missing or is not a directory,
    // which the header says becomes 76.
    missing_dir = sys.Stat(Parent(path), &st) != 0 || !S_ISDIR(st.st_mode);
  }
  ThrowErrno(err, path, missing_dir);
}

std::optional<std::string> FindName(Sys& sys, const std::string& dir, std::string_view name,
                                    mode_t* mode) {
  struct stat st;
  if (mode) *mode = 0;
  if (name.empty()) return std::nullopt;
  std::string exact = Join(dir, name);
  if (sys.Lstat(exact, &st) == 0) {
    if (mode) *mode = st.st_mode;
    return std::string(name);
  }
  // Any lstat error other than ENOENT stops the search instead of falling back to a directory
  // scan.
  if (errno != ENOENT) Fail(sys, errno, exact);
  std::vector<std::string> names;
  if (sys.ReadDir(dir, &names) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    // A directory that cannot be read might hold the name in another case.
    Fail(sys, errno, dir);
  }
  std::string want = Upper(name);
  for (const std::string& n : names) {
    // For example, "files.bbs" with no exact match matches an entry "FILES.BBS", which is
    // returned; mode stays 0 for such a match.
    if (Upper(n) == want) return n;
  }
  return std::nullopt;
}

std::string ReadAll(Sys& sys, int fd, const std::string& path, bool regular, size_t expected) {
  std::string out;
  // The +1 lets a regular file of the expected size finish in one call: expected 100000 asks for
  // 100001, gets 100000, and stops because the read was short.
  size_t want = std::max<size_t>(65536, expected + 1);
  for (;;) {
    const size_t at = out.size();
    out.resize(at + want);
    ssize_t n = sys.Pread(fd, out.data() + at, want, static_cast<off_t>(at));
    if (n < 0) Fail(sys, errno, path);
    out.resize(at + static_cast<size_t>(n));
    // A regular file reads short only at its end: no further call is needed to learn that.
    if (n == 0 || (regular && static_cast<size_t>(n) < want)) return out;
    // Each further round asks for twice as much, capped at 16 MiB (1 << 24) per call.
    want = std::min<size_t>(want * 2, size_t{1} << 24);
  }
}

void WriteAll(Sys& sys, int fd, std::string_view bytes, const std::string& path, off_t at) {
  size_t done = 0;
  while (done < bytes.size()) {
    const char* p = bytes.data() + done;
    size_t left = bytes.size() - done;
    ssize_t n =
        at < 0 ? sys.Write(fd, p, left) : sys.Pwrite(fd, p, left, at + static_cast<off_t>(done));
    if (n < 0) Fail(sys, errno, path);
    // A write that stores nothing without an error means the device is full.
    if (n == 0) ThrowErrno(ENOSPC, path);
    done += static_cast<size_t>(n);
  }
}

void SyncDir(Sys& sys, const std::string& dir) {
  Fd fd(sys, sys.Open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.ok()) Fail(sys, errno, dir);
  // Some file systems cannot sync a directory and say so with EINVAL: nothing to wait for.
  if (sys.Fsync(fd.get()) != 0 && errno != EINVAL) Fail(sys, errno, dir);
}

void RenameNoReplace(Sys& sys, const std::string& from, const std::string& to) {
  if (sys.RenameNoReplace(from, to) == 0) return;
  // EINVAL is taken as the file system lacking the no-replace rename; any other error is thrown.
  if (errno != EINVAL) Fail(sys, errno, to);
  struct stat st;
  // The result is 58 whenever `to` exists, even as a dangling symlink, since lstat does not follow
  // it.
  if (sys.Lstat(to, &st) == 0) throw DosError(58, to + ": already exists");
  if (sys.Rename(from, to) != 0) Fail(sys, errno, to);
}

void LockExclusive(Sys& sys, int fd, const std::string& path) {
  // The OFD lock comes first and is kept; the flock that follows only probes whether another
  // program holds one.
  if (sys.OfdLock(fd, F_WRLCK) != 0) {
    int err = errno;
    if (err == EAGAIN || err == EACCES) throw DosError(70, path + ": locked by another program");
    Fail(sys, err, path);
  }
  if (sys.Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK) throw DosError(70, path + ": locked by another program");
    Fail(sys, err, path);
  }
  // Held for the session, a flock would freeze programs that wait for one around every read.
  if (sys.Flock(fd, LOCK_UN) != 0) Fail(sys, errno, path);
}

void CopyOwnerAndMode(Sys& sys, int fd, const struct stat& like, const std::string& path) {
  // Only root may give a file away; a user keeps at least the group when a member of it.
  if (sys.Fchown(fd, like.st_uid, like.st_gid) != 0) {
    // The group-only attempt's result is ignored, so the file may keep the creator's owner and
    // group.
    sys.Fchown(fd, static_cast<uid_t>(-1), like.st_gid);
  }
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits of
  // st_mode.
  if (sys.Fchmod(fd, like.st_mode & 07777) != 0) Fail(sys, errno, path);
}

void ReplaceViaTemp(Sys& sys, const std::string& temp, const std::string& target,
                    std::string_view bytes, const struct stat* like) {
  // A leftover temp from an earlier run is removed so O_EXCL can create it; the result is ignored,
  // since usually there is none.
  sys.Unlink(temp);
  Fd fd(sys, sys.Open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.ok()) Fail(sys, errno, temp);
  try {
    WriteAll(sys, fd.get(), bytes, temp);
    if (like) CopyOwnerAndMode(sys, fd.get(), *like, temp);
    // The data must reach the disk before the rename, or a crash could leave target under its name
    // without the new contents.
    if (sys.Fsync(fd.get()) != 0) Fail(sys, errno, temp);
    fd.CloseChecked(temp);
    if (sys.Rename(temp, target) != 0) Fail(sys, errno, target);
  } catch (const DosError&) {
    // Drop does nothing when CloseChecked already cleared the descriptor. The temp is then removed
    // and the error rethrown, with target unchanged.
    fd.Drop();
    sys.Unlink(temp);
    throw;
  }
  // The directory sync makes the rename itself durable. It runs outside the try, so a failure here
  // throws without removing anything.
  SyncDir(sys, Parent(target));
}

}  // namespace sk::host
