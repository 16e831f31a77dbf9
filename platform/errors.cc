/*
 * Turns host errno values into the program's numeric codes and raises them as DosError, whose
 * message is the optional context text, ": " and strerror's text.
 */
#include "platform/errors.h"

#include <cerrno>
#include <cstring>

namespace sk {

int ErrnoToCode(int err, bool missing_dir_in_path) {
  switch (err) {
    case ENOENT:
      // The caller says whether the missing entry was the file itself (53) or a directory on its
      // path (76).
      return missing_dir_in_path ? 76 : 53;
    case ENOTDIR:
      return 76;
    case EACCES:
    case EPERM:
    case EROFS:
      return 70;
    case EEXIST:
      return 58;
    case ENOSPC:
    case EDQUOT:
      return 61;
    case EXDEV:
      return 74;
    case EMFILE:
    case ENFILE:
      return 67;
    case ENAMETOOLONG:
    case EINVAL:
      return 64;
    case ENOMEM:
      return 7;
    default:
      return 57;
  }
}

void ThrowErrno(int err, const std::string& what, bool missing_dir_in_path) {
  std::string text = what.empty() ? std::string() : what + ": ";
  throw DosError(ErrnoToCode(err, missing_dir_in_path), text + std::strerror(err));
}

}  // namespace sk
