// A Sys that passes calls to another and makes one chosen call fail, for tests that walk a
// fault through every step of an operation:
//
//   for (int n = 1;; ++n) {
//     FaultySys fs(real);
//     fs.FailAt(n, ENOSPC);
//     ... run the operation on fs, check the world is whole ...
//     if (!fs.fired()) break;  // n ran past the last step
//   }
#pragma once
#include <array>
#include <bitset>
#include <initializer_list>

#include "platform/sys.h"

namespace sk {

class FaultySys : public Sys {
 public:
  explicit FaultySys(Sys& inner) : inner_(inner) { counted_.set(); }

  // The nth counted call from now (from 1) fails with err, once; 0 disables.
  void FailAt(int n, int err) { count_ = 0, fail_at_ = n, err_ = err, fired_ = false; }
  // Every write stores at most this many bytes (short writes); 0 lifts the limit.
  void LimitWrites(size_t max_bytes) { write_limit_ = max_bytes; }
  // Counts only these kinds of calls (all by default); the others always pass.
  void CountOnly(std::initializer_list<SysOp> ops);
  // Counts every call that changes the world or can report a write failure: opens, writes,
  // fsync, close, renames, unlinks, directory and attribute changes, locks.
  void CountMutating();

  int count() const { return count_; }
  // Calls of one kind since construction or ResetCalls, counted or not.
  int calls(SysOp op) const { return calls_[static_cast<size_t>(op)]; }
  void ResetCalls() { calls_.fill(0); }
  bool fired() const { return fired_; }
  SysOp fired_op() const { return fired_op_; }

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

 private:
  // True when this call is the one to fail (errno is then set).
  bool Trip(SysOp op);

  Sys& inner_;
  std::bitset<static_cast<size_t>(SysOp::kCount)> counted_;
  std::array<int, static_cast<size_t>(SysOp::kCount)> calls_{};
  int count_ = 0;
  int fail_at_ = 0;
  int err_ = 0;
  bool fired_ = false;
  size_t write_limit_ = 0;
  SysOp fired_op_ = SysOp::kCount;
};

}  // namespace sk
