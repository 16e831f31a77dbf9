// Host failures carried as the program's numeric error codes.
#pragma once
#include <stdexcept>
#include <string>

namespace sk {

// A failed step of a file, directory, drive or device operation.
struct DosError : std::runtime_error {
  explicit DosError(int c, const std::string& what = "") : std::runtime_error(what), code(c) {}
  int code;
};

// ENOENT 53 (76 when a directory of the path is missing), ENOTDIR 76, EACCES/EPERM/EROFS 70,
// EEXIST 58, ENOSPC/EDQUOT 61, EXDEV 74, EIO 57, EMFILE/ENFILE 67, ENAMETOOLONG/EINVAL 64,
// ENOMEM 7, anything else 57.
int ErrnoToCode(int err, bool missing_dir_in_path = false);

// Throws DosError for errno.
[[noreturn]] void ThrowErrno(int err, const std::string& what = "",
                             bool missing_dir_in_path = false);

}  // namespace sk
