// Opening an area: loading its list into the record table, the messages, the held lock; the
// directory lookups and disk services the load stands on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "screen/doscalls.h"
#include "screen/fileinfo.h"
#include "screen/loadlist.h"
#include "screen/savelist.h"
#include "tests/support/fixture.h"
#include "tests/support/lock_holder.h"

namespace sk::test {
namespace {

// Area directory and its list, as DOS paths that the fixture maps onto the host.
const char* kArea = "C:\\FILES";
const char* kList = "C:\\FILES\\FILES.BBS";

// Each line starts with a blank, so each loads as a comment with no lookup.
std::vector<std::string> Lines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back(" comment line " + std::to_string(i));
  return lines;
}

// The configuration names two areas, but only C:\FILES is created, so area 2 is a directory that
// is gone.
class ListLoad : public testing::Test {
 protected:
  void SetUp() override {
    f.Mkdir(kArea);
    f.Config({"C:\\FILES", "C:\\GONE"});
  }
  Fixture f;
};

TEST_F(ListLoad, EntryKindsSizesAndDates) {
  f.Write("C:\\FILES\\OLD.ZIP", std::string(1000, 'x'), Stamp{1980, 1, 1});
  f.Write("C:\\FILES\\NEW.ZIP", std::string(2000, 'x'), Stamp{2005, 12, 31, 23, 59, 58});
  f.Write("C:\\FILES\\lower.zip", "abc", Stamp{1993, 5, 7});
  f.Write("C:\\FILES\\.HIDDEN", "x");
  f.Write("C:\\FILES\\LONGNAME.HTML", "x");
  f.Mkdir("C:\\FILES\\SUBDIR");
  // Names are upper case, while the file on disk is lower.zip. LONGNAME.HTM is a cut-down form of
  // the real LONGNAME.HTML.
  f.List(kList, {"OLD.ZIP      [01] old", "NEW.ZIP      [02] new", "LOWER.ZIP", "",
                 " indented comment", "\tTabbed", "=====================", ".HIDDEN      hidden",
                 "LONGNAME.HTM x", "SUBDIR       d", "GONE.ZIP     [00] gone"});
  ASSERT_TRUE(f.Show("Enter")) << f.Dump();
  const auto& s = f.program().store;
  ASSERT_EQ(s.RecordCount(), 11);
  struct Want {
    const char* line;
    const char* date;
    int64_t size;
    int key;
  };
  // The date text is M-DD-YY with a leading blank for one-digit months. The key is YYMMDD as a
  // number, so 2005-12-31 gives 51231 and 1980-01-01 gives 800101. A line that is only a name is
  // padded to 13 columns. Empty, blank-led and tab-led lines are comments. The separator, the
  // hidden file, the cut-down name, the directory and the absent file are all "No File!".
  const Want want[] = {{"OLD.ZIP      [01] old", " 1-01-80", 1000, 800101},
                       {"NEW.ZIP      [02] new", "12-31-05", 2000, 51231},
                       {"LOWER.ZIP    ", " 5-07-93", 3, 930507},
                       {"             ", "Comment ", 0, 0},
                       {" indented comment", "Comment ", 0, 0},
                       {"\tTabbed      ", "Comment ", 0, 0},
                       {"=====================", "No File!", 0, 0},
                       {".HIDDEN      hidden", "No File!", 0, 0},
                       {"LONGNAME.HTM x", "No File!", 0, 0},
                       {"SUBDIR       d", "No File!", 0, 0},
                       {"GONE.ZIP     [00] gone", "No File!", 0, 0}};
  for (int i = 0; i < 11; ++i) {
    const Entry& e = s.At(i + 1);
    EXPECT_EQ(e.Line, want[i].line) << i;
    EXPECT_EQ(e.Rec.DateText, want[i].date) << i;
    EXPECT_EQ(e.Rec.Size, want[i].size) << i;
    EXPECT_EQ(e.Rec.DateKey, want[i].key) << i;
  }
  // Only files found count: 1000 + 2000 + 3.
  EXPECT_EQ(s.TotalBytes, 3003);
  // The missing-files notice counted five, then reset the count.
  EXPECT_EQ(f.Text(11, 23, 37), " ║ There are   5 file(s) listed in ║ ");
  EXPECT_EQ(f.Text(12, 32, 18), "C:\\FILES\\FILES.BBS");
  // After a load the list stays locked through Held.
  EXPECT_TRUE(s.Held != nullptr);
}

TEST_F(ListLoad, WildcardNameFieldsMatchTheFirstPlainFile) {
  f.Write("C:\\FILES\\ALPHA.ZIP", "12345");
  f.Write("C:\\FILES\\BETA.TXT", "1");
  f.List(kList, {"*.*          any", "?????.ZIP    five", "????.ZIP     four",
                 "??????.ZIP   six or fewer", "*.TXT        text"});
  ASSERT_TRUE(f.Show("Enter x"));
  const auto& s = f.program().store;
  EXPECT_TRUE(s.At(1).Rec.IsFile()) << s.At(1).Rec.DateText;
  EXPECT_EQ(s.At(2).Rec.Size, 5);
  EXPECT_TRUE(s.At(3).Rec.IsMissing());
  EXPECT_EQ(s.At(4).Rec.Size, 5);
  EXPECT_EQ(s.At(5).Rec.Size, 1);
}

// LF, CR and CRLF each end a line. A NUL stays inside its line. The Ctrl-Z ends the list, so
// "A.ZIP after" never loads.
TEST_F(ListLoad, LineEndsCtrlZAndBinaryBytes) {
  f.Write("C:\\FILES\\A.ZIP", "a");
  f.Write(kList, "A.ZIP        lf\nA.ZIP        cr\rA.ZIP        nul" + std::string(1, '\0') +
                     "x\r\n\xB0\xB1 junk\x1A"
                     "A.ZIP after");
  ASSERT_TRUE(f.Show("Enter x"));
  const auto& s = f.program().store;
  ASSERT_EQ(s.RecordCount(), 4);
  EXPECT_EQ(s.At(3).Line, std::string("A.ZIP        nul\0x", 18));
  EXPECT_EQ(s.At(4).Line, "\xB0\xB1 junk      ");
  EXPECT_TRUE(s.At(4).Rec.IsMissing());
}

// 800 lines is the most that loads. At 801 the load stops, shows the count and sets LoadAborted.
TEST_F(ListLoad, EightHundredLinesLoadAndEightHundredOneAreRefused) {
  f.List(kList, Lines(800));
  ASSERT_TRUE(f.Show("Enter"));
  EXPECT_EQ(f.program().store.RecordCount(), 800);
  EXPECT_EQ(f.Text(2, 39, 4), "800/");

  f.List(kList, Lines(801));
  ASSERT_TRUE(f.Show("Enter"));
  EXPECT_EQ(f.Text(4, 52, 24), " 801  Records Retrieved ");
  EXPECT_EQ(f.Text(11, 22, 38), " ║ The file list in this directory  ║ ");
  EXPECT_TRUE(f.program().store.LoadAborted);
  // The key that dismissed the box is a navigation key: the menu acts on it.
  ASSERT_TRUE(f.Show("Enter Down"));
  EXPECT_EQ(f.program().menu.CurrentArea, 2);
  EXPECT_EQ(f.program().store.RecordCount(), 0);
  EXPECT_EQ(f.program().store.Held, nullptr);
}

// A single line of 1 MiB, so no record is ever counted.
TEST_F(ListLoad, AListTooBigForTextStorageIsRefusedWithCountZero) {
  f.Write(kList, std::string(1 << 20, 'x') + "\r\n");
  ASSERT_TRUE(f.Show("Enter"));
  EXPECT_EQ(f.Text(4, 52, 24), "   0  Records Retrieved ");
  EXPECT_EQ(f.Text(12, 22, 38), " ║ is too large to read into memory ║ ");
  // Yellow on magenta, with its shadow below and to the right.
  EXPECT_EQ(f.Color(10, 23), std::make_pair(14, 5));
  EXPECT_EQ(f.Color(12, 30), std::make_pair(14, 5));
  EXPECT_EQ(f.Color(14, 30), std::make_pair(0, 0));
  // Shadow cells below and to the right of the box are black on black.
  EXPECT_EQ(f.Color(12, 61), std::make_pair(0, 0));
}

// Runs out of memory while the area's directory is read for the lookups.
class OutOfMemorySys : public FaultySys {
 public:
  using FaultySys::FaultySys;
  // Fails only on the scan of the area's host directory, which ends in /FILES. Every other path
  // goes to the real scan.
  int ScanDir(const std::string& path, const DirVisitor& each) override {
    if (path.size() >= 6 && path.compare(path.size() - 6, 6, "/FILES") == 0) throw std::bad_alloc();
    return FaultySys::ScanDir(path, each);
  }
};

// The fatal box ends the run with status 1. The lock is released and the list on disk keeps its
// bytes.
TEST_F(ListLoad, ExhaustedMemoryShowsTheFatalBox) {
  f.List(kList, {"A.ZIP        x"});
  OutOfMemorySys sys(f.faults());
  f.UseSys(&sys);
  ASSERT_TRUE(f.Show("Enter"));
  EXPECT_EQ(f.Text(13, 20, 41), " ║           Error Code:   7           ║ ");
  EXPECT_EQ(f.Run("Enter x"), 1);
  EXPECT_EQ(f.program().store.Held, nullptr);
  EXPECT_EQ(f.Read(kList), "A.ZIP        x\r\n");
  f.UseSys(nullptr);
}

// An absent list is not left behind as a new file. An empty list, or one that is only Ctrl-Z, is
// deleted on load.
TEST_F(ListLoad, AMissingMainListIsCreatedAndDeletedAgain) {
  ASSERT_TRUE(f.Show("Enter"));
  EXPECT_EQ(f.Text(4, 52, 24), "  No  Records  Listed   ");
  EXPECT_FALSE(f.Exists(kList));
  EXPECT_FALSE(f.program().store.LoadAborted);
  f.Write(kList, "");
  ASSERT_TRUE(f.Show("Enter"));
  EXPECT_FALSE(f.Exists(kList));
  // A list of nothing but its end mark has no lines either.
  f.Write(kList, "\x1A");
  ASSERT_TRUE(f.Show("Enter"));
  EXPECT_FALSE(f.Exists(kList));
}

// Down selects C:\GONE and Enter tries to open it.
TEST_F(ListLoad, AGoneDirectoryShowsTheDriveMessageAndReplaysArrows) {
  ASSERT_TRUE(f.Show("Down Enter"));
  EXPECT_EQ(f.Text(4, 52, 24), " Drive/Directory  Error ");
  ASSERT_TRUE(f.Show("Down Enter Up"));
  EXPECT_EQ(f.program().menu.CurrentArea, 1);
  // Any other key is dropped.
  ASSERT_TRUE(f.Show("Down Enter x"));
  EXPECT_EQ(f.program().menu.CurrentArea, 2);
  EXPECT_EQ(f.Text(4, 52, 24), "C:\\GONE                 ");
}

TEST_F(ListLoad, AListHeldElsewhereIsReportedAsLocked) {
  f.List(kList, {" a comment"});
  // Each holder locks the list in a different way. It lets go when it is destroyed at the end of
  // each pass.
  for (auto kind : {LockHolder::kOfd, LockHolder::kPosix, LockHolder::kFlock}) {
    LockHolder holder(f.Host(kList), kind);
    ASSERT_TRUE(f.Show("Enter"));
    EXPECT_EQ(f.Text(4, 52, 24), "    Locked  Filelist    ") << kind;
    EXPECT_EQ(f.Color(4, 52), std::make_pair(30, 4));
    ASSERT_TRUE(f.Show("Enter x"));
    EXPECT_EQ(f.program().store.RecordCount(), 0) << kind;
    // After the locked message the bottom row shows the area menu's keys again.
    EXPECT_EQ(f.Row(25).rfind("  ←→", 0), 0u);
  }
  // Free again: the area opens and holds the list against a second copy of the program.
  ASSERT_TRUE(f.Show("Enter"));
  EXPECT_EQ(f.program().store.RecordCount(), 1);
  int fd = open(f.Host(kList).c_str(), O_RDWR);
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  // An OFD lock conflicts even with a lock held in this same process, so this fails only if the
  // loaded list is still locked.
  EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &fl), -1) << "the loaded list must be held";
  close(fd);
}

