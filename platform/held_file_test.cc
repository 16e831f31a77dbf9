// Exclusive access to a list, checked against locks held by other processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/sys.h"
#include "tests/support/temp_tree.h"

namespace sk {
namespace {

enum class Lock { kOfd, kPosix, kFlock, kProgram };

// Takes a lock of the given kind on fd without waiting; true when it was granted.
bool TakeLock(int fd, Lock kind) {
  // Zeroed fields leave l_start and l_len at 0, which locks the whole file, and l_pid at 0, which
  // F_OFD_SETLK requires.
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  switch (kind) {
    case Lock::kOfd:
      return fcntl(fd, F_OFD_SETLK, &fl) == 0;
    case Lock::kPosix:
      return fcntl(fd, F_SETLK, &fl) == 0;
    case Lock::kFlock:
      return flock(fd, LOCK_EX | LOCK_NB) == 0;
    // The program's own lock is taken through Dos by Holder, so here it is never granted.
    case Lock::kProgram:
      break;
  }
  return false;
}

// Another process that holds a lock on a file until Release.
class Holder {
 public:
  // The child reports over ready whether it got the lock, then blocks reading release; ok_ is true
  // only on a 'y'. If a pipe cannot be made, no child starts and ok() stays false.
  Holder(Dos& dos, const std::string& dos_path, const std::string& host, Lock kind) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // The child closes its copy of the release write end so its read sees end-of-file once the
      // parent closes the other copy.
      close(release[1]);
      bool ok = false;
      std::unique_ptr<HeldFile> held;
      if (kind == Lock::kProgram) {
        try {
          held = dos.OpenHeld(dos_path);
          ok = true;
        } catch (const DosError&) {
        }
      } else {
        ok = TakeLock(open(host.c_str(), O_RDWR), kind);
      }
      char c = ok ? 'y' : 'n';
      if (write(ready[1], &c, 1) == 1) (void)!read(release[0], &c, 1);
      // _exit skips the destructors and atexit handlers copied from the test process; the lock
      // goes away with the process.
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char c = 'n';
    ok_ = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
  }
  ~Holder() { Release(); }
  bool ok() const { return ok_; }
  void Release() {
    if (pid_ <= 0) return;
    // Closing the pipe wakes the child, and waiting for it ensures the lock is gone before the
    // caller goes on. Setting pid_ to -1 makes the destructor's call do nothing.
    close(release_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool ok_ = false;
};

// True when another process could take that lock now.
bool OtherCanLock(const std::string& host, Lock kind) {
  // A POSIX lock request from this process would not conflict with its own POSIX locks, so the
  // attempt runs in a child that reports through its exit status, 0 when granted.
  pid_t pid = fork();
  if (pid == 0) _exit(TakeLock(open(host.c_str(), O_RDWR), kind) ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Returns the code of a DosError thrown by f, or 0 when f returns normally; other exceptions pass
// through.
int CodeOf(auto&& f) {
  try {
    f();
  } catch (const DosError& e) {
    return e.code;
  }
  return 0;
}

class DosHeld : public ::testing::Test {
 protected:
  DosHeld()
      : tree_({{"FILES.BBS", "A.ZIP  one\r\n"},
               {.path = "RO.BBS", .contents = "x", .read_only = true},
               {"SUB/"}}) {
    std::string err;
    dos_ = Dos::Create(sys_, {{'C', tree_.root()}}, tree_.root(), &err);
  }
  RealSys sys_;
  test::TempTree tree_;
  std::unique_ptr<Dos> dos_;
};

TEST_F(DosHeld, LockedElsewhereIs70UntilReleased) {
  for (Lock kind : {Lock::kOfd, Lock::kPosix, Lock::kFlock, Lock::kProgram}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Holder other(*dos_, "FILES.BBS", tree_.Path("FILES.BBS"), kind);
    ASSERT_TRUE(other.ok());
    // The lower-case name still finds FILES.BBS, so the 70 comes from the lock and not from a
    // missing file.
    EXPECT_EQ(CodeOf([&] { dos_->OpenHeld("files.bbs"); }), 70);
    other.Release();
    auto held = dos_->OpenHeld("files.bbs");
    EXPECT_EQ(held->ReadAll(), "A.ZIP  one\r\n");
  }
}

TEST_F(DosHeld, HoldsRecordLockButNoFlock) {
  auto held = dos_->OpenHeld("FILES.BBS");
  std::string host = tree_.Path("FILES.BBS");
  EXPECT_FALSE(OtherCanLock(host, Lock::kOfd));
  EXPECT_FALSE(OtherCanLock(host, Lock::kPosix));
  // Opening takes only a probe flock and releases it, so a flock elsewhere stays possible while
  // the record lock blocks OFD and POSIX requests.
  EXPECT_TRUE(OtherCanLock(host, Lock::kFlock));
  // A second open in the same process also gets 70, because OFD locks belong to the open file
  // description and conflict even within one process.
  EXPECT_EQ(CodeOf([&] { dos_->OpenHeld("FILES.BBS"); }), 70);
  EXPECT_EQ(held->Size(), 12);
  // The test expects two whole reads to return the same 12 bytes, and a second Close to be
  // harmless.
  EXPECT_EQ(held->ReadAll(), held->ReadAll());
  held->Close();
  held->Close();
  EXPECT_TRUE(OtherCanLock(host, Lock::kPosix));
}

TEST_F(DosHeld, CannotOpen) {
  struct Case {
    const char* path;
    int code;
  } cases[] = {{"NOPE.BBS", 53}, {"NODIR\\FILES.BBS", 76}, {"RO.BBS", 70}, {"SUB", 75}};
  for (const Case& c : cases) EXPECT_EQ(CodeOf([&] { dos_->OpenHeld(c.path); }), c.code) << c.path;
}

}  // namespace
}  // namespace sk
