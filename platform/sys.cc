/*
 * Implements Sys over the host's POSIX calls: each RealSys method makes one call and passes back
 * its result, with -1 and errno on failure. Calls that may block (open, read, pread, write,
 * pwrite, fsync, flock, ftruncate, and posix_fallocate through its own loop) are repeated when a
 * signal interrupts them, while path operations, close and lseek return EINTR as they get it.
 * SysOpName turns a SysOp into a short name for messages. Sys::ScanDir works for any Sys through
 * ReadDir, and RealSys replaces it with a walk over readdir that never holds the whole list.
 */
#include "platform/sys.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>

namespace sk {
namespace {

// A signal handler only sets a flag, so an interrupted call is simply repeated.
template <typename F>
auto Retry(F f) {
  // The lambda is called again until it gives anything other than -1 with EINTR; any other result,
  // including -1 with EAGAIN, goes back as is, in the call's own type (int or ssize_t).
  for (;;) {
    auto r = f();
    if (r != -1 || errno != EINTR) return r;
  }
}

}  // namespace

const char* SysOpName(SysOp op) {
  static constexpr const char* kNames[] = {
      "open",    "read",    "pread",     "write",     "pwrite",    "fsync",
      "close",   "rename",  "renameat2", "unlink",    "mkdir",     "rmdir",
      "stat",    "lstat",   "fstat",     "readdir",   "ofd-lock",  "flock",
      "statvfs", "fchown",  "fchmod",    "fallocate", "ftruncate", "futimens",
      "access",  "symlink", "link",      "realpath",  "mkdtemp",   "lseek"};
  // Adding a SysOp without a name here, or a name without a SysOp, stops the build.
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(SysOp::kCount));
  int i = static_cast<int>(op);
  // A value outside the enum, such as one cast from a stray int, prints as "?" instead of reading
  // past the table.
  return i >= 0 && i < static_cast<int>(SysOp::kCount) ? kNames[i] : "?";
}

int RealSys::Open(const std::string& path, int flags, mode_t mode) {
  return Retry([&] { return ::open(path.c_str(), flags, mode); });
}
ssize_t RealSys::Read(int fd, void* buf, size_t n) {
  return Retry([&] { return ::read(fd, buf, n); });
}
ssize_t RealSys::Pread(int fd, void* buf, size_t n, off_t at) {
  return Retry([&] { return ::pread(fd, buf, n, at); });
}
ssize_t RealSys::Write(int fd, const void* buf, size_t n) {
  return Retry([&] { return ::write(fd, buf, n); });
}
ssize_t RealSys::Pwrite(int fd, const void* buf, size_t n, off_t at) {
  return Retry([&] { return ::pwrite(fd, buf, n, at); });
}
int RealSys::Fsync(int fd) {
  return Retry([&] { return ::fsync(fd); });
}
// Never repeated: on Linux the descriptor is gone even when close reports EINTR.
int RealSys::Close(int fd) {
  return ::close(fd);
}
int RealSys::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}
int RealSys::RenameNoReplace(const std::string& from, const std::string& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}
int RealSys::Unlink(const std::string& path) {
  return ::unlink(path.c_str());
}
int RealSys::Mkdir(const std::string& path, mode_t mode) {
  return ::mkdir(path.c_str(), mode);
}
int RealSys::Rmdir(const std::string& path) {
  return ::rmdir(path.c_str());
}
int RealSys::Stat(const std::string& path, struct stat* st) {
  return ::stat(path.c_str(), st);
}
// Flags 0 means a symbolic link is followed to what it points at, as stat does.
int RealSys::StatAt(int dirfd, const std::string& name, struct stat* st) {
  return ::fstatat(dirfd, name.c_str(), st, 0);
}
int RealSys::Lstat(const std::string& path, struct stat* st) {
  return ::lstat(path.c_str(), st);
}
int RealSys::Fstat(int fd, struct stat* st) {
  return ::fstat(fd, st);
}

int RealSys::ReadDir(const std::string& path, std::vector<std::string>* names) {
  // closedir runs on every return, including an early one after a read error.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) return -1;
  // The caller's vector is emptied only once the directory has opened, so a failed open leaves it
  // as it was.
  names->clear();
  for (;;) {
    // readdir returns null both at the end and on error; only errno, cleared before each call,
    // tells the two apart.
    errno = 0;
    const dirent* e = ::readdir(dir.get());
    if (!e) break;
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names->emplace_back(n);
  }
  // On a read error the names gathered so far stay in the vector, but the result is -1.
  return errno == 0 ? 0 : -1;
}

int Sys::ScanDir(const std::string& path, const DirVisitor& each) {
  std::vector<std::string> names;
  if (ReadDir(path, &names) != 0) return -1;
  for (const std::string& n : names) {
    // Each name goes out as DT_UNKNOWN, and stopping early still counts as success.
    if (!each(n, DT_UNKNOWN)) break;
  }
  return 0;
}

int RealSys::ScanDir(const std::string& path, const DirVisitor& each) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) return -1;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(dir.get());
    if (!e) break;
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    // The visitor's stop returns 0 at once, without looking at errno.
    if (!each(n, e->d_type)) return 0;
  }
  return errno == 0 ? 0 : -1;
}

int RealSys::OfdLock(int fd, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  // A start of 0 with length 0 covers the whole file, including bytes written after the lock is
  // taken.
  fl.l_len = 0;
  return ::fcntl(fd, F_OFD_SETLK, &fl);
}
int RealSys::Flock(int fd, int op) {
  return Retry([&] { return ::flock(fd, op); });
}
int RealSys::StatVfs(const std::string& path, struct statvfs* st) {
  return ::statvfs(path.c_str(), st);
}
int RealSys::Fchown(int fd, uid_t uid, gid_t gid) {
  return ::fchown(fd, uid, gid);
}
int RealSys::Fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}
int RealSys::Fallocate(int fd, off_t at, off_t len) {
  int r;
  // posix_fallocate returns its error number instead of setting errno; the loop repeats on EINTR,
  // and any other failure is moved into errno.
  do r = ::posix_fallocate(fd, at, len);
  while (r == EINTR);
  if (r == 0) return 0;
  errno = r;
  return -1;
}
int RealSys::Ftruncate(int fd, off_t len) {
  return Retry([&] { return ::ftruncate(fd, len); });
}
int RealSys::Futimens(int fd, const struct timespec times[2]) {
  return ::futimens(fd, times);
}
int RealSys::Access(const std::string& path, int mode) {
  return ::access(path.c_str(), mode);
}
int RealSys::Symlink(const std::string& target, const std::string& path) {
  return ::symlink(target.c_str(), path.c_str());
}
int RealSys::Link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}
int RealSys::RealPath(const std::string& path, std::string* out) {
  // realpath with a null buffer allocates the result with malloc, so free releases it on both
  // paths.
  std::unique_ptr<char, void (*)(void*)> r(::realpath(path.c_str(), nullptr), ::free);
  if (!r) return -1;
  *out = r.get();
  return 0;
}
off_t RealSys::Seek(int fd, off_t offset, int whence) {
  return ::lseek(fd, offset, whence);
}
int RealSys::MkdTemp(std::string* templ) {
  // mkdtemp replaces the trailing XXXXXX in place; working on a copy leaves *templ unchanged when
  // it fails.
  std::string buf = *templ;
  if (!::mkdtemp(buf.data())) return -1;
  *templ = buf;
  return 0;
}

}  // namespace sk