TEST_F(ListLoad, AListThatIsADirectoryOrUnreadableIsReportedAsLocked) {
  f.Mkdir(kList);
  ASSERT_TRUE(f.Show("Enter"));
  EXPECT_EQ(f.Text(4, 52, 24), "    Locked  Filelist    ");
  // Root ignores file modes, so the read-only case would open normally.
  if (geteuid() == 0) return;
  Fixture g;
  g.Mkdir(kArea);
  g.Config({"C:\\FILES"});
  g.List(kList, {" x"});
  // A list the program may only read is reported just like a held one.
  chmod(g.Host(kList).c_str(), 0444);
  ASSERT_TRUE(g.Show("Enter"));
  EXPECT_EQ(g.Text(4, 52, 24), "    Locked  Filelist    ");
}

TEST_F(ListLoad, OrphanSearchModeLeavesRecordsZero) {
  f.Write("C:\\FILES\\A.ZIP", "abc");
  f.List(kList, {"A.ZIP        x", "B.ZIP        y"});
  Program& p = f.Start("");
  p.store.CurrentDir = kArea;
  // In this mode lines load but nothing is looked up: no dates, no byte total, no missing count.
  p.store.OrphanSearchMode = true;
  LoadList(p);
  EXPECT_EQ(p.store.RecordCount(), 2);
  EXPECT_EQ(p.store.At(1).Rec.DateText, "");
  EXPECT_EQ(p.store.TotalBytes, 0);
  EXPECT_EQ(p.store.MissingCount, 0);
}

