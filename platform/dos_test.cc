/*
 * Checks the pure name rules first: drive map parsing, 8.3 validity, wildcard matching, time
 * stamps and the errno-to-code table. It then runs Dos against a real temporary directory tree.
 * The DosTree fixture maps C: and D: to tree/c and tree/d on the real host and starts in c/bbs, so
 * path, listing, file and rename tests see the host's actual spellings and errors. Each failing
 * operation is judged by the numeric code CodeOf reports for it. The DosLookup fixture routes Dos
 * through a FaultySys over the real host only to count stat and directory-read calls, which pins
 * lookups to one directory read plus one stat per distinct file found.
 */
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>
#include <map>

#include "platform/faulty_sys.h"
#include "platform/sys.h"
#include "tests/support/error_code.h"
#include "tests/support/temp_tree.h"

namespace sk {
namespace {

using test::CodeOf;
using test::TempTree;

// Both nullptr and "" yield the single default C: at "/"; the second drive shows lowercase letters
// folded and trailing slashes stripped.
TEST(DosDriveMap, Good) {
  std::string err;
  auto none = ParseDriveMap(nullptr, &err);
  ASSERT_TRUE(none);
  ASSERT_EQ(none->size(), 1u);
  EXPECT_EQ((*none)[0].letter, 'C');
  EXPECT_EQ((*none)[0].root, "/");
  EXPECT_EQ(ParseDriveMap("", &err)->size(), 1u);

  auto two = ParseDriveMap("C=/srv/bbs;d=/mnt/cdrom/", &err);
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 2u);
  EXPECT_EQ((*two)[1].letter, 'D');
  EXPECT_EQ((*two)[1].root, "/mnt/cdrom");
}

// Each bad value must fail and put the expected phrase in err. "C:/x" lacks '=', "=/x" has an
// empty letter, "C=" has an empty path, and "C=/a;c=/b" repeats C once the letters are folded.
TEST(DosDriveMap, BadGivesReason) {
  struct Case {
    const char* env;
    const char* reason;
  } cases[] = {
      {"C", "expected a letter"}, {"C:/x", "expected a letter"}, {"CC=/x", "one letter"},
      {"1=/x", "one letter"},     {"=/x", "one letter"},         {"C=x/y", "absolute"},
      {"C=", "absolute"},         {"C=/a;c=/b", "twice"},        {"C=/a;;D=/b", "empty entry"},
      {"C=/a;", "empty entry"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(ParseDriveMap(c.env, &err)) << c.env;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.env << " -> " << err;
    // The message must fit on one line.
    EXPECT_EQ(err.find('\n'), std::string::npos);
  }
}

// The two punctuation names between them use every allowed symbol. "A.B.C" fails on its second
// dot, "A B" on the space, and "é.TXT" on bytes above 127.
TEST(DosNames, Valid83) {
  for (const char* ok : {"A", "FILES.BBS", "12345678.123", "a.b", "!#$%&'()", "-@^_`{}~.X"}) {
    EXPECT_TRUE(IsValid83(ok)) << ok;
  }
  for (const char* bad : {"", ".", ".hidden", "123456789", "A.1234", "A.", "A.B.C", "A B", "A+B",
                          "A*", "A?", "é.TXT", "A;B"}) {
    EXPECT_FALSE(IsValid83(bad)) << bad;
  }
}

// "*" with no dot leaves the extension field as spaces, so it matches only names without an
// extension. "A*B.ZIP" ignores the B after '*'. "?.*" fails on AB.C because pattern position 1 is
// a space. LONGNAME1.TXT cannot become 11 characters at all.
TEST(DosNames, Match) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "NOEXT", true},
      {"*.*", "A.ZIP", true},
      {"*", "NOEXT", true},
      {"*", "A.ZIP", false},
      {"*.", "NOEXT", true},
      {"??????.ZIP", "ABCDEF.ZIP", true},
      {"??????.ZIP", "A.ZIP", true},
      {"??????.ZIP", "ABCDEFG.ZIP", false},
      {"*.zip", "a.ZiP", true},
      {"A*.Z?P", "ALPHA.ZAP", true},
      {"A*B.ZIP", "AXYZ.ZIP", true},
      {"FILES.BBS", "files.bbs", true},
      {"FILES", "FILES.BBS", false},
      {"FILES.B", "FILES.BBS", false},
      {"*.BBS", "FILES.BAK", false},
      {"?.*", "AB.C", false},
      {"*.*", "LONGNAME1.TXT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

int64_t Local(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm = {};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d;
  tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s, tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// 23:59:58 and 23:59:59 both halve to 29 seconds. 2200 clamps to the last stamp, and -1000000000
// (1938) clamps to the first. 0x83C5 is 16:30:11 packed as hour, minute and seconds divided by
// two.
TEST(DosNames, Stamps) {
  struct Case {
    int64_t when;
    uint16_t date, time;
  } cases[] = {
      {Local(1979, 6, 1, 12, 0, 0), (0 << 9) | (1 << 5) | 1, 0},
      {Local(1980, 1, 1, 0, 0, 0), (0 << 9) | (1 << 5) | 1, 0},
      {Local(2020, 2, 29, 23, 59, 58), (40 << 9) | (2 << 5) | 29, (23 << 11) | (59 << 5) | 29},
      {Local(2024, 12, 31, 16, 30, 11), (44 << 9) | (12 << 5) | 31, 0x83C5},
      {Local(2107, 12, 31, 23, 59, 59), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {Local(2200, 3, 1, 8, 0, 0), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {-1000000000, (0 << 9) | (1 << 5) | 1, 0},
  };
  for (const Case& c : cases) {
    DosStamp s = ToDosStamp(c.when);
    EXPECT_EQ(s.date, c.date) << c.when;
    EXPECT_EQ(s.time, c.time) << c.when;
  }
}

// EIO, EBUSY and EISDIR all reach 57 through the default branch. The last line checks that
// ThrowErrno carries the mapped code, 61 for ENOSPC.
TEST(DosErrors, Table) {
  struct Case {
    int err;
    bool missing_dir;
    int code;
  } cases[] = {
      {ENOENT, false, 53}, {ENOENT, true, 76},        {ENOTDIR, false, 76}, {EACCES, false, 70},
      {EPERM, false, 70},  {EROFS, false, 70},        {EEXIST, false, 58},  {ENOSPC, false, 61},
      {EDQUOT, false, 61}, {EXDEV, false, 74},        {EIO, false, 57},     {EMFILE, false, 67},
      {ENFILE, false, 67}, {ENAMETOOLONG, false, 64}, {EINVAL, false, 64},  {ENOMEM, false, 7},
      {EBUSY, false, 57},  {EISDIR, false, 57},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrnoToCode(c.err, c.missing_dir), c.code) << c.err;
  EXPECT_EQ(CodeOf([] { ThrowErrno(ENOSPC, "X"); }), 61);
}

// Drive C: is tree/c (working directory c/bbs), D: is tree/d.
class DosTree : public ::testing::Test {
 protected:
  // The tree stores a.zip and Files in mixed or lower case, so the tests can check that DOS
  // spellings find them; C: is tree/c, D: is tree/d, and the start directory is c/bbs.
  DosTree()
      : tree_({{"c/bbs/Files/FILES.BBS", "A.ZIP  one\r\n"},
               {"c/bbs/Files/a.zip", "zip"},
               {"c/bbs/up/"},
               {"d/up/"}}) {
    std::string err;
    dos_ = Dos::Create(sys_, {{'C', tree_.Path("c")}, {'D', tree_.Path("d")}}, tree_.Path("c/bbs"),
                       &err);
    EXPECT_TRUE(dos_) << err;
  }

  RealSys sys_;
  TempTree tree_;
  std::unique_ptr<Dos> dos_;
};

TEST_F(DosTree, StartDriveAndCurrentDirs) {
  EXPECT_EQ(dos_->CurrentDrive(), 'C');
  EXPECT_EQ(dos_->CurrentDir('C'), "C:\\BBS");
  EXPECT_EQ(dos_->CurrentDir('d'), "D:\\");
  // A drive with no mapping has no current directory and reports "".
  EXPECT_EQ(dos_->CurrentDir('E'), "");
  EXPECT_TRUE(dos_->DriveExists('d'));
  EXPECT_FALSE(dos_->DriveExists('E'));
  EXPECT_EQ(dos_->HostCwd(), tree_.Path("c/bbs"));
  // Selecting an unmapped drive is ignored, while a lowercase letter is accepted; HostCwd follows
  // the selected drive's current directory.
  dos_->SelectDrive('E');
  EXPECT_EQ(dos_->CurrentDrive(), 'C');
  dos_->SelectDrive('d');
  EXPECT_EQ(dos_->CurrentDrive(), 'D');
  EXPECT_EQ(dos_->HostCwd(), tree_.Path("d"));
}

// C: covers the whole tree and D: covers tree/d, yet a start in d/x (with a trailing slash) must
// land on D:, the longer matching root, while C: stays at its root.
TEST(DosCreate, LongestRootWinsAndOutsideFails) {
  TempTree tree({{"d/x/"}});
  RealSys sys;
  std::string err;
  auto dos = Dos::Create(sys, {{'C', tree.root()}, {'D', tree.Path("d")}}, tree.Path("d/x/"), &err);
  ASSERT_TRUE(dos) << err;
  EXPECT_EQ(dos->CurrentDrive(), 'D');
  EXPECT_EQ(dos->CurrentDir('D'), "D:\\X");
  EXPECT_EQ(dos->CurrentDir('C'), "C:\\");

  // The tree root lies above D:'s root and no drive covers it, so Create fails and its error names
  // that path.
  EXPECT_FALSE(Dos::Create(sys, {{'D', tree.Path("d")}}, tree.root(), &err));
  EXPECT_NE(err.find(tree.root()), std::string::npos);
  // A root that is a prefix of a name is not a parent.
  EXPECT_FALSE(Dos::Create(sys, {{'D', tree.Path("d")}}, tree.Path("dx"), &err));
}

TEST_F(DosTree, ChDirPerDrive) {
  // "files" finds the host directory spelled Files.
  dos_->ChDir("files");
  EXPECT_EQ(dos_->CurrentDir('C'), "C:\\BBS\\FILES");
  EXPECT_EQ(dos_->HostCwd(), tree_.Path("c/bbs/Files"));
  // Four ".." steps from C:\BBS\FILES go past the root and stop there rather than failing.
  dos_->ChDir("..\\..\\..\\..");
  EXPECT_EQ(dos_->CurrentDir('C'), "C:\\");
  // A drive prefix without a backslash is relative to that drive's own current directory, and it
  // does not switch the current drive.
  dos_->ChDir("D:UP");
  EXPECT_EQ(dos_->CurrentDir('D'), "D:\\UP");
  EXPECT_EQ(dos_->CurrentDrive(), 'C');
  dos_->ChDir("c:/bbs/./Up/");
  EXPECT_EQ(dos_->CurrentDir('C'), "C:\\BBS\\UP");

  struct Case {
    const char* path;
    int code;
  } bad[] = {{"NOSUCH", 76}, {"C:\\BBS\\FILES\\FILES.BBS", 76}, {"C:\\NO\\DEEP", 76}, {"Q:\\", 68}};
  for (const Case& c : bad) EXPECT_EQ(CodeOf([&] { dos_->ChDir(c.path); }), c.code) << c.path;
  EXPECT_EQ(dos_->CurrentDir('C'), "C:\\BBS\\UP");
}

TEST_F(DosTree, FullPath) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"x.txt", "C:\\BBS\\X.TXT"},
      {"..\\..\\..\\x", "C:\\X"},
      {"D:y", "D:\\Y"},
      {"\\a\\.\\b", "C:\\A\\B"},
      {"c:/bbs/./files/", "C:\\BBS\\FILES"},
      {"C:", "C:\\BBS"},
      {"d:\\", "D:\\"},
  };
  // Results are uppercase, absolute and backslash-separated. A bare "C:" yields that drive's
  // current directory, and ".." stops at the root.
  for (const Case& c : cases) EXPECT_EQ(dos_->FullPath(c.in), c.out) << c.in;
}

TEST_F(DosTree, HostPathMatchesCase) {
  // On a case-sensitive host both spellings exist side by side, so the exact spelling typed must
  // pick its own file.
  tree_.Add({"c/bbs/Files/Dup.txt", "1"});
  tree_.Add({"c/bbs/Files/DUP.TXT", "2"});
  struct Case {
    const char* in;
    const char* host;
  } cases[] = {
      {"C:\\BBS\\FILES\\files.bbs", "c/bbs/Files/FILES.BBS"},
      {"FILES\\A.ZIP", "c/bbs/Files/a.zip"},
      {"C:\\BBS\\New\\Sub\\X.txt", "c/bbs/New/Sub/X.txt"},
      {"FILES\\DUP.TXT", "c/bbs/Files/DUP.TXT"},
      {"FILES\\Dup.txt", "c/bbs/Files/Dup.txt"},
      {"C:\\..\\..\\d", "c/d"},
      {"D:..\\UP", "d/up"},
  };
  // Existing parts take their on-disk spelling, and missing parts (New\Sub\X.txt) keep the
  // spelling typed. ".." stops at the drive root, so C:\..\..\d maps to c/d, not tree/d.
  for (const Case& c : cases) EXPECT_EQ(dos_->HostPath(c.in), tree_.Path(c.host)) << c.in;
  EXPECT_EQ(CodeOf([&] { dos_->HostPath("Q:\\X"); }), 68);
  // An embedded NUL makes the path unusable and gives code 64.
  EXPECT_EQ(CodeOf([&] { dos_->HostPath(std::string_view("A\0B", 3)); }), 64);
}

TEST_F(DosTree, ListDirShowsOnlyVisibleFiles) {
  // A 1979 mtime must clamp to the first DOS stamp, and the read-only file must show attribute bit
  // 0x01.
  tree_.Add({.path = "c/l/B.ZIP", .contents = "bb", .mtime = Local(1979, 5, 5, 5, 5, 5)});
  tree_.Add({"c/l/lower.txt", "x"});
  tree_.Add({"c/l/NOEXT", ""});
  tree_.Add({.path = "c/l/RO.TXT", .contents = "r", .read_only = true});
  tree_.Add({.path = "c/l/LINK.ZIP", .link_to = "B.ZIP"});
  for (const char* hidden :
       {"c/l/.hidden", "c/l/longfilename.txt", "c/l/BAD NAME.TXT", "c/l/A.B.C"}) {
    tree_.Add({hidden, "h"});
  }
  tree_.Add({"c/l/SUB/"});
  // A link to a directory, a dangling link and the FIFO made below are all absent from the
  // expected list, although their names fit 8.3.
  tree_.Add({.path = "c/l/DIRLINK", .link_to = "SUB"});
  tree_.Add({.path = "c/l/DEAD.ZIP", .link_to = "NOWHERE"});
  ASSERT_EQ(mkfifo(tree_.Path("c/l/FIFO").c_str(), 0666), 0);
  tree_.Add({"c/l/Case.txt", "1"});
  tree_.Add({"c/l/CASE.TXT", "2"});
  // A sparse file larger than 32 bits can count.
  int fd = sys_.Open(tree_.Path("c/l/BIG.DAT"), O_WRONLY | O_CREAT, 0666);
  ASSERT_EQ(sys_.Ftruncate(fd, int64_t{5} << 30), 0);
  sys_.Close(fd);

  std::map<std::string, DosEntry> seen;
  for (const DosEntry& e : dos_->ListDir("C:\\L")) {
    // No DOS name may appear twice; emplace returns false on a repeat.
    EXPECT_TRUE(seen.emplace(e.name, e).second) << e.name;
  }
  std::vector<std::string> names;
  for (auto& [name, e] : seen) names.push_back(name);
  // Only regular files with 8.3 names remain, named in upper case; LINK.ZIP stays because it
  // resolves to a file and reports B.ZIP's size of 2.
  EXPECT_EQ(names, (std::vector<std::string>{"B.ZIP", "BIG.DAT", "CASE.TXT", "LINK.ZIP",
                                             "LOWER.TXT", "NOEXT", "RO.TXT"}));
  EXPECT_EQ(seen["LOWER.TXT"].host_name, "lower.txt");
  EXPECT_EQ(seen["B.ZIP"].date, (0 << 9) | (1 << 5) | 1);
  EXPECT_EQ(seen["B.ZIP"].time, 0);
  EXPECT_EQ(seen["B.ZIP"].size, 2);
  EXPECT_EQ(seen["LINK.ZIP"].size, 2);
  EXPECT_EQ(seen["BIG.DAT"].size, int64_t{5} << 30);
  EXPECT_EQ(seen["RO.TXT"].attr & 0x01, 0x01);
  EXPECT_EQ(seen["NOEXT"].attr & 0x01, 0);

  // Of two spellings, the first in directory order is the one seen.
  std::vector<std::string> order;
  // The host's own directory order decides which of Case.txt and CASE.TXT the listing must have
  // kept.
  ASSERT_EQ(sys_.ReadDir(tree_.Path("c/l"), &order), 0);
  auto first = std::find_if(order.begin(), order.end(), [](const std::string& n) {
    return n == "Case.txt" || n == "CASE.TXT";
  });
  EXPECT_EQ(seen["CASE.TXT"].host_name, *first);

  // A missing directory and an unmapped drive give empty lists without throwing.
  EXPECT_TRUE(dos_->ListDir("C:\\NOSUCH").empty());
  EXPECT_TRUE(dos_->ListDir("Q:\\").empty());
}

TEST_F(DosTree, FindPatterns) {
  for (const char* f :
       {"c/f/A.ZIP", "c/f/ABCDEF.ZIP", "c/f/ABCDEFG.ZIP", "c/f/NOEXT", "c/f/readme.txt"}) {
    tree_.Add({f, "x"});
  }
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"C:\\F\\*.*", {"A.ZIP", "ABCDEF.ZIP", "ABCDEFG.ZIP", "NOEXT", "README.TXT"}},
      {"C:\\F\\*", {"NOEXT"}},
      {"C:\\F\\??????.ZIP", {"A.ZIP", "ABCDEF.ZIP"}},
      {"c:/f/*.zip", {"A.ZIP", "ABCDEF.ZIP", "ABCDEFG.ZIP"}},
      {"C:\\F\\readme.TXT   ", {"README.TXT"}},
      {"..\\F\\NOPE.*", {}},
      {"..\\F\\", {}},
      {"C:\\NOSUCH\\*.*", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const DosEntry& e : dos_->Find(c.pattern)) got.push_back(e.name);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.names) << c.pattern;
  }
  dos_->ChDir("C:\\F");
  // Once C:\F is current, both "C:a.zip" and a bare name resolve against it.
  EXPECT_EQ(dos_->Find("C:a.zip").size(), 1u);
  EXPECT_EQ(dos_->Find("a.zip").size(), 1u);
}

