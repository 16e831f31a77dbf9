// Writing the list back: what is written, what is kept, and that a failure never loses the list.
#include "screen/savelist.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>

#include "core/listfile.h"
#include "screen/browser.h"
#include "screen/loadlist.h"
#include "screen/traps.h"
#include "tests/support/fixture.h"

namespace sk::test {
namespace {

const char* kArea = "C:\\FILES";
const char* kList = "C:\\FILES\\FILES.BBS";

// A program with the list of kArea loaded, the way the browser holds it.
Program& Loaded(Fixture& f, int list_kind = 1) {
  Program& p = f.Start("");
  p.cfg.AreaCount = 1;
  p.cfg.Areas[1].Path = kArea;
  p.menu.CurrentArea = 1;
  p.store.CurrentDir = kArea;
  p.store.ListKind = list_kind;
  LoadList(p);
  return p;
}

TEST(SaveList, WritesEveryLineUnchangedButDeletedOnes) {
  Fixture f;
  f.Write("C:\\FILES\\FOO.ZIP", "x");
  f.Write(kList,
          "FOO.ZIP\r\n\r\n" + std::string(300, 'L') + "\r\n  spaced  \r\nGONE.ZIP     x\r\n");
  Program& p = Loaded(f);
  ASSERT_EQ(p.store.RecordCount(), 5);
  p.store.At(5).Line = kDeletedLine;
  p.store.Entries.insert(p.store.Entries.begin(), Entry{" ", {kCommentText, 0, false, 0}});
  SaveList(p);
  EXPECT_EQ(f.Read(kList), " \r\nFOO.ZIP      \r\n             \r\n" + std::string(300, 'L') +
                               "\r\n  spaced  \r\n");
  EXPECT_FALSE(p.store.ListModified);
  EXPECT_EQ(p.store.Held, nullptr);
  EXPECT_FALSE(f.Exists("C:\\FILES\\FILES.$$$"));
  EXPECT_EQ(f.Text(13, 30, 8), "Updating");
  EXPECT_EQ(f.Color(13, 30), std::make_pair(16, 7));
}

TEST(SaveList, AnEmptiedListIsDeletedAndThePrivateMarkGoes) {
  Fixture f;
  f.List("C:\\FILES\\PFILES.BBS", {"UP.ZIP       x"});
  Program& p = Loaded(f, 2);
  p.cfg.Areas[1].HasPrivate = true;
  p.store.Entries.clear();
  SaveList(p);
  EXPECT_FALSE(f.Exists("C:\\FILES\\PFILES.BBS"));
  EXPECT_FALSE(p.cfg.Areas[1].HasPrivate);
}

TEST(SaveList, LinesAppendedByAnotherProgramAreKept) {
  Fixture f;
  f.List(kList, {"A.ZIP        one", "B.ZIP        two"});
  Program& p = Loaded(f);
  // A program that ignores locks appends an upload while we work.
  {
    std::ofstream(f.Host(kList), std::ios::app | std::ios::binary) << "NEW.ZIP      [00] fresh\r\n";
  }
  p.store.At(1).Line = "A.ZIP        changed";
  SaveList(p);
  EXPECT_EQ(f.Read(kList),
            "A.ZIP        changed\r\nB.ZIP        two\r\nNEW.ZIP      [00] fresh\r\n");
  // Emptied, but the appended line stays.
  Program& q = Loaded(f);
  {
    std::ofstream(f.Host(kList), std::ios::app | std::ios::binary) << "LATE.ZIP     [00] late\r\n";
  }
  q.store.Entries.clear();
  SaveList(q);
  EXPECT_EQ(f.Read(kList), "LATE.ZIP     [00] late\r\n");
}

// Another program changes the list the moment the save looks at it, while the operator's edit
// waits to be saved: by renaming a new list over it, or by rewriting it in place (neither takes
// a lock).
class ChangedBeforeSave : public FaultySys {
 public:
  ChangedBeforeSave(Fixture& f, std::string theirs, bool rename)
      : FaultySys(f.faults()), f_(f), theirs_(std::move(theirs)), rename_(rename) {}
  int Stat(const std::string& path, struct stat* st) override {
    if (!done_ && path == f_.Host(kList) && f_.program().store.ListModified) {
      done_ = true;
      std::string target = rename_ ? path + ".new" : path;
      std::ofstream(target, std::ios::binary | std::ios::trunc) << theirs_;
      if (rename_) std::rename(target.c_str(), path.c_str());
    }
    return FaultySys::Stat(path, st);
  }
  bool done() const { return done_; }