TEST_F(ListLoad, AListThatVanishesBeforeTheOpenLeavesTheStoreEmpty) {
  f.List("C:\\FILES\\PFILES.BBS", {"UP.ZIP       x"});
  Program& p = f.Start("");
  p.store.CurrentDir = kArea;
  p.store.ListKind = 2;
  f.faults().CountOnly({SysOp::kOpen});
  // The first open looks for the record of a move left in flight; the second is the list's.
  f.faults().FailAt(2, ENOENT);
  LoadList(p);
  // Proves the second open was reached and failed. The result is no records, no FailFlag and no
  // lock.
  EXPECT_TRUE(f.faults().fired());
  EXPECT_EQ(p.store.RecordCount(), 0);
  EXPECT_FALSE(p.traps.FailFlag);
  EXPECT_EQ(p.store.Held, nullptr);
}

TEST(DirectoryLookups, FindPlainFilesOnly) {
  Fixture f;
  f.Write("C:\\FILES\\READONLY.ZIP", "abc");
  chmod(f.Host("C:\\FILES\\READONLY.ZIP").c_str(), 0444);
  f.Write("C:\\FILES\\B.TXT", "x");
  f.Write("C:\\FILES\\.HIDDEN", "x");
  f.Mkdir("C:\\FILES\\SUB.DIR");
  f.Mkdir("C:\\DIRS\\ONLY");
  Program& p = f.Start("");
  FindBuffer buf;
  // Codes: 0 found, 1 nothing (more), 2 no search started.
  EXPECT_EQ(FindNext(buf), 2) << "no search in the buffer";
  // Trailing blanks in the pattern are ignored, and a read-only file is still found. Hidden files
  // and directories are not matched.
  EXPECT_EQ(FindFirst(p, "C:\\FILES\\READONLY.ZIP   ", buf), 0);
  EXPECT_EQ(FindFirst(p, "C:\\FILES\\.HIDDEN", buf), 1);
  EXPECT_EQ(FindFirst(p, "C:\\FILES\\SUB.DIR", buf), 1);
  EXPECT_EQ(FindFirst(p, "C:\\NOWHERE\\*.*", buf), 1);
  // A directory that holds only directories yields nothing, and a FindNext after that failure
  // gives 1.
  EXPECT_EQ(FindFirst(p, "C:\\DIRS\\*.*", buf), 1);
  EXPECT_EQ(FindNext(buf), 1);
  std::vector<std::string> names;
  for (int r = FindFirst(p, "C:\\FILES\\*.*", buf); r == 0; r = FindNext(buf)) {
    EntryInfo info;
    GetEntryInfo(buf, info);
    names.push_back(info.Name);
  }
  std::sort(names.begin(), names.end());
  // Names come back padded to twelve columns.
  EXPECT_EQ(names, (std::vector<std::string>{"B.TXT       ", "READONLY.ZIP"}));
}