TEST_F(DosTree, FilesAndErrors) {
  // The file is created in the existing host directory up under the spelling typed, test.fil.
  dos_->CreateFile("up\\test.fil", "one");
  EXPECT_EQ(tree_.Read("c/bbs/up/test.fil"), "one");
  dos_->AppendFile("UP\\TEST.FIL", "two");
  // AppendFile creates a missing file and appends to an existing one whose name differs only in
  // case.
  dos_->AppendFile("UP\\NEW.LOG", "n");
  EXPECT_EQ(dos_->ReadFile("up\\Test.Fil"), "onetwo");
  EXPECT_EQ(tree_.Read("c/bbs/up/NEW.LOG"), "n");
  // CreateFile replaces the earlier contents rather than appending.
  dos_->CreateFile("UP\\TEST.FIL", "3");
  EXPECT_EQ(dos_->ReadFile("UP\\TEST.FIL"), "3");
  dos_->Delete("UP\\TEST.FIL");
  EXPECT_FALSE(tree_.Exists("c/bbs/up/test.fil"));
  dos_->MkDir("D:\\NEW");
  EXPECT_TRUE(dos_->IsDir("d:\\new"));
  EXPECT_FALSE(dos_->IsDir("FILES\\FILES.BBS"));
  EXPECT_FALSE(dos_->IsDir("Q:\\"));

  struct Case {
    const char* what;
    std::function<void()> f;
    int code;
  } cases[] = {
      {"read missing", [&] { dos_->ReadFile("NOPE.TXT"); }, 53},
      {"read in missing dir", [&] { dos_->ReadFile("NODIR\\X.TXT"); }, 76},
      {"read a directory", [&] { dos_->ReadFile("UP"); }, 75},
      {"create in missing dir", [&] { dos_->CreateFile("NODIR\\X.TXT", ""); }, 76},
      {"delete missing", [&] { dos_->Delete("NOPE.TXT"); }, 53},
      {"delete a directory", [&] { dos_->Delete("UP"); }, 53},
      {"mkdir existing", [&] { dos_->MkDir("FILES"); }, 58},
      {"bad drive", [&] { dos_->ReadFile("Q:\\X"); }, 68},
  };
  for (const Case& c : cases) EXPECT_EQ(CodeOf(c.f), c.code) << c.what;
}

