// Every host call the file layer makes, behind one interface, so that tests can make any of
// them fail on purpose. Calls return -1 and set errno as POSIX does.
#pragma once
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

// Kinds of calls, for counting and fault injection.
enum class SysOp : int {
  kOpen,
  kRead,
  kPread,
  kWrite,
  kPwrite,
  kFsync,
  kClose,
  kRename,
  kRenameNoReplace,
  kUnlink,
  kMkdir,
  kRmdir,
  kStat,
  kLstat,
  kFstat,
  kReadDir,
  kOfdLock,
  kFlock,
  kStatVfs,
  kFchown,
  kFchmod,
  kFallocate,
  kFtruncate,
  kFutimens,
  kAccess,
  kSymlink,
  kLink,
  kRealPath,
  kMkdTemp,
  kSeek,
  kCount
};
const char* SysOpName(SysOp op);

class Sys {
 public:
  virtual ~Sys() = default;

  virtual int Open(const std::string& path, int flags, mode_t mode = 0) = 0;
  virtual ssize_t Read(int fd, void* buf, size_t n) = 0;
  virtual ssize_t Pread(int fd, void* buf, size_t n, off_t at) = 0;
  virtual ssize_t Write(int fd, const void* buf, size_t n) = 0;
  virtual ssize_t Pwrite(int fd, const void* buf, size_t n, off_t at) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // renameat2 with RENAME_NOREPLACE: EEXIST when `to` exists.
  virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  virtual int Mkdir(const std::string& path, mode_t mode) = 0;
  virtual int Rmdir(const std::string& path) = 0;
  virtual int Stat(const std::string& path, struct stat* st) = 0;
  // stat() of `name` in the directory open as `dirfd` (O_PATH will do), following links.
  virtual int StatAt(int dirfd, const std::string& name, struct stat* st) = 0;
  virtual int Lstat(const std::string& path, struct stat* st) = 0;
  virtual int Fstat(int fd, struct stat* st) = 0;
  // Names of a directory in directory order, without "." and "..".
  virtual int ReadDir(const std::string& path, std::vector<std::string>* names) = 0;
  // The same names streamed one at a time with their d_type (DT_UNKNOWN where the file system
  // does not say), so a large directory is never held whole; `each` returns false to stop.
  // This form reads the whole list first; the host's own streams it.
  using DirVisitor = std::function<bool(std::string_view name, unsigned char type)>;
  virtual int ScanDir(const std::string& path, const DirVisitor& each);
  // fcntl(F_OFD_SETLK) over the whole file: F_WRLCK, F_RDLCK or F_UNLCK; never waits.
  virtual int OfdLock(int fd, short type) = 0;
  virtual int Flock(int fd, int op) = 0;
  virtual int StatVfs(const std::string& path, struct statvfs* st) = 0;
  virtual int Fchown(int fd, uid_t uid, gid_t gid) = 0;
  virtual int Fchmod(int fd, mode_t mode) = 0;
  // posix_fallocate, but -1 and errno on failure like the rest.
  virtual int Fallocate(int fd, off_t at, off_t len) = 0;
  virtual int Ftruncate(int fd, off_t len) = 0;
  // Sets access and modification times (seconds and nanoseconds).
  virtual int Futimens(int fd, const struct timespec times[2]) = 0;
  virtual int Access(const std::string& path, int mode) = 0;
  virtual int Symlink(const std::string& target, const std::string& path) = 0;
  virtual int Link(const std::string& from, const std::string& to) = 0;
  // Canonical form of an existing path.
  virtual int RealPath(const std::string& path, std::string* out) = 0;
  // Creates a fresh directory from a template ending in "XXXXXX".
  virtual int MkdTemp(std::string* templ) = 0;
  // lseek: the new offset, or -1. After a write on an O_APPEND descriptor, SEEK_CUR tells
  // where the kernel put the bytes.
  virtual off_t Seek(int fd, off_t offset, int whence) = 0;
};

// The host's own calls.
class RealSys : public Sys {
 public:
  int Open(const std::string& path, int flags, mode_t mode = 0) override;
  ssize_t Read(int fd, void* buf, size_t n) override;
  ssize_t Pread(int fd, void* buf, size_t n, off_t at) override;
  ssize_t Write(int fd, const void* buf, size_t n) override;
  ssize_t Pwrite(int fd, const void* buf, size_t n, off_t at) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Rename(const std::string& from, const std::string& to) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;
  int Mkdir(const std::string& path, mode_t mode) override;
  int Rmdir(const std::string& path) override;
  int Stat(const std::string& path, struct stat* st) override;
  int StatAt(int dirfd, const std::string& name, struct stat* st) override;
  int Lstat(const std::string& path, struct stat* st) override;
  int Fstat(int fd, struct stat* st) override;
  int ReadDir(const std::string& path, std::vector<std::string>* names) override;
  int ScanDir(const std::string& path, const DirVisitor& each) override;
  int OfdLock(int fd, short type) override;
  int Flock(int fd, int op) override;
  int StatVfs(const std::string& path, struct statvfs* st) override;
  int Fchown(int fd, uid_t uid, gid_t gid) override;
  int Fchmod(int fd, mode_t mode) override;
  int Fallocate(int fd, off_t at, off_t len) override;
  int Ftruncate(int fd, off_t len) override;
  int Futimens(int fd, const struct timespec times[2]) override;
  int Access(const std::string& path, int mode) override;
  int Symlink(const std::string& target, const std::string& path) override;
  int Link(const std::string& from, const std::string& to) override;
  int RealPath(const std::string& path, std::string* out) override;
  int MkdTemp(std::string* templ) override;
  off_t Seek(int fd, off_t offset, int whence) override;
};

}  // namespace sk
