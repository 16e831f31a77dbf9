// A list shared with programs that lock, wait, append without locking, or die mid-save: checked
// with real processes, and with a fault walked through every host call.
#include "core/listfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "core/textlines.h"
#include "platform/errors.h"
#include "platform/faulty_sys.h"
#include "tests/support/error_code.h"
#include "tests/support/temp_tree.h"

namespace sk {
namespace {

using test::CodeOf;
using test::TempTree;

// How often each line occurs in a list's text.
std::map<std::string, int> Count(const std::string& text) {
  // Each line of the text becomes a key, and the count tells a lost line (0) from a doubled one
  // (more than 1). Looking up a missing key with operator[] adds it with count 0, which later
  // tests rely on when they count keys.
  std::map<std::string, int> n;
  for (const std::string& line : SplitLines(text)) ++n[line];
  return n;
}

// A figure for the closing note, printed beside the test's result.
void Figure(const std::string& what, long value) {
  // The tag mimics gtest's own bracketed tags so the figure stands out in the log. RecordProperty
  // also carries it into gtest's XML output.
  std::cout << "[ figure   ] " << what << ": " << value << "\n";
  ::testing::Test::RecordProperty(what, static_cast<int>(value));
}

// --- exclusive access -------------------------------------------------------------------------

enum class Lock { kOfd, kPosix, kFlock, kProgram };

// Tries a non-blocking exclusive lock of the given kind on `fd` and reports whether it was
// granted. The zeroed flock has l_start 0 and l_len 0, which covers the whole file and any length
// it grows to. A descriptor of -1 from a failed open makes the call fail, so the answer is false.
// Lock::kProgram takes no raw lock here; Holder takes that one through ListFile::Open.
bool TakeLock(int fd, Lock kind) {
  // Zero-initialising matters for F_OFD_SETLK, which requires l_pid to be 0.
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  switch (kind) {
    case Lock::kOfd:
      return fcntl(fd, F_OFD_SETLK, &fl) == 0;
    case Lock::kPosix:
      return fcntl(fd, F_SETLK, &fl) == 0;
    case Lock::kFlock:
      // flock locks are separate from fcntl record locks on Linux, so this kind tests a different
      // exclusion than the other two.
      return flock(fd, LOCK_EX | LOCK_NB) == 0;
    case Lock::kProgram:
      break;
  }
  return false;
}

// Another process that holds a lock on a file until Release.
class Holder {
 public:
  // Forks a child that takes the lock and answers 'y' or 'n' on the `ready` pipe. The constructor
  // blocks on that byte, so when it returns the lock is either held or known to have failed. The
  // child then keeps the lock by blocking on the `release` pipe until the parent closes its end.
  Holder(const std::string& host, Lock kind) {
    int ready[2], release[2];
    // When a pipe cannot be made, pid_ stays -1 and ok_ false, so Release does nothing.
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      bool ok = false;
      RealSys sys;
      std::unique_ptr<ListFile> held;
      // Takes the lock the way the program does, so the test also checks that two copies of it
      // exclude each other.
      if (kind == Lock::kProgram) {
        ok = CodeOf([&] { held = ListFile::Open(sys, host, false); }) == 0;
      } else {
        // The descriptor is never closed, so the lock lasts until the child's _exit.
        ok = TakeLock(open(host.c_str(), O_RDWR), kind);
      }
      char c = ok ? 'y' : 'n';
      // The read returns only once the parent closes release_ (end of file). The (void)! discards
      // its result without an unused-result warning.
      if (write(ready[1], &c, 1) == 1) (void)!read(release[0], &c, 1);
      // _exit rather than exit, so the forked copy runs none of the destructors or exit handlers
      // it inherited from the test process.
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char c = 'n';
    // Anything but a 'y' counts as failure, including end of file from a child that died before
    // answering.
    ok_ = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
  }
  ~Holder() { Release(); }
  bool ok() const { return ok_; }
  // Closing release_ gives the child end of file, and waitpid reaps it, so the lock is gone once
  // Release returns. Setting pid_ to -1 lets the destructor call it again harmlessly.
  void Release() {
    if (pid_ <= 0) return;
    close(release_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool ok_ = false;
};

// The attempt runs in a forked process because POSIX record locks never conflict within one
// process. Exit status 0 means the lock was granted, and the child's exit drops it again.
bool OtherCanLock(const std::string& host, Lock kind) {
  pid_t pid = fork();
  if (pid == 0) _exit(TakeLock(open(host.c_str(), O_RDWR), kind) ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The tree gives a plain list, a read-only file, a symbolic link into a directory OUT that does
// not exist, and a directory SUB.
class ListAccess : public ::testing::Test {
 protected:
  ListAccess()
      : tree_({{"FILES.BBS", "A.ZIP  one\r\n"},
               {.path = "RO.BBS", .contents = "x", .read_only = true},
               {.path = "DANGLE.BBS", .link_to = "OUT/NEW.BBS"},
               {"SUB/"}}) {}
  std::string Path(const char* rel) { return tree_.Path(rel); }
  RealSys sys_;
  TempTree tree_;
};

// For each kind of lock another process may hold, Open and RecoverList both answer 70, and Open
// succeeds with the old text once the holder lets go.
TEST_F(ListAccess, LockedElsewhereIs70UntilReleased) {
  for (Lock kind : {Lock::kOfd, Lock::kPosix, Lock::kFlock, Lock::kProgram}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Holder other(Path("FILES.BBS"), kind);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(CodeOf([&] { ListFile::Open(sys_, Path("FILES.BBS"), false); }), 70);
    EXPECT_EQ(CodeOf([&] { RecoverList(sys_, Path("FILES.BBS")); }), 70);
    other.Release();
    // The ListFile here is a temporary, so its lock ends with the statement, before the next
    // kind's Holder starts.
    EXPECT_EQ(ListFile::Open(sys_, Path("FILES.BBS"), false)->Read(), "A.ZIP  one\r\n");
  }
}

// Our lock is a record lock: OFD and POSIX locks from elsewhere conflict with it, while a flock
// does not. It stays held through a Save, Close may be called twice, and afterwards a POSIX lock
// is granted again.
TEST_F(ListAccess, HoldsRecordLockButNoFlockThroughTheSave) {
  auto held = ListFile::Open(sys_, Path("FILES.BBS"), false);
  std::string host = Path("FILES.BBS");
  EXPECT_FALSE(OtherCanLock(host, Lock::kOfd));
  EXPECT_FALSE(OtherCanLock(host, Lock::kPosix));
  EXPECT_TRUE(OtherCanLock(host, Lock::kFlock));
  held->Save("A.ZIP  one\r\n", "B.ZIP  two\r\n", false);
  EXPECT_FALSE(OtherCanLock(host, Lock::kOfd));
  EXPECT_FALSE(OtherCanLock(host, Lock::kPosix));
  held->Close();
  held->Close();
  EXPECT_TRUE(OtherCanLock(host, Lock::kPosix));
}

// Each case pairs a path and the create flag with the code the open must throw.
TEST_F(ListAccess, CannotOpen) {
  struct Case {
    const char* path;
    bool create;
    int code;
  } cases[] = {{"NOPE.BBS", false, 53}, {"NODIR/FILES.BBS", true, 76}, {"RO.BBS", false, 70},
               {"SUB", false, 75},      {"DANGLE.BBS", false, 70},     {"DANGLE.BBS", true, 70}};
  // The path is streamed with the failure, so the failing case is named.
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOf([&] { ListFile::Open(sys_, Path(c.path), c.create); }), c.code) << c.path;
  }
  // Nothing was created through the link, and the link is still there.
  EXPECT_FALSE(tree_.Exists("OUT"));
  // lstat, not stat, so the check sees the link itself rather than where it points.
  struct stat st;
  EXPECT_EQ(lstat(Path("DANGLE.BBS").c_str(), &st), 0);
}

TEST_F(ListAccess, AMissingListIsCreatedEmpty) {
  auto held = ListFile::Open(sys_, Path("NEW.BBS"), true);
  EXPECT_EQ(held->Read(), "");
  EXPECT_EQ(tree_.Read("NEW.BBS"), "");
}

// --- line endings -----------------------------------------------------------------------------

TEST(LineEnd, FirstLineDecides) {
  struct Case {
    const char* text;
    const char* eol;
  } cases[] = {{"A\nB\r\n", "\n"}, {"A\r\nB\n", "\r\n"}, {"", "\r\n"}, {"one line", "\r\n"},
               {"A\rB", "\r\n"},   {"\x1A\n", "\r\n"},   {"\nX", "\n"}};
  // The text is streamed with a failure to name the case.
  for (const Case& c : cases) EXPECT_EQ(LineEndOf(c.text), c.eol) << c.text;
}

// --- appending --------------------------------------------------------------------------------

struct AppendCase {
  const char* name;
  std::string before;
  std::string after;  // with "NEW.ZIP  x" and "OLD.ZIP  y" appended
};
const AppendCase kAppends[] = {
    {"CR LF", "A.ZIP  a\r\n", "A.ZIP  a\r\nNEW.ZIP  x\r\nOLD.ZIP  y\r\n"},
    {"LF", "A.ZIP  a\nB.ZIP  b\n", "A.ZIP  a\nB.ZIP  b\nNEW.ZIP  x\nOLD.ZIP  y\n"},
    {"no line end", "A.ZIP  a\r\nB.ZIP  b", "A.ZIP  a\r\nB.ZIP  b\r\nNEW.ZIP  x\r\nOLD.ZIP  y\r\n"},
    {"Ctrl-Z", "A.ZIP  a\n\x1A", "A.ZIP  a\nNEW.ZIP  x\nOLD.ZIP  y\n\x1A"},
    {"Ctrl-Z after a torn line", "A.ZIP  a\x1A\x1A",
     "A.ZIP  a\r\nNEW.ZIP  x\r\nOLD.ZIP  y\r\n\x1A\x1A"},
    {"empty", "", "NEW.ZIP  x\r\nOLD.ZIP  y\r\n"},
};
// The two lines every append case adds.
const std::vector<std::string> kNew = {"NEW.ZIP  x", "OLD.ZIP  y"};

// Each case gets a fresh tree, and the journal A/FILES.$$$ must be gone afterwards. The last part
// appends to a missing list, which is created with CR LF. Its expected text is the first case's
// result minus its first 10 bytes, "A.ZIP  a\r\n", leaving "NEW.ZIP  x\r\nOLD.ZIP  y\r\n".
TEST(AppendLines, LinesFollowTheLastLineInTheListsLineEnding) {
  RealSys sys;
  for (const AppendCase& c : kAppends) {
    TempTree tree({{"A/FILES.BBS", c.before}});
    AppendLines(sys, tree.Path("A/FILES.BBS"), kNew);
    EXPECT_EQ(tree.Read("A/FILES.BBS"), c.after) << c.name;
    EXPECT_FALSE(tree.Exists("A/FILES.$$$")) << c.name;
  }
  TempTree tree({{"A/"}});
  AppendLines(sys, tree.Path("A/FILES.BBS"), kNew);
  EXPECT_EQ(tree.Read("A/FILES.BBS"), kAppends[0].after.substr(10));
}

// Every host call of an append fails in turn: the list is before or after, whole, at once or
// after the next open put it back. Torn lines are counted for the closing note.
TEST(AppendLines, AFailureAtAnyStepLeavesNoTornLine) {
  // The fault walk: FailAt(n, err) fails the n-th host call, counted from AppendLines' own open. n
  // rises until the fault no longer fires, which means n is past the append's last call.
  RealSys real;
  long torn = 0, runs = 0;
  for (int err : {ENOSPC, EIO}) {
    for (const AppendCase& c : kAppends) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(c.name) + ", errno " + std::to_string(err) + ", call " +
                     std::to_string(n));
        TempTree tree({{"A/FILES.BBS", c.before}});
        FaultySys fs(real);
        fs.FailAt(n, err);
        int code = CodeOf([&] { AppendLines(fs, tree.Path("A/FILES.BBS"), kNew); });
        bool fired = fs.fired();
        std::string now = *tree.Read("A/FILES.BBS");
        // A thrown error must carry the code of the injected errno, and the list must already be
        // as it was, without any recovery.
        if (code) {
          EXPECT_EQ(code, ErrnoToCode(err)) << SysOpName(fs.fired_op());
        }
        if (code) {
          EXPECT_EQ(now, c.before) << SysOpName(fs.fired_op());
        }
        // With the real host calls, this puts back whatever journal the failed append left.
        RecoverList(real, tree.Path("A/FILES.BBS"));
        now = *tree.Read("A/FILES.BBS");
        ++runs;
        // A run is torn when the list ends up neither the text before nor the text after.
        if (now != c.before && now != c.after) ++torn;
        EXPECT_TRUE(now == c.before || now == c.after) << now;
        EXPECT_FALSE(tree.Exists("A/FILES.$$$"));
        // A run where the fault never fired was a whole append, so the walk is complete. The
        // ASSERT stops a walk that would never end.
        if (!fired) break;
        ASSERT_LT(n, 100);
      }
    }
  }
  Figure("appends failed at each call", runs);
  Figure("torn lines after failed appends", torn);
  EXPECT_EQ(torn, 0);
}

// --- saving -----------------------------------------------------------------------------------

constexpr const char* kLoaded = "A.ZIP  one\r\n";
// Our edit changes the first line and adds a second.
constexpr const char* kOurs = "A.ZIP  one, edited\r\nB.ZIP  two\r\n";
// The line that another program appended after our load.
const std::string kUpload = "C.ZIP  uploaded meanwhile\r\n";

// `on_disk` is what the list holds when Save runs, and `saved` what it must hold afterwards. `bak`
// is the expected FILES.BAK, or nullopt for none.
enum class Shape { kPlain, kHardLink, kSymlink };
struct Scenario {
  const char* name;
  Shape shape;
  std::string on_disk;
  std::string saved;
  std::optional<std::string> bak;
};
// When the list on disk no longer begins with kLoaded, the save is a merge, and the expected
// result is theirs followed by ours. When the list on disk is kLoaded plus an upload, the upload
// follows ours.
const Scenario kScenarios[] = {
    {"unchanged", Shape::kPlain, kLoaded, kOurs, std::nullopt},
    {"appended by another program", Shape::kPlain, kLoaded + kUpload, kOurs + kUpload,
     std::nullopt},
    {"changed by another program", Shape::kPlain, "X.ZIP  theirs\r\n",
     "X.ZIP  theirs\r\n" + std::string(kOurs), std::nullopt},
    {"hard link", Shape::kHardLink, kLoaded + kUpload, kOurs + kUpload, std::nullopt},
    {"symbolic link", Shape::kSymlink, kLoaded, kOurs, std::nullopt},
};

// In the symbolic-link shape the real file lies in REAL/, so a journal would appear beside it and
// not in AREA/. The 0640 mode lets CheckWhole see that a save keeps the mode. The hard link
// OTHER.BBS must show the same bytes afterwards, which only a rewrite of the same inode gives.
std::unique_ptr<TempTree> MakeTree(const Scenario& s) {
  auto tree = std::make_unique<TempTree>(std::initializer_list<test::TreeNode>{{"AREA/"}});
  if (s.shape == Shape::kSymlink) {
    tree->Add({"REAL/LIST.TXT", s.on_disk});
    tree->Add({.path = "AREA/FILES.BBS", .link_to = "../REAL/LIST.TXT"});
  } else {
    tree->Add({"AREA/FILES.BBS", s.on_disk});
    chmod(tree->Path("AREA/FILES.BBS").c_str(), 0640);
  }
  if (s.shape == Shape::kHardLink) tree->HardLink("AREA/FILES.BBS", "AREA/OTHER.BBS");
  return tree;
}

// Checks the result of one run. The list is either untouched or fully saved, and after a
// successful save it is exactly `saved`. No journal is left in AREA/, and a FILES.BAK is checked
// when one exists or the save succeeded. The hard link shows the same bytes, the symbolic link is
// still a link, and a plain list keeps mode 0640.
void CheckWhole(const Scenario& s, const TempTree& tree, bool saved) {
  std::optional<std::string> list = tree.Read("AREA/FILES.BBS");
  EXPECT_TRUE(list == s.on_disk || list == s.saved) << (list ? *list : "(none)");
  if (saved) {
    EXPECT_EQ(list, s.saved);
  }
  EXPECT_FALSE(tree.Exists("AREA/FILES.$$$"));
  std::optional<std::string> bak = tree.Read("AREA/FILES.BAK");
  if (bak || saved) {
    EXPECT_EQ(bak, s.bak);
  }
  struct stat st;
  if (s.shape == Shape::kHardLink) {
    EXPECT_EQ(tree.Read("AREA/OTHER.BBS"), list);
  }
  if (s.shape == Shape::kSymlink) {
    ASSERT_EQ(lstat(tree.Path("AREA/FILES.BBS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  ASSERT_EQ(stat(tree.Path("AREA/FILES.BBS").c_str(), &st), 0);
  if (s.shape == Shape::kPlain) {
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
}

// FailAt is set after Open, so every host call of the Save itself is failed in turn. The inode
// check shows the list is rewritten in place, never replaced by a rename.
TEST(ListSave, ListStaysWholeWhateverFails) {
  RealSys real;
  for (const Scenario& s : kScenarios) {
    for (int err : {ENOSPC, EIO, EROFS, EACCES}) {
      int n = 1;
      for (;; ++n) {
        SCOPED_TRACE(std::string(s.name) + ", errno " + std::to_string(err) + ", call " +
                     std::to_string(n));
        auto tree = MakeTree(s);
        FaultySys fs(real);
        const std::string path = tree->Path("AREA/FILES.BBS");
        ino_t inode = 0;
        {
          struct stat st;
          stat(path.c_str(), &st);
          inode = st.st_ino;
        }
        int code = CodeOf([&] {
          auto held = ListFile::Open(fs, path, false);
          fs.FailAt(n, err);
          held->Save(kLoaded, kOurs, false);
        });
        bool fired = fs.fired();
        if (code) {
          EXPECT_EQ(code, ErrnoToCode(err)) << SysOpName(fs.fired_op());
        }
        // A journal left by a failed rollback is the next open's to put back.
        RecoverList(real, path);
        // A code of 0 means the save went through, so the list must hold `saved` exactly.
        CheckWhole(s, *tree, code == 0);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_ino, inode) << "the list must stay the same file";
        if (!fired) break;
        ASSERT_LT(n, 200);
      }
      // The walk stops at the first n that did not fire, so the save made at least 8 host calls.
      EXPECT_GT(n, 8) << s.name;
    }
  }
}

// LimitWrites(5) makes FaultySys return short writes. The save must still end with exactly the
// expected bytes, so it has to keep writing after each partial write.
TEST(ListSave, ShortWritesAreRetried) {
  RealSys real;
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    auto tree = MakeTree(s);
    FaultySys fs(real);
    fs.LimitWrites(5);
    EXPECT_EQ(ListFile::Open(fs, tree->Path("AREA/FILES.BBS"), false)->Save(kLoaded, kOurs, false),
              s.saved);
    CheckWhole(s, *tree, true);
  }
}

// The list goes only when the disk still holds what was loaded, including a list of only a Ctrl-Z
// or an empty one. Any byte appended after the load keeps it.
TEST(ListSave, AnEmptiedListGoesOnlyWhenStillAsLoaded) {
  RealSys sys;
  struct Case {
    const char* name;
    std::string loaded, on_disk;
    bool deleted;
  } cases[] = {{"as loaded", "A\r\n", "A\r\n", true},
               {"only Ctrl-Z", "\x1A", "\x1A", true},
               {"empty", "", "", true},
               {"appended since", "\x1A",
                "\x1A"
                "B\r\n",
                false}};
  for (const Case& c : cases) {
    TempTree tree({{"FILES.BBS", c.on_disk}});
    auto held = ListFile::Open(sys, tree.Path("FILES.BBS"), false);
    EXPECT_EQ(held->DeleteIfUnchanged(c.loaded), c.deleted) << c.name;
    EXPECT_EQ(tree.Exists("FILES.BBS"), !c.deleted) << c.name;
  }
}

// --- recovery ---------------------------------------------------------------------------------

TEST(Recovery, OnlyACompleteJournalIsPutBack) {
  // The list's content is "OLD\r\n" throughout, and the later checks look for that text after
  // recovery.
  RealSys sys;
  // A journal is made by a save that is then stopped short of removing it.
  TempTree tree({{"FILES.BBS", "OLD\r\n"}});
  const std::string list = tree.Path("FILES.BBS");
  std::string journal;
  {
    FaultySys fs(sys);
    auto held = ListFile::Open(fs, list, false);
    // Only pwrite calls are counted, so FailAt(2) fails the second pwrite.
    fs.CountOnly({SysOp::kPwrite});
    fs.FailAt(2, EIO);  // the journal is written, then the list's write fails
    EXPECT_EQ(CodeOf([&] { held->Save("OLD\r\n", "NEW\r\n", false); }), 57);
  }
  // The failed save rolled the list back at once.
  ASSERT_EQ(tree.Read("FILES.BBS"), "OLD\r\n");
  struct Case {
    const char* name;
    std::string journal;
    std::string list_after;
  };
  {
    TempTree t2({{"L.BBS", "OLD\r\n"}});
    // A second run, in a child, produces a journal on disk to copy.
    pid_t pid = fork();
    if (pid == 0) {
      // Dies where the list is about to be touched: the journal is complete then.
      struct Stop : FaultySys {
        using FaultySys::FaultySys;
        // _exit(0) at the first Fallocate marks "died at the planned point". The _exit(1) after
        // the Save means Fallocate was never called.
        int Fallocate(int, off_t, off_t) override { _exit(0); }
      } stop(sys);
      ListFile::Open(stop, t2.Path("L.BBS"), false)->Save("OLD\r\n", "NEW\r\n", false);
      _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // These bytes are the complete journal the cases below start from.
    journal = *t2.Read("L.$$$");
  }
  // Only the complete journal is put back. A truncated journal, one with a changed first byte, a
  // file holding plain list text, and an empty file all leave "HALF\n". The journal is removed in
  // every case.
  Case cases[] = {
      {"complete", journal, "OLD\r\n"},
      {"cut short", journal.substr(0, journal.size() - 1), "HALF\n"},
      {"one byte changed", "X" + journal.substr(1), "HALF\n"},
      {"temporary file of an older save", "NEW\r\n", "HALF\n"},
      {"empty", "", "HALF\n"},
  };
  for (const Case& c : cases) {
    TempTree t({{"FILES.BBS", "HALF\n"}, {"FILES.$$$", c.journal}});
    bool put_back = RecoverList(sys, t.Path("FILES.BBS")).put_back;
    EXPECT_EQ(put_back, c.list_after == "OLD\r\n") << c.name;
    EXPECT_EQ(t.Read("FILES.BBS"), c.list_after) << c.name;
    EXPECT_FALSE(t.Exists("FILES.$$$")) << c.name;
  }
  // Held by another program, the journal is theirs: left alone.
  TempTree t({{"FILES.BBS", "HALF\n"}, {"FILES.$$$", journal}});
  {
    Holder other(t.Path("FILES.BBS"), Lock::kOfd);
    EXPECT_EQ(CodeOf([&] { RecoverList(sys, t.Path("FILES.BBS")); }), 70);
    EXPECT_TRUE(t.Exists("FILES.$$$"));
  }
  EXPECT_EQ(ListFile::Open(sys, t.Path("FILES.BBS"), false)->Read(), "OLD\r\n");
}

// --- other processes at work during saves ------------------------------------------------------

// A board program that waits for the list's lock, then appends one line, once per round.
enum class Wait { kLockf, kOfd };
// The waiter opens its descriptor before it blocks, so its append goes into whichever file that
// descriptor names. lockf with length 0 locks from the current offset, which is 0 right after
// open, to the end of the file.
void WaitAndAppend(const std::string& path, Wait how, const std::string& line) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  if (fd < 0) _exit(2);
  if (how == Wait::kLockf) {
    if (lockf(fd, F_LOCK, 0) != 0) _exit(3);
  } else {
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLKW, &fl) != 0) _exit(3);
  }
  // A short write counts as failure, with exit code 4.
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
  close(fd);
}

// Each round loads the list, starts the waiter, saves a new head line, and releases the lock. The
// waiter then appends, and the parent waits for its 'd' before the next round. Because the
// waiter's descriptor was opened on the list before the save, its line survives only if the save
// rewrote that same file. The last round writes "HEAD.ZIP  50".
TEST(SharedList, AProgramWaitingForTheLockAppendsToTheLiveList) {
  constexpr int kRounds = 50;
  for (Wait how : {Wait::kLockf, Wait::kOfd}) {
    TempTree tree({{"FILES.BBS", "HEAD.ZIP  0\r\n"}});
    const std::string path = tree.Path("FILES.BBS");
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      close(done[0]);
      char c;
      // A read returning other than 1 means the parent closed `go` early, and the child stops.
      for (int i = 0; i < kRounds && read(go[0], &c, 1) == 1; ++i) {
        WaitAndAppend(path, how, "WAIT" + std::to_string(i) + ".ZIP  [00] upload\r\n");
        if (write(done[1], "d", 1) != 1) _exit(1);
      }
      _exit(0);
    }
    close(go[0]);
    close(done[1]);
    RealSys sys;
    int failed = 0;
    for (int i = 0; i < kRounds; ++i) {
      auto held = ListFile::Open(sys, path, false);
      std::string loaded = held->Read();
      // The waiter blocks on our lock now, and stays blocked through the save.
      ASSERT_EQ(write(go[1], "g", 1), 1);
      // This gives the waiter time to reach its blocking lock call before the save starts. It is
      // not a guarantee.
      usleep(2000);
      std::string ours = loaded;
      // This replaces the text of the first line up to its CR. For example, round 0 turns
      // "HEAD.ZIP  0" into "HEAD.ZIP  1".
      ours.replace(0, ours.find('\r'), "HEAD.ZIP  " + std::to_string(i + 1));
      failed += CodeOf([&] { held->Save(loaded, ours, false); }) != 0;
      held->Close();
      // The waiter has its turn before the next load (a slow machine must not make it ours).
      char c;
      ASSERT_EQ(read(done[0], &c, 1), 1);
    }
    close(go[1]);
    close(done[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Every waiter line must appear exactly once.
    auto lines = Count(*tree.Read("FILES.BBS"));
    long lost = 0;
    for (int i = 0; i < kRounds; ++i) {
      int n = lines["WAIT" + std::to_string(i) + ".ZIP  [00] upload"];
      EXPECT_EQ(n, 1) << "waiter line " << i;
      lost += n == 0;
    }
    EXPECT_EQ(lines["HEAD.ZIP  50"], 1);
    EXPECT_EQ(failed, 0);
    Figure(std::string("lines lost over 50 saves with a waiter using ") +
               (how == Wait::kLockf ? "lockf" : "F_OFD_SETLKW"),
           lost);
  }
}

// A board program appending with O_APPEND and no lock, as `>>` does, while the list is saved
// again and again. Saves that shorten the list must cut old bytes off the end: only those leave
// a window (between the last look at the size and the cut) in which an append can be lost.
long StormLost(bool shrinking, int* saves) {
  constexpr int kLines = 3000;
  TempTree tree({{"FILES.BBS", "HEAD.ZIP  0\r\n"}});
  const std::string path = tree.Path("FILES.BBS");
  // The board waits for one more save after every 200 lines, so that saves fall all through
  // the storm however slow the machine.
  int saved[2];
  // A failed pipe returns -1, which the caller's check then reports as lost lines.
  if (pipe(saved) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(saved[1]);
    int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    for (int i = 0; i < kLines; ++i) {
      char c;
      // Blocking for a byte every 200 lines forces at least 15 saves to interleave with the
      // child's writes.
      if (i % 200 == 0 && read(saved[0], &c, 1) != 1) _exit(5);
      std::string line = "STORM" + std::to_string(i) + ".ZIP  [00] no lock\r\n";
      if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
      if (i % 2 == 0) usleep(200);
    }
    _exit(0);
  }
  close(saved[0]);
  // A board that has finished its lines reads no more.
  signal(SIGPIPE, SIG_IGN);
  RealSys sys;
  *saves = 0;
  for (;;) {
    int status = 0;
    // The exit is checked before the open, so one more save runs after the child's last write, and
    // that save too must keep every line.
    bool done = waitpid(pid, &status, WNOHANG) == pid;
    auto held = ListFile::Open(sys, path, false);
    std::string loaded = held->Read();
    std::string ours = loaded;
    ++*saves;
    std::string head = "HEAD.ZIP  " + std::to_string(*saves);
    // Odd saves add 40 dots to the head and even ones drop them, so every other save shortens the
    // list by 40 bytes.
    if (shrinking && *saves % 2) head += std::string(40, '.');
    ours.replace(0, ours.find('\r'), head);
    held->Save(loaded, ours, false);
    // Once the child has exited, a write to the pipe can fail with EPIPE, which SIGPIPE being
    // ignored turns into an error return. Only other errors count as failures.
    if (!done && write(saved[1], "s", 1) != 1 && errno != EPIPE) ADD_FAILURE() << errno;
    if (done) break;
  }
  close(saved[1]);
  auto lines = Count(*tree.Read("FILES.BBS"));
  long lost = 0, doubled = 0;
  for (int i = 0; i < kLines; ++i) {
    int n = lines["STORM" + std::to_string(i) + ".ZIP  [00] no lock"];
    lost += n == 0;
    doubled += n > 1;
  }
  for (const auto& [line, n] : lines) {
    // A line with a second "STORM" after its start would be two lines glued together, so it counts
    // as torn.
    bool ours = line.starts_with("HEAD.ZIP  ") && line.find("STORM") == std::string::npos;
    bool theirs = line.starts_with("STORM") && line.ends_with(".ZIP  [00] no lock") &&
                  line.find("STORM", 1) == std::string::npos;
    EXPECT_TRUE(ours || theirs) << "torn: " << line;
  }
  // The look-ups above added the lost lines as keys: anything more is foreign.
  EXPECT_EQ(lines.size(), static_cast<size_t>(kLines + 1));
  EXPECT_EQ(doubled, 0);
  // At least 10 saves must have run for the figures to mean anything.
  EXPECT_GE(*saves, 10);
  return lost;
}

// The first storm asserts that nothing is lost. The second, with shortening saves, only reports a
// figure.
TEST(SharedList, LinesAppendedWithoutALockDuringSavesAreKept) {
  int saves = 0;
  long lost = StormLost(false, &saves);
  EXPECT_EQ(lost, 0);
  Figure("saves during the appender storm", saves);
  Figure("lines lost of 3000 appended without a lock", lost);
  // Measured, not asserted: the cut of a shortening save is a window no lock can close.
  lost = StormLost(true, &saves);
  Figure("saves during the appender storm, every other one shortening the list", saves);
  Figure("lines lost of 3000 appended without a lock, shortening saves", lost);
}

// The child keeps trying to open the list while we save 30 times, and any answer other than 70
// counts as getting in.
TEST(SharedList, ASecondCopyNeverGetsInDuringASave) {
  TempTree tree({{"FILES.BBS", "A.ZIP  one\r\n"}});
  const std::string path = tree.Path("FILES.BBS");
  RealSys sys;
  auto held = ListFile::Open(sys, path, false);
  int done[2];
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(done[1]);
    // With O_NONBLOCK, the read fails at once until the parent writes 'x', which ends the loop.
    fcntl(done[0], F_SETFL, O_NONBLOCK);
    int got_in = 0;
    char c;
    while (read(done[0], &c, 1) < 0) {
      RealSys other;
      got_in += CodeOf([&] { ListFile::Open(other, path, false); }) != 70;
    }
    _exit(got_in == 0 ? 0 : 1);
  }
  close(done[0]);
  std::string loaded = held->Read();
  for (int i = 0; i < 30; ++i) {
    // Save returns the bytes now on disk, which become the next save's `loaded`.
    loaded = held->Save(loaded, "A.ZIP  save " + std::to_string(i) + "\r\n", false);
  }
  ASSERT_EQ(write(done[1], "x", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy got in";
}

TEST(SharedList, KilledAtAnyInstantTheListIsOldOrNewWhole) {
  std::string a, b;
  // Both texts have 800 lines, and b's lines are 60 bytes longer. Saves therefore alternate
  // between growing and shrinking the list.
  for (int i = 0; i < 800; ++i) {
    a += "A" + std::to_string(i) + std::string(200, 'a') + "\r\n";
    b += "B" + std::to_string(i) + std::string(260, 'b') + "\r\n";
  }
  TempTree tree({{"FILES.BBS", a}});
  const std::string path = tree.Path("FILES.BBS");
  // A fixed seed makes the kill times the same on every run.
  std::mt19937 rnd(11);
  long runs = 0, corrupted = 0, with_journal = 0;
  for (int round = 0; round < 30; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      RealSys sys;
      // The child saves until it is killed, switching the list between a and b each time.
      for (;;) {
        auto held = ListFile::Open(sys, path, false);
        std::string loaded = held->Read();
        held->Save(loaded, loaded == a ? b : a, false);
      }
    }
    usleep(std::uniform_int_distribution<int>(1000, 40000)(rnd));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Counts the kills that landed while the journal existed, before the open below puts it back.
    with_journal += tree.Exists("FILES.$$$");
    RealSys sys;
    // This open must put back any journal, so that the list is whole a or whole b and no journal
    // is left.
    std::string now = ListFile::Open(sys, path, false)->Read();
    ++runs;
    bool whole = now == a || now == b;
    corrupted += !whole;
    EXPECT_TRUE(whole) << "round " << round << ", " << now.size() << " bytes";
    EXPECT_FALSE(tree.Exists("FILES.$$$"));
  }
  Figure("kill -9 runs", runs);
  Figure("kill -9 runs with a journal to put back", with_journal);
  Figure("corrupted lists after kill -9", corrupted);
  // Without kills inside the journal's lifetime, the test would not have covered recovery.
  EXPECT_GT(with_journal, 0) << "no kill landed while the journal existed";
}

// --- a board appending without a lock while we append ---------------------------------------

// The board's lines, written with O_APPEND and no lock (as `>>` and many board programs do),
// while we append again and again, by AppendLines and through a list held open: each line of
// either side must be there once and whole.
TEST(SharedList, AppendsNeverWriteOverABoardLine) {
  // The board writes 4000 lines with O_APPEND and no lock while we append. Odd rounds go through
  // AppendLines and even ones through a held ListFile.
  constexpr int kBoard = 4000;
  TempTree tree({{"FILES.BBS", "HEAD.ZIP  [00] first\r\n"}});
  const std::string path = tree.Path("FILES.BBS");
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    for (int i = 0; i < kBoard; ++i) {
      std::string line =
          "BOARD" + std::to_string(i) + ".ZIP  [00] board line " + std::to_string(i) + "\r\n";
      if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
      if (i % 4 == 0) usleep(50);
    }
    _exit(0);
  }
  RealSys sys;
  int ours = 0;
  for (;;) {
    int status = 0;
    // Sampled before our append, so one more append follows the board's last line.
    bool done = waitpid(pid, &status, WNOHANG) == pid;
    if (ours % 2) {
      AppendLines(sys, path, {"OURS" + std::to_string(ours) + ".ZIP  [00] ours"});
    } else {
      auto held = ListFile::Open(sys, path, false);
      held->Read();
      usleep(100);  // the board goes on between our look and our write
      // The text form ends each line with "\n", and this list's first line ends in CR LF, so the
      // line is written with CR LF.
      held->Append("OURS" + std::to_string(ours) + ".ZIP  [00] ours\n");
    }
    ++ours;
    if (done) break;
  }
  auto lines = Count(*tree.Read("FILES.BBS"));
  long lost = 0, torn = 0;
  // A board line found other than exactly once counts as lost or doubled.
  for (int i = 0; i < kBoard; ++i) {
    int n = lines["BOARD" + std::to_string(i) + ".ZIP  [00] board line " + std::to_string(i)];
    lost += n != 1;
  }
  for (int i = 0; i < ours; ++i)
    EXPECT_EQ(lines["OURS" + std::to_string(i) + ".ZIP  [00] ours"], 1);
  torn = static_cast<long>(lines.size()) - (kBoard + ours + 1) + lost;
  EXPECT_EQ(lines["HEAD.ZIP  [00] first"], 1);
  Figure("our appends during the board's", ours);
  Figure("board lines lost or doubled of 4000", lost);
  Figure("lines torn", torn);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(torn, 0);
}

// --- killed mid-write, then the board appends, then an open -----------------------------------

// Dies at the n-th call that changes a file (just before it; with `half`, a write gets half of
// its bytes first), as kill -9 would.
class DieAt : public RealSys {
 public:
  // `n` is the 1-based number of the file-changing call to die at. Opens count only when they can
  // create or truncate.
  DieAt(int n, bool half) : n_(n), half_(half) {}
  int Open(const std::string& p, int flags, mode_t mode) override {
    if (flags & (O_CREAT | O_TRUNC)) Step();
    return RealSys::Open(p, flags, mode);
  }
  // When the process does not die in StepWrite, the write goes through whole. On the call where it
  // dies with `half`, only the first half reaches the file before _exit.
  ssize_t Write(int fd, const void* b, size_t n) override {
    StepWrite([&](size_t k) { return RealSys::Write(fd, b, k); }, n);
    return RealSys::Write(fd, b, n);
  }
  ssize_t Pwrite(int fd, const void* b, size_t n, off_t at) override {
    StepWrite([&](size_t k) { return RealSys::Pwrite(fd, b, k, at); }, n);
    return RealSys::Pwrite(fd, b, n, at);
  }
  int Fsync(int fd) override { return Step(), RealSys::Fsync(fd); }
  int Rename(const std::string& a, const std::string& b) override {
    return Step(), RealSys::Rename(a, b);
  }
  int Unlink(const std::string& p) override { return Step(), RealSys::Unlink(p); }
  int Fallocate(int fd, off_t at, off_t len) override {
    return Step(), RealSys::Fallocate(fd, at, len);
  }
  int Ftruncate(int fd, off_t len) override { return Step(), RealSys::Ftruncate(fd, len); }

 private:
  void Step() {
    // Exit status 0 tells the parent the process died here, as opposed to the _exit(1) of a run
    // that got past every step.
    if (++count_ == n_) _exit(0);
  }
  template <class F>
  void StepWrite(F write, size_t n) {
    // A partial write is made only on the fatal call and only for more than one byte. For example,
    // a 7-byte write puts 3 bytes down and then exits.
    if (count_ + 1 == n_ && half_ && n > 1) write(n / 2);
    Step();
  }
  int n_, count_ = 0;
  bool half_;
};

enum class Killed { kSave, kShorteningSave, kAppend };
struct KillCase {
  const char* name;
  Killed what;
  bool via_link;  // saved through a symbolic link, opened by the list's own name
};

// Each kill case is walked call by call, with and without half a write. After the kill the board
// appends a line, and then an open must recover: the list is old or new, followed by the board's
// line. The journal lies in REAL/ beside the file, never in AREA/ where the link is.
TEST(Recovery, WhatTheBoardAppendedAfterAKillIsKept) {
  const std::string old_list = "A.ZIP  [00] a\r\nB.ZIP  [00] b\r\nC.ZIP  [00] c\r\n";
  const std::string board = "UP.ZIP  [00] appended by the board after the kill\r\n";
  const KillCase cases[] = {{"save", Killed::kSave, false},
                            {"shortening save", Killed::kShorteningSave, false},
                            {"append", Killed::kAppend, false},
                            {"save through a link", Killed::kSave, true},
                            {"append through a link", Killed::kAppend, true}};
  long runs = 0, put_back = 0, kept = 0;
  for (const KillCase& c : cases) {
    std::string new_list;
    // The save reorders, edits and adds; the shortening save keeps one line; the append adds two
    // lines.
    if (c.what == Killed::kSave)
      new_list = "C.ZIP  [00] c, edited\r\nB.ZIP  [00] b\r\nA.ZIP  [00] a\r\nD.ZIP  [00] d\r\n";
    if (c.what == Killed::kShorteningSave) new_list = "C.ZIP  [00] c\r\n";
    if (c.what == Killed::kAppend) new_list = old_list + "NEW.ZIP  [00] n\r\nNEW2.ZIP  [00] m\r\n";
    for (bool half : {false, true}) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(c.name) + (half ? ", half a write" : "") + ", call " +
                     std::to_string(n));
        // The list itself is REAL/FILES.BBS. AREA/FILES.BBS is a symbolic link to it, used when
        // via_link is set.
        TempTree tree({{"AREA/"}, {"REAL/FILES.BBS", old_list}});
        tree.Add({.path = "AREA/FILES.BBS", .link_to = "../REAL/FILES.BBS"});
        const std::string list = tree.Path("REAL/FILES.BBS");
        const std::string name = c.via_link ? tree.Path("AREA/FILES.BBS") : list;
        pid_t pid = fork();
        if (pid == 0) {
          DieAt die(n, half);
          auto held = ListFile::Open(die, name, false);
          std::string loaded = held->Read();
          if (c.what == Killed::kAppend) {
            held->Append(std::vector<std::string>{"NEW.ZIP  [00] n", "NEW2.ZIP  [00] m"});
          } else {
            held->Save(loaded, new_list, false);
          }
          _exit(1);  // never died: the step count is past the end
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        bool died = WEXITSTATUS(status) == 0;
        EXPECT_FALSE(tree.Exists("AREA/FILES.$$$"));
        bool journal = tree.Exists("REAL/FILES.$$$");
        {
          // The board's append goes to the real file with O_APPEND and no lock, after the kill and
          // before anyone recovers.
          int fd = open(list.c_str(), O_WRONLY | O_APPEND);
          ASSERT_EQ(write(fd, board.data(), board.size()), static_cast<ssize_t>(board.size()));
          close(fd);
        }
        RealSys sys;
        auto held = ListFile::Open(sys, list, false);
        std::string now = held->Read();
        ++runs;
        // A journal cut short was never acted on: the list is as before it.
        if (!journal) {
          EXPECT_FALSE(held->recovered().put_back);
        }
        put_back += held->recovered().put_back;
        if (held->recovered().put_back) {
          kept += now.ends_with(board);
          // `kept` counts the bytes that followed the restored part, which here is exactly the
          // board's line.
          EXPECT_EQ(held->recovered().kept, board.size());
        }
        EXPECT_TRUE(now == old_list + board || now == new_list + board) << now;
        EXPECT_FALSE(tree.Exists("REAL/FILES.$$$"));
        if (!died) break;
        ASSERT_LT(n, 100);
      }
    }
  }
  Figure("kills at each call of a save or append, then a board's append", runs);
  Figure("journals put back", put_back);
  Figure("of those, the board's line kept", kept);
  // Every put-back journal kept the board's line, and enough kills landed in the journal's window
  // to show it.
  EXPECT_EQ(kept, put_back);
  EXPECT_GT(put_back, 10);
}