TEST(DirectoryLookups, DecodeTheStampWords) {
  Fixture f;
  f.Write("C:\\T\\LATE.ZIP", "abcd", Stamp{2099, 12, 31, 23, 59, 58});
  f.Write("C:\\T\\AFTER4.ZIP", "", Stamp{1994, 7, 4, 16, 30, 6});
  Program& p = f.Start("");
  FindBuffer buf;
  EntryInfo info;
  ASSERT_EQ(FindFirst(p, "C:\\T\\LATE.ZIP", buf), 0);
  GetEntryInfo(buf, info);
  EXPECT_EQ(info.Name, "LATE.ZIP    ");
  EXPECT_EQ(info.Size, 4);
  // TwoSeconds is seconds halved: 58 gives 29.
  EXPECT_EQ(
      std::vector<int>({info.Year, info.Month, info.Day, info.Hour, info.Minute, info.TwoSeconds}),
      std::vector<int>({2099, 12, 31, 23, 59, 29}));
  // Bit 15 of the time word is set from 16:00 on; the word is read unsigned.
  ASSERT_EQ(FindFirst(p, "c:\\t\\after4.zip", buf), 0);
  GetEntryInfo(buf, info);
  // 6 seconds gives 3. The lower-case pattern finds the upper-case name.
  EXPECT_EQ(std::vector<int>({info.Hour, info.Minute, info.TwoSeconds}),
            std::vector<int>({16, 30, 3}));
}

