#include "platform/safe_write.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/host_io.h"

namespace sk {
void MoveAcrossHost(Sys& sys, const std::string& from, const std::string& to) {
  std::string to_dir = host::Parent(to);
  if (host::FindName(sys, to_dir, host::BaseName(to))) {
    throw DosError(58, to + ": already exists");
  }
  host::Fd in(sys, sys.Open(from, O_RDONLY | O_CLOEXEC));
  if (!in.ok()) host::Fail(sys, errno, from);
  struct stat src;
  if (sys.Fstat(in.get(), &src) != 0) host::Fail(sys, errno, from);
  if (!S_ISREG(src.st_mode)) throw DosError(53, from + ": not a file");

  // A hidden name: no directory search of the program ever shows a half copy.
  std::string temp;
  int raw = -1;
  for (int i = 0; raw < 0 && i < 100; ++i) {
    temp = host::Join(to_dir, ".SKMOVE" + std::to_string(i) + ".$$$");
    raw = sys.Open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (raw < 0 && errno != EEXIST) break;
  }
  host::Fd out(sys, raw);
  if (!out.ok()) host::Fail(sys, errno, temp);
  try {
    char buf[65536];
    int64_t copied = 0;
    for (;;) {
      ssize_t n = sys.Read(in.get(), buf, sizeof buf);
      if (n < 0) host::Fail(sys, errno, from);
      if (n == 0) break;
      host::WriteAll(sys, out.get(), std::string_view(buf, static_cast<size_t>(n)), temp);
      copied += n;
    }
    host::CopyOwnerAndMode(sys, out.get(), src, temp);
    const struct timespec times[2] = {src.st_atim, src.st_mtim};
    if (sys.Futimens(out.get(), times) != 0) host::Fail(sys, errno, temp);
    if (sys.Fsync(out.get()) != 0) host::Fail(sys, errno, temp);
    struct stat copy;
    if (sys.Fstat(out.get(), &copy) != 0) host::Fail(sys, errno, temp);
    out.CloseChecked(temp);
    if (copied != src.st_size || copy.st_size != src.st_size) {
      throw DosError(57, from + ": the copy is incomplete");
    }
    host::RenameNoReplace(sys, temp, to);
  } catch (const DosError&) {
    out.Drop();
    sys.Unlink(temp);
    throw;
  }
  in.Drop();
  // Until the new name is durable and the source gone, the entry counts as not moved.
  try {
    host::SyncDir(sys, to_dir);
    if (sys.Unlink(from) != 0) host::Fail(sys, errno, from);
  } catch (const DosError&) {
    sys.Unlink(to);
    throw;
  }
  // The move has happened; a failed sync of the source directory cannot undo it.
  try {
    host::SyncDir(sys, host::Parent(from));
  } catch (const DosError&) {
  }
}

}  // namespace sk
