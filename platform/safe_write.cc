#include "platform/safe_write.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/host_io.h"

namespace sk {
namespace {

// BASE.ext beside the list (BASE.$$$, BASE.BAK), in an existing letter case when there is one.
// A list that already has that extension gets the last letter of it replaced by '1'.
std::string SideName(Sys& sys, const std::string& list, std::string ext) {
  std::string name = host::Upper(host::BaseName(list));
  std::string base = name.substr(0, name.find('.'));
  if (name == base + "." + ext) ext.back() = '1';
  std::string dir = host::Parent(list);
  return host::Join(dir, host::FindName(sys, dir, base + "." + ext).value_or(base + "." + ext));
}

// Rewrites the list through its own descriptor so that every link keeps pointing at it.
// `old` is what the list held (and what BASE.BAK now holds): on failure it is written back.
void RewriteInPlace(Sys& sys, int fd, const std::string& list, std::string_view old,
                    std::string_view out, const std::string& bak) {
  try {
    // Reserving the new length first makes a full disk fail before any byte is changed.
    if (!out.empty() && sys.Fallocate(fd, 0, static_cast<off_t>(out.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
      host::Fail(sys, errno, list);
    }
    host::WriteAll(sys, fd, out, list, 0);
    if (sys.Ftruncate(fd, static_cast<off_t>(out.size())) != 0) host::Fail(sys, errno, list);
    if (sys.Fsync(fd) != 0) host::Fail(sys, errno, list);
  } catch (const DosError& e) {
    try {
      host::WriteAll(sys, fd, old, list, 0);
      if (sys.Ftruncate(fd, static_cast<off_t>(old.size())) != 0) host::Fail(sys, errno, list);
      if (sys.Fsync(fd) != 0) host::Fail(sys, errno, list);
    } catch (const DosError&) {
      throw DosError(e.code, std::string(e.what()) + "; the old list is kept in " + bak);
    }
    throw;
  }
}

}  // namespace

void WriteListSafelyHost(Sys& sys, const std::string& list, std::string_view loaded,
                         std::string_view contents) {
  std::string temp = SideName(sys, list, "$$$");
  struct stat lst;
  if (sys.Lstat(list, &lst) != 0) {
    if (errno != ENOENT) host::Fail(sys, errno, list);
    host::ReplaceViaTemp(sys, temp, list, contents, nullptr);
    return;
  }
  bool is_symlink = S_ISLNK(lst.st_mode);
  bool existed = true;
  int raw = sys.Open(list, O_RDWR | O_CLOEXEC);
  if (raw < 0 && errno == ENOENT && is_symlink) {
    // The link points nowhere now: its target becomes the list.
    existed = false;
    raw = sys.Open(list, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  }
  host::Fd fd(sys, raw);
  if (!fd.ok()) host::Fail(sys, errno, list);
  struct stat st;
  if (sys.Fstat(fd.get(), &st) != 0) host::Fail(sys, errno, list);
  // Root may write anything; a list without write bits still counts as read-only.
  if (!S_ISREG(st.st_mode)) throw DosError(75, list + ": not a file");
  if ((st.st_mode & 0222) == 0) throw DosError(70, list + ": read-only");
  host::LockExclusive(sys, fd.get(), list);
  std::string disk = host::ReadAll(sys, fd.get(), list);

  std::string out(contents);
  bool keep_theirs = false;
  if (existed && disk != loaded) {
    if (disk.size() > loaded.size() && std::string_view(disk).starts_with(loaded)) {
      out += std::string_view(disk).substr(loaded.size());
    } else {
      keep_theirs = true;
    }
  }
  bool linked = is_symlink || st.st_nlink > 1;
  std::string bak = SideName(sys, list, "BAK");
  if (keep_theirs || (linked && existed)) host::ReplaceViaTemp(sys, temp, bak, disk, &st);
  if (!linked) {
    // The list stays locked until the new one has taken its name.
    host::ReplaceViaTemp(sys, temp, list, out, &st);
    return;
  }
  RewriteInPlace(sys, fd.get(), list, disk, out, bak);
  fd.CloseChecked(list);
}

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
