/*
 * Wraps another Sys so tests can make one chosen host call fail. Each override first calls Trip,
 * which tallies the call under its kind and, for kinds picked by CountOnly, advances one shared
 * counter. When that counter equals the FailAt target, Trip records the kind and sets errno, and
 * the override returns -1 without calling the inner Sys, so the host is unchanged by that step.
 * The counter resets only in FailAt, so each target fires at most once. Close differs: the inner
 * close still runs before the failure is reported.
 */
#include "platform/faulty_sys.h"

#include <cerrno>

namespace sk {

void FaultySys::CountOnly(std::initializer_list<SysOp> ops) {
  // Starts from an empty set, so an empty list counts nothing; the constructor's set() makes every
  // kind counted by default. The running count is not reset here.
  counted_.reset();
  for (SysOp op : ops) counted_.set(static_cast<size_t>(op));
}

void FaultySys::CountMutating() {
  // Reads, stats, directory reads, access, realpath, seek and statvfs are left out.
  CountOnly({SysOp::kOpen,
             SysOp::kWrite,
             SysOp::kPwrite,
             SysOp::kFsync,
             SysOp::kClose,
             SysOp::kRename,
             SysOp::kRenameNoReplace,
             SysOp::kUnlink,
             SysOp::kMkdir,
             SysOp::kRmdir,
             SysOp::kOfdLock,
             SysOp::kFlock,
             SysOp::kFchown,
             SysOp::kFchmod,
             SysOp::kFallocate,
             SysOp::kFtruncate,
             SysOp::kFutimens,
             SysOp::kSymlink,
             SysOp::kLink,
             SysOp::kMkdTemp});
}

bool FaultySys::Trip(SysOp op) {
  // calls_ is bumped before the counted check, so calls() also sees kinds that never count.
  ++calls_[static_cast<size_t>(op)];
  if (!counted_.test(static_cast<size_t>(op))) return false;
  // Example: after FailAt(2, ENOSPC) the first counted call passes, the second fails with ENOSPC
  // and later ones pass; a target of 0 never fails, since the counter is at least 1 here.
  if (++count_ != fail_at_) return false;
  fired_ = true;
  fired_op_ = op;
  errno = err_;
  return true;
}

// A close that fails has still released the descriptor, as on Linux.
int FaultySys::Close(int fd) {
  bool trip = Trip(SysOp::kClose);
  // errno is saved after Trip has set the injected value, because the inner close may overwrite
  // it.
  int saved = errno;
  // The inner close always runs, so the descriptor is released even when this close reports
  // failure; an untripped call returns the inner result and errno as they are.
  int r = inner_.Close(fd);
  if (!trip) return r;
  errno = saved;
  return -1;
}

// A tripped call returns -1 and skips the inner call; otherwise the inner call's result passes
// through unchanged.
#define SK_PASS(op, call) return Trip(op) ? -1 : inner_.call

int FaultySys::Open(const std::string& path, int flags, mode_t mode) {
  SK_PASS(SysOp::kOpen, Open(path, flags, mode));
}
ssize_t FaultySys::Read(int fd, void* buf, size_t n) {
  SK_PASS(SysOp::kRead, Read(fd, buf, n));
}
ssize_t FaultySys::Pread(int fd, void* buf, size_t n, off_t at) {
  SK_PASS(SysOp::kPread, Pread(fd, buf, n, at));
}
ssize_t FaultySys::Write(int fd, const void* buf, size_t n) {
  // The limit is applied before forwarding, so the inner write stores at most write_limit_ bytes
  // and returns that short count to the caller.
  if (write_limit_ && n > write_limit_) n = write_limit_;
  SK_PASS(SysOp::kWrite, Write(fd, buf, n));
}
ssize_t FaultySys::Pwrite(int fd, const void* buf, size_t n, off_t at) {
  if (write_limit_ && n > write_limit_) n = write_limit_;
  SK_PASS(SysOp::kPwrite, Pwrite(fd, buf, n, at));
}
int FaultySys::Fsync(int fd) {
  SK_PASS(SysOp::kFsync, Fsync(fd));
}
int FaultySys::Rename(const std::string& from, const std::string& to) {
  SK_PASS(SysOp::kRename, Rename(from, to));
}
int FaultySys::RenameNoReplace(const std::string& from, const std::string& to) {
  SK_PASS(SysOp::kRenameNoReplace, RenameNoReplace(from, to));
}
int FaultySys::Unlink(const std::string& path) {
  SK_PASS(SysOp::kUnlink, Unlink(path));
}
int FaultySys::Mkdir(const std::string& path, mode_t mode) {
  SK_PASS(SysOp::kMkdir, Mkdir(path, mode));
}
int FaultySys::Rmdir(const std::string& path) {
  SK_PASS(SysOp::kRmdir, Rmdir(path));
}
int FaultySys::Stat(const std::string& path, struct stat* st) {
  SK_PASS(SysOp::kStat, Stat(path, st));
}
int FaultySys::StatAt(int dirfd, const std::string& name, struct stat* st) {
  // Counted under kStat like Stat, so one kind covers stats by path and by directory descriptor.
  SK_PASS(SysOp::kStat, StatAt(dirfd, name, st));
}
int FaultySys::Lstat(const std::string& path, struct stat* st) {
  // Lstat has its own kind and is not covered by kStat.
  SK_PASS(SysOp::kLstat, Lstat(path, st));
}
int FaultySys::Fstat(int fd, struct stat* st) {
  SK_PASS(SysOp::kFstat, Fstat(fd, st));
}
int FaultySys::ReadDir(const std::string& path, std::vector<std::string>* names) {
  SK_PASS(SysOp::kReadDir, ReadDir(path, names));
}
int FaultySys::ScanDir(const std::string& path, const DirVisitor& each) {
  // Counted under kReadDir like ReadDir, so either way of reading a directory counts the same.
  SK_PASS(SysOp::kReadDir, ScanDir(path, each));
}
int FaultySys::OfdLock(int fd, short type) {
  SK_PASS(SysOp::kOfdLock, OfdLock(fd, type));
}
int FaultySys::Flock(int fd, int op) {
  SK_PASS(SysOp::kFlock, Flock(fd, op));
}
int FaultySys::StatVfs(const std::string& path, struct statvfs* st) {
  SK_PASS(SysOp::kStatVfs, StatVfs(path, st));
}
int FaultySys::Fchown(int fd, uid_t uid, gid_t gid) {
  SK_PASS(SysOp::kFchown, Fchown(fd, uid, gid));
}
int FaultySys::Fchmod(int fd, mode_t mode) {
  SK_PASS(SysOp::kFchmod, Fchmod(fd, mode));
}
int FaultySys::Fallocate(int fd, off_t at, off_t len) {
  SK_PASS(SysOp::kFallocate, Fallocate(fd, at, len));
}
int FaultySys::Ftruncate(int fd, off_t len) {
  SK_PASS(SysOp::kFtruncate, Ftruncate(fd, len));
}
int FaultySys::Futimens(int fd, const struct timespec times[2]) {
  SK_PASS(SysOp::kFutimens, Futimens(fd, times));
}
int FaultySys::Access(const std::string& path, int mode) {
  SK_PASS(SysOp::kAccess, Access(path, mode));
}
int FaultySys::Symlink(const std::string& target, const std::string& path) {
  SK_PASS(SysOp::kSymlink, Symlink(target, path));
}
int FaultySys::Link(const std::string& from, const std::string& to) {
  SK_PASS(SysOp::kLink, Link(from, to));
}
int FaultySys::RealPath(const std::string& path, std::string* out) {
  SK_PASS(SysOp::kRealPath, RealPath(path, out));
}
off_t FaultySys::Seek(int fd, off_t offset, int whence) {
  SK_PASS(SysOp::kSeek, Seek(fd, offset, whence));
}
int FaultySys::MkdTemp(std::string* templ) {
  SK_PASS(SysOp::kMkdTemp, MkdTemp(templ));
}

#undef SK_PASS

}  // namespace sk