TEST(DiskServices, CheckDirAndCurrentDirectories) {
  Fixture f;
  f.Mkdir("D:\\X\\Y");
  Program& p = f.Start("");
  // An empty drive asks for the current drive's own directory.
  EXPECT_EQ(GetCurrentDrive(p), "C:");
  EXPECT_EQ(GetCurrentDir(p, ""), "C:\\BBS");
  // Another drive's directory: that drive's current directory changes, the current drive not.
  EXPECT_TRUE(CheckDir(p, p.traps, "D:\\X\\Y"));
  EXPECT_EQ(GetCurrentDir(p, "d"), "D:\\X\\Y");
  EXPECT_EQ(GetCurrentDrive(p), "C:");
  // A bare letter, or a letter and colon, is the root of the drive.
  EXPECT_TRUE(CheckDir(p, p.traps, "D"));
  EXPECT_EQ(GetCurrentDir(p, "D:"), "D:\\");
  EXPECT_TRUE(CheckDir(p, p.traps, "D:\\X"));
  EXPECT_TRUE(CheckDir(p, p.traps, "D:"));
  EXPECT_EQ(GetCurrentDir(p, "D:"), "D:\\");
  // Trailing blanks of a 50-character field do not count.
  EXPECT_TRUE(CheckDir(p, p.traps, "D:\\X\\Y" + std::string(44, ' ')));
  EXPECT_EQ(GetCurrentDir(p, "D:"), "D:\\X\\Y");
  // Failures are silent and leave FailFlag clear.
  f.Write("C:\\BBS\\SK100.CNF", "");
  // An unknown drive, a bare unknown letter, a missing directory, an empty path and a file all
  // fail.
  for (const char* bad : {"Q:\\", "Q", "C:\\NOWHERE", "", "C:\\BBS\\SK100.CNF"}) {
    EXPECT_FALSE(CheckDir(p, p.traps, bad)) << bad;
    EXPECT_FALSE(p.traps.FailFlag) << bad;
  }
  EXPECT_EQ(GetCurrentDir(p, "Q:"), "");
  EXPECT_EQ(GetCurrentDir(p, "C:"), "C:\\BBS");
}

// A disk whose clusters are 1000 bytes, with a chosen number free.
class SizedDiskSys : public FaultySys {
 public:
  using FaultySys::FaultySys;
  // The real call runs first, then the block size and free count are replaced, so any result still
  // comes from the fixture's disk.
  int StatVfs(const std::string& path, struct statvfs* st) override {
    int r = FaultySys::StatVfs(path, st);
    st->f_frsize = 1000;
    st->f_bavail = free_clusters;
    return r;
  }
  unsigned long free_clusters = 2000;
};

TEST(DiskServices, FreeSpaceInUnitsOf1024000Bytes) {
  Fixture f;
  f.Config({"C:\\BBS"});
  SizedDiskSys sys(f.faults());
  f.UseSys(&sys);
  ASSERT_TRUE(f.Show(""));
  // 2000 × 1000 bytes / 1,024,000 = 1.953125, which the status line rounds to 2.0.
  EXPECT_DOUBLE_EQ(FreeMB(f.program()), 1.953125);
  EXPECT_EQ(f.Text(2, 62, 14), "Free   2.0 MB ");
  sys.free_clusters = 1024;
  // Recomputes the figure without redrawing: 1024 × 1000 is exactly one unit.
  RefreshFreeSpace(f.program());
  EXPECT_DOUBLE_EQ(FreeMB(f.program()), 1.0);
  sys.free_clusters = 1200000;
  ASSERT_TRUE(f.Show(""));
  // 1,200,000 × 1000 / 1,024,000 = 1171.875, shown rounded and without a decimal once it is large.
  EXPECT_EQ(f.Text(2, 62, 14), "Free  1172 MB ");
  DiskInfo info;
  // An unknown drive gives 0xFFFF sectors per cluster and no free bytes.
  GetDiskInfo(f.program(), "Q:", info);
  EXPECT_EQ(info.SectorsPerCluster, 0xFFFFu);
  EXPECT_EQ(info.FreeBytes, 0u);
  f.UseSys(nullptr);
}

TEST(DateKey, FromDateTexts) {
  EXPECT_EQ(DateKeyOf(" 5-07-93"), 930507);
  // Year 03 gives 30507, since the key has no century.
  EXPECT_EQ(DateKeyOf(" 5-07-03"), 30507);
  EXPECT_EQ(DateKeyOf("12-31-05"), 51231);
  EXPECT_EQ(DateKeyOf(" 1-01-80"), 800101);
}

}  // namespace
}  // namespace sk::test