TEST(Recovery, TheOpenSaysWhatItPutBackAndKept) {
  // Recovery's fields in order: put_back, of_save, restored, kept.
  Recovery r{true, true, 1234, 56};
  EXPECT_EQ(r.Line("FILES.BBS"),
            "Recovered FILES.BBS: put back the list as before an interrupted save (1234 "
            "bytes), kept 56 bytes appended since");
  r.of_save = false;
  EXPECT_EQ(r.Line("FILES.BBS"),
            "Recovered FILES.BBS: took back an interrupted append, kept 56 bytes appended since");
}

// --- a list replaced or rewritten by another program while we hold it -------------------------

enum class Change { kRename, kRewrite };
// While we hold the list, a child that takes no lock either renames a new file over the path or
// truncates and rewrites the same file. Save must notice this, lock the file now at the path, and
// merge. Ours reorders the list and drops B, and theirs drops C and adds UP after A. The merge
// keeps both sides' deletions and the upload in theirs' order.
TEST(SharedList, AListReplacedOrRewrittenWhileOpenIsMerged) {
  const std::string loaded = "A.ZIP  [00] a\r\nB.ZIP  [00] b\r\nC.ZIP  [00] c\r\n";
  // The operator sorts backwards and deletes B; the other program removes C and adds an upload
  // after A.
  const std::string ours = "C.ZIP  [00] c\r\nA.ZIP  [00] a\r\n";
  const std::string theirs = "A.ZIP  [00] a\r\nUP.ZIP  [00] upload\r\nB.ZIP  [00] b\r\n";
  const std::string merged = "A.ZIP  [00] a\r\nUP.ZIP  [00] upload\r\n";
  long lost = 0, runs = 0;
  for (Change how : {Change::kRename, Change::kRewrite}) {
    for (int round = 0; round < 20; ++round) {
      TempTree tree({{"FILES.BBS", loaded}});
      const std::string path = tree.Path("FILES.BBS");
      RealSys sys;
      auto held = ListFile::Open(sys, path, false);
      ASSERT_EQ(held->Read(), loaded);
      pid_t pid = fork();
      if (pid == 0) {
        // Neither takes a lock, as tic processors and board packages do not.
        if (how == Change::kRename) {
          // After the rename, the path names a new inode while we still hold the old one.
          const std::string temp = path + ".new";
          int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          if (write(fd, theirs.data(), theirs.size()) < 0) _exit(2);
          close(fd);
          _exit(rename(temp.c_str(), path.c_str()) == 0 ? 0 : 3);
        }
        // The same inode is emptied and rewritten, so only its bytes differ from what we loaded.
        int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
        _exit(write(fd, theirs.data(), theirs.size()) == static_cast<ssize_t>(theirs.size()) ? 0
                                                                                             : 4);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      // `loaded` no longer matches the disk in either case.
      std::string saved = held->Save(loaded, ours, false);
      EXPECT_TRUE(held->merged());
      std::string now = *tree.Read("FILES.BBS");
      EXPECT_EQ(now, merged);
      EXPECT_EQ(saved, merged);
      ++runs;
      // Either side's change counts as lost when UP.ZIP is missing or B.ZIP came back.
      lost += now.find("UP.ZIP") == std::string::npos;
      lost += now.find("B.ZIP") != std::string::npos;  // the operator's delete undone
      // The file at the path is the one held now: nobody else gets its lock.
      EXPECT_FALSE(OtherCanLock(path, Lock::kOfd));
      // An append after the save goes into it too.
      held->Append("LATE.ZIP  [00] late\n");
      // The "\n" line went in as CR LF, after the merged text.
      EXPECT_EQ(*tree.Read("FILES.BBS"), merged + "LATE.ZIP  [00] late\r\n");
    }
  }
  Figure("saves after the list was replaced or rewritten", runs);
  Figure("changes of either side lost", lost);
  EXPECT_EQ(lost, 0);
}

// An append into a list opened earlier and renamed over since goes into the list now there.
TEST(AppendLines, AListRenamedOverSinceTheOpenGetsTheLines) {
  // Open holds FILES.BBS, and then NEW.BBS is renamed over its path. Append must notice, lock the
  // new file, and add its line after "B.ZIP  b".
  TempTree tree({{"FILES.BBS", "A.ZIP  a\r\n"}, {"NEW.BBS", "B.ZIP  b\r\n"}});
  RealSys sys;
  auto held = ListFile::Open(sys, tree.Path("FILES.BBS"), false);
  ASSERT_EQ(rename(tree.Path("NEW.BBS").c_str(), tree.Path("FILES.BBS").c_str()), 0);
  held->Append(std::vector<std::string>{"C.ZIP  c"});
  EXPECT_EQ(tree.Read("FILES.BBS"), "B.ZIP  b\r\nC.ZIP  c\r\n");
}

}  // namespace
}  // namespace sk