TEST_F(DosTree, RenameNeverReplaces) {
  // B.ZIP and a.zip sit side by side, so each rename target below names an existing file in
  // another case.
  tree_.Add({"c/bbs/Files/B.ZIP", "b"});
  struct Case {
    const char* from;
    const char* to;
    int code;
  } cases[] = {
      {"FILES\\A.ZIP", "FILES\\b.zip", 58},
      {"FILES\\B.ZIP", "FILES\\a.ZIP", 58},
      {"FILES\\A.ZIP", "D:\\A.ZIP", 74},
      {"FILES\\NOPE.ZIP", "FILES\\C.ZIP", 53},
  };
  for (const Case& c : cases) {
    // A target that matches an existing file only by case gives 58, another drive gives 74, and a
    // missing source gives 53; the reads after the loop require both files to be untouched.
    EXPECT_EQ(CodeOf([&] { dos_->Rename(c.from, c.to); }), c.code) << c.from << " " << c.to;
  }
  EXPECT_EQ(tree_.Read("c/bbs/Files/a.zip"), "zip");
  EXPECT_EQ(tree_.Read("c/bbs/Files/B.ZIP"), "b");

  // A rename into another directory on the same drive moves the data and stores the new name as
  // typed.
  dos_->Rename("FILES\\A.ZIP", "UP\\C.ZIP");
  EXPECT_FALSE(tree_.Exists("c/bbs/Files/a.zip"));
  EXPECT_EQ(tree_.Read("c/bbs/up/C.ZIP"), "zip");
}