 private:
  Fixture& f_;
  std::string theirs_;
  bool rename_;
  bool done_ = false;
};

TEST(SaveList, AListChangedByAnotherProgramIsMergedAndTheOperatorTold) {
  const std::vector<std::string> files = {"F1.ZIP       [00] one", "F2.ZIP       [00] two",
                                          "F3.ZIP       [00] three"};
  // Their upload goes in after F2.ZIP, as a list kept in order gets it.
  const std::string upload = "F4.ZIP       [00] uploaded meanwhile";
  for (bool rename : {true, false}) {
    SCOPED_TRACE(rename ? "renamed over" : "rewritten in place");
    // The program still holds the list through this file layer when the fixture goes: it
    // must outlive the fixture.
    std::unique_ptr<ChangedBeforeSave> other;
    Fixture f;
    f.Config({kArea});
    for (int i = 1; i <= 4; ++i) f.Write("C:\\FILES\\F" + std::to_string(i) + ".ZIP", "x");
    f.List(kList, files);
    other = std::make_unique<ChangedBeforeSave>(
        f, files[0] + "\r\n" + files[1] + "\r\n" + upload + "\r\n" + files[2] + "\r\n", rename);
    f.UseSys(other.get());
    // The operator deletes the description of F1.ZIP and leaves the browser.
    ASSERT_TRUE(f.Show("Enter A-D Y Esc")) << f.Dump();
    f.UseSys(nullptr);
    ASSERT_TRUE(other->done());
    EXPECT_EQ(f.Read(kList), files[1] + "\r\n" + upload + "\r\n" + files[2] + "\r\n");
    EXPECT_NE(f.Dump().find("List was changed by another program: merged"), std::string::npos)
        << f.Dump();
    EXPECT_FALSE(f.Exists("C:\\FILES\\FILES.BAK"));
  }
}

// An open that finds an interrupted save puts it back, keeps what was appended since, and says
// so in one line.
TEST(SaveList, AnOpenThatPutsBackASaveSaysWhatItKept) {
  Fixture f;
  f.Config({kArea});
  f.Write("C:\\FILES\\F1.ZIP", "x");
  const std::string old_list = "F1.ZIP       [00] one\r\n";
  f.Write(kList, old_list);
  {
    // A save that dies once its journal is complete.
    pid_t pid = fork();
    if (pid == 0) {
      struct Die : RealSys {
        int Fallocate(int, off_t, off_t) override { _exit(0); }
      } die;
      auto held = ListFile::Open(die, f.Host(kList), false);
      held->Save(held->Read(), "F1.ZIP       [00] edited\r\n", false);
      _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string board = "F2.ZIP       [00] board\r\n";
  std::ofstream(f.Host(kList), std::ios::binary | std::ios::app) << board;
  ASSERT_TRUE(f.Show("Enter")) << f.Dump();
  EXPECT_EQ(f.Read(kList), old_list + board);
  std::string screen = f.Dump();
  EXPECT_NE(screen.find("Recovered FILES.BBS: put back the list as before an"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("kept 25 bytes appended since"), std::string::npos) << screen;
}

TEST(SaveList, AFailureAtAnyStepLeavesTheOldOrTheNewList) {
  const std::string old_list = "A.ZIP        one\r\nB.ZIP        two\r\n";
  const std::string new_list = "B.ZIP        two\r\nA.ZIP        one\r\n";
  for (int err : {ENOSPC, EIO, EROFS, EACCES}) {
    for (int n = 1;; ++n) {
      Fixture f;
      f.Write(kList, old_list);
      Program& p = Loaded(f);
      std::swap(p.store.Entries[0], p.store.Entries[1]);
      f.faults().CountMutating();
      f.faults().FailAt(n, err);
      int code = 0;
      try {
        SaveList(p);
      } catch (const DosError& e) {
        code = e.code;
      }
      bool fired = f.faults().fired();
      f.faults().FailAt(0, 0);
      std::string now = f.Read(kList);
      EXPECT_TRUE(now == old_list || now == new_list)
          << "errno " << err << " at step " << n << ": " << now;
      EXPECT_FALSE(f.Exists("C:\\FILES\\FILES.$$$")) << "step " << n;
      if (fired && now == old_list) {
        EXPECT_NE(code, 0) << "a failed save must be reported, step " << n;
      }
      if (!fired) break;
      ASSERT_LT(n, 200);
    }
  }
}

TEST(SaveList, AFailedSaveShowsTheFatalBoxWithItsCode) {
  Fixture f;
  f.List(kList, {"A.ZIP        one"});
  Program& p = Loaded(f);
  p.store.ListModified = true;
  f.faults().CountOnly({SysOp::kFallocate});
  f.faults().FailAt(1, ENOSPC);
  try {
    SaveList(p);
    FAIL() << "the save should fail";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code, 61);
    try {
      FatalError(p, e.code);
    } catch (const ScriptExhausted&) {
    }
  }
  EXPECT_EQ(f.Text(13, 20, 41), " ║           Error Code:  61           ║ ");
  EXPECT_EQ(f.Read(kList), "A.ZIP        one\r\n");
}

TEST(SaveList, KilledMidSaveLeavesAWholeList) {
  Fixture f;
  std::string a, b;
  for (int i = 0; i < 800; ++i) {
    std::string n = std::to_string(i);
    a += "A" + n + std::string(250, 'a') + "\r\n";
    b += "B" + n + std::string(250, 'b') + "\r\n";
  }
  f.Write(kList, a);
  for (int round = 0; round < 6; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      // Save the two versions in turn until killed.
      for (int i = 0;; ++i) {
        Program& p = Loaded(f);
        bool is_a = p.store.At(1).Line[0] == 'A';
        for (auto& e : p.store.Entries)
          e.Line[0] = is_a ? 'B' : 'A',
          std::fill(e.Line.end() - 250, e.Line.end(), is_a ? 'b' : 'a');
        SaveList(p);
      }
    }
    usleep(20000 + round * 17000);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // What the next open sees: a save cut short is rolled back from its journal first.
    RealSys sys;
    RecoverList(sys, f.Host(kList));
    std::string now = f.Read(kList);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ", " << now.size() << " bytes";
  }
}

TEST(SaveList, AFullDiskFailsTheSaveAndKeepsTheList) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
  Fixture f;
  std::string disk = f.root() + "/c/FILES";
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount tmpfs";
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  std::string list;
  for (int i = 0; i < 100; ++i)
    list += " line " + std::to_string(i) + std::string(100, '.') + "\r\n";
  f.Write(kList, list);
  Program& p = Loaded(f);
  ASSERT_EQ(p.store.RecordCount(), 100);
  // Fill the rest of the disk.
  { std::ofstream(f.Host("C:\\FILES\\FILLER.DAT"), std::ios::binary) << std::string(1 << 20, 'f'); }
  for (auto& e : p.store.Entries) e.Line += " more";
  int code = 0;
  try {
    SaveList(p);
  } catch (const DosError& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 61);
  EXPECT_EQ(f.Read(kList), list);
  EXPECT_FALSE(f.Exists("C:\\FILES\\FILES.$$$"));
}

TEST(SaveList, AListWithLfLineEndsStaysLf) {
  Fixture f;
  f.Write(kList, "A.ZIP        one\nB.ZIP        two\n");
  Program& p = Loaded(f);
  std::swap(p.store.Entries[0], p.store.Entries[1]);
  SaveList(p);
  EXPECT_EQ(f.Read(kList), "B.ZIP        two\nA.ZIP        one\n");
}

// A save asks about the list and its journal by name: what it costs does not grow with the
// directory around them.
TEST(SaveList, MetadataCallsDoNotGrowWithTheDirectory) {
  Fixture f;
  for (int i = 0; i < 2000; ++i) f.Write("C:\\FILES\\F" + std::to_string(i) + ".ZIP", "z");
  f.List(kList, {"F1.ZIP       one", "F2.ZIP       two"});
  Program& p = Loaded(f);
  std::swap(p.store.Entries[0], p.store.Entries[1]);
  f.faults().ResetCalls();
  SaveList(p);
  EXPECT_EQ(f.faults().calls(SysOp::kReadDir), 0);
  EXPECT_LE(f.faults().calls(SysOp::kStat) + f.faults().calls(SysOp::kLstat) +
                f.faults().calls(SysOp::kAccess),
            4);
  EXPECT_EQ(f.Read(kList), "F2.ZIP       two\r\nF1.ZIP       one\r\n");
}

TEST(CompactList, RemovesDeletedEntriesAndTheirCounts) {
  Fixture f;
  Program& p = f.Start("");
  for (int i = 1; i <= 10; ++i) {
    Entry e{"L" + std::to_string(i), {"01-01-94", 100 * i, i % 2 == 0, 940101}};
    p.store.TotalBytes += e.Rec.Size;
    if (e.Rec.Tagged) p.store.TaggedCount++, p.store.TaggedBytes += e.Rec.Size;
    p.store.Entries.push_back(e);
  }
  for (int i : {2, 4, 7}) p.store.At(i).Line = kDeletedLine;
  CompactList(p);
  ASSERT_EQ(p.store.RecordCount(), 7);
  std::vector<std::string> lines;
  for (auto& e : p.store.Entries) lines.push_back(e.Line);
  EXPECT_EQ(lines, (std::vector<std::string>{"L1", "L3", "L5", "L6", "L8", "L9", "L10"}));
  EXPECT_EQ(p.store.TotalBytes, 5500 - 1300);
  EXPECT_EQ(p.store.TaggedCount, 3);
  EXPECT_EQ(p.store.TaggedBytes, 3000 - 600);
  EXPECT_TRUE(p.store.ListModified);
}

}  // namespace
}  // namespace sk::test
