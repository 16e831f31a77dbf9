/*
 * Holds a whole-file write lock in a forked child, so a test sees a lock owned by another process.
 * The constructor returns only once the child reports the lock taken, and the destructor kills and
 * reaps the child, which drops the lock.
 */
#include "tests/support/lock_holder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace sk::test {

LockHolder::LockHolder(const std::string& host_path, Kind kind) {
  int ready[2];
  if (pipe(ready) != 0) std::abort();
  pid_ = fork();
  if (pid_ == 0) {
    int fd = open(host_path.c_str(), O_RDWR);
    // Zeroed start and length cover the whole file; OFD locks also need l_pid to be zero.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (kind == kOfd) fcntl(fd, F_OFD_SETLK, &fl);
    if (kind == kPosix) fcntl(fd, F_SETLK, &fl);
    if (kind == kFlock) flock(fd, LOCK_EX);
    if (write(ready[1], "x", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char c;
  if (read(ready[0], &c, 1) != 1) std::abort();
  close(ready[0]);
  close(ready[1]);
}

LockHolder::~LockHolder() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

}  // namespace sk::test
