// Small steps on host paths shared by the file layer: every failure is thrown as DosError.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/sys.h"

namespace sk::host {

// Owns a descriptor; closes it without looking at the result (for paths that already failed).
class Fd {
 public:
  Fd(Sys& sys, int fd) : sys_(sys), fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Drop(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Hands the descriptor over to a new owner.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Drop();
  // Closes and throws when close reports a failure (a delayed write error).
  void CloseChecked(const std::string& path);

 private:
  Sys& sys_;
  int fd_;
};

std::string Upper(std::string_view s);
std::string Join(const std::string& dir, std::string_view name);
// Directory part ("/" for a name at the top) and last component of a host path.
std::string Parent(const std::string& path);
std::string BaseName(const std::string& path);

// Throws DosError for err on path; ENOENT becomes 76 when the path's directory is missing, and
// EISDIR (a directory where a file was meant) 75.
[[noreturn]] void Fail(Sys& sys, int err, const std::string& path);

// The name in dir that `name` stands for: an exact match wins, else the first entry equal
// when both are upper-cased; nullopt when there is none. Throws when dir cannot be searched.
// `mode`: the lstat mode of an exact match, else 0.
std::optional<std::string> FindName(Sys& sys, const std::string& dir, std::string_view name,
                                    mode_t* mode = nullptr);

// Whole contents from offset 0. `regular`: the descriptor is a regular file, so a short read
// marks its end. `expected`: the size it is thought to have (read in one call then).
std::string ReadAll(Sys& sys, int fd, const std::string& path, bool regular = false,
                    size_t expected = 0);
// Writes everything, retrying short writes; at < 0 writes at the file position.
void WriteAll(Sys& sys, int fd, std::string_view bytes, const std::string& path, off_t at = -1);
void SyncDir(Sys& sys, const std::string& dir);

// renameat2(RENAME_NOREPLACE); where the file system lacks it, a plain rename after checking
// that `to` does not exist.
void RenameNoReplace(Sys& sys, const std::string& from, const std::string& to);

// Exclusive record lock (OFD, whole file, non-blocking) plus a test that nobody holds a flock.
// 70 when either is held elsewhere.
void LockExclusive(Sys& sys, int fd, const std::string& path);

// Gives fd the owner (when permitted) and permission bits of `like`.
void CopyOwnerAndMode(Sys& sys, int fd, const struct stat& like, const std::string& path);

// Writes bytes to temp (a stale one is removed first; O_EXCL), gives it the owner and
// permissions of `like` when set, fsyncs, checks close, renames it over target and fsyncs the
// directory. On failure before the rename the temp is removed and target untouched.
void ReplaceViaTemp(Sys& sys, const std::string& temp, const std::string& target,
                    std::string_view bytes, const struct stat* like);

}  // namespace sk::host