TEST_F(DosTree, FreeSpace) {
  DiskSpace c = dos_->Free('C');
  EXPECT_TRUE(c.valid);
  EXPECT_GT(c.bytes_per_cluster, 0u);
  EXPECT_GE(c.total_clusters, c.free_clusters);
  // An unmapped drive reports invalid space rather than throwing.
  EXPECT_FALSE(dos_->Free('Q').valid);
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// The list's names are looked up in one pass that looks only at the metadata of what they name.
class DosLookup : public ::testing::Test {
 protected:
  // SUB.ZIP is a directory with a file-like name; sys_ wraps the real host, so every call Dos
  // makes can be counted.
  DosLookup()
      : tree_({{"A/ONE.ZIP", "1"},
               {"A/two.zip", "22"},
               {"A/THREE.TXT", "333"},
               {"A/SUB.ZIP/"},
               {"A/FILES.BBS", ""}}),
        sys_(real_) {
    // 200 more files, X100.BIN to X299.BIN, so any stat of a file not named in the list would show
    // in the count.
    for (int i = 0; i < 200; ++i) tree_.Add({"A/X" + std::to_string(100 + i) + ".BIN", "x"});
    std::string err;
    dos_ = Dos::Create(sys_, {{'C', tree_.root()}}, tree_.root(), &err);
    EXPECT_TRUE(dos_) << err;
  }

  // Calls of these kinds made by f.
  int Calls(std::initializer_list<SysOp> ops, const std::function<void()>& f) {
    // Counting covers only the given kinds, and FailAt(0, 0) zeroes the counter while disabling
    // failure, so the count covers exactly the calls f makes.
    sys_.CountOnly(ops);
    sys_.FailAt(0, 0);
    f();
    return sys_.count();
  }

  TempTree tree_;
  RealSys real_;
  FaultySys sys_;
  std::unique_ptr<Dos> dos_;
};

TEST_F(DosLookup, EachFieldGetsItsFileFromOnePass) {
  std::string first_x;  // the first X1??.BIN in directory order
  DIR* d = opendir(tree_.Path("A").c_str());
  while (const dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (first_x.empty() && n.size() == 8 && n.starts_with("X1")) first_x = n;
  }
  closedir(d);
  std::vector<std::string_view> fields = {
      "ONE.ZIP     ", "TWO.ZIP",  "one.zip", "MISSING.ZIP", "SUB.ZIP", "*.TXT",
      "X1??.BIN",     " ONE.ZIP", "",        "A\\ONE.ZIP"};
  std::vector<std::optional<DosEntry>> found;
  int stats =
      Calls({SysOp::kStat, SysOp::kReadDir}, [&] { found = dos_->LookupNames("C:\\A", fields); });
  ASSERT_EQ(found.size(), fields.size());
  // Trailing spaces are dropped, case is ignored and a wildcard takes the first match; a leading
  // space, an empty field, a path or a directory finds nothing. Fields 0 and 2 name the same file,
  // so its stat is counted once.
  const char* want[] = {"ONE.ZIP",   "two.zip",       "ONE.ZIP", nullptr, nullptr,
                        "THREE.TXT", first_x.c_str(), nullptr,   nullptr, nullptr};
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!want[i]) {
      EXPECT_FALSE(found[i]) << fields[i];
      continue;
    }
    ASSERT_TRUE(found[i]) << fields[i];
    EXPECT_EQ(found[i]->host_name, want[i]) << fields[i];
  }
  EXPECT_EQ(found[1]->name, "TWO.ZIP");
  EXPECT_EQ(found[1]->size, 2);
  // One reading of the directory and a stat for each distinct file found: none for the other
  // 200 files, nor for the directory that has a listed name.
  EXPECT_EQ(stats, 1 + 4);
}

TEST_F(DosLookup, OneFileByItsExactNameNeedsNoReadingOfTheDirectory) {
  std::optional<DosEntry> e;
  // An exact on-disk spelling is found with zero directory reads.
  EXPECT_EQ(Calls({SysOp::kReadDir}, [&] { e = dos_->FindFile("C:\\A\\ONE.ZIP"); }), 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->size, 1);
  // Another spelling on disk is found by reading the directory.
  EXPECT_EQ(Calls({SysOp::kReadDir}, [&] { e = dos_->FindFile("C:\\A\\TWO.ZIP"); }), 1);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->host_name, "two.zip");
  // A directory, a missing name and a missing directory each give no entry, while a wildcard
  // yields its match.
  EXPECT_FALSE(dos_->FindFile("C:\\A\\SUB.ZIP"));
  EXPECT_FALSE(dos_->FindFile("C:\\A\\NONE.ZIP"));
  EXPECT_FALSE(dos_->FindFile("C:\\NODIR\\ONE.ZIP"));
  EXPECT_EQ(dos_->FindFile("C:\\A\\TH*.*")->host_name, "THREE.TXT");
}

}  // namespace
}  // namespace sk
