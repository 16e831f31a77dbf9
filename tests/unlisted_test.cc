// The unlisted-file search: which files count as listed, the found box, the appended lines and
// the passes that follow.
#include "ops/unlisted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "tests/support/fixture.h"

namespace sk::test {
namespace {

const char* kList = "C:\\FILES\\FILES.BBS";

std::string Line(const std::string& name, const std::string& text = "[00] a file") {
  return name + std::string(13 - name.size(), ' ') + text;
}

// A row of the found box: border, name, size, date, border and the shadow.
std::string BoxRow(const std::string& name, const std::string& size, const std::string& date) {
  return " ║ " + name + std::string(12 - name.size(), ' ') + "  " +
         std::string(8 - size.size(), ' ') + size + "  " + date + " ║   ";
}

std::string LineCount(const std::string& text) {
  return std::to_string(std::count(text.begin(), text.end(), '\n'));
}

// The line the search appends for a file.
std::string Added(const std::string& name, const std::string& description = "") {
  return name + std::string(12 - name.size(), ' ') + " [00] " + description + "\r\n";
}

class Unlisted : public testing::Test {
 protected:
  void SetUp() override { f.Config({"C:\\FILES", "C:\\OTHER"}); }
  // Unlisted files U01.ZIP .. of 10 bytes each.
  void MakeUnlisted(int n, int first = 1) {
    for (int i = first; i < first + n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "U%02d.ZIP", i);
      f.Write(std::string("C:\\FILES\\") + name, "0123456789", Stamp{1994, 3, 9});
    }
  }
  // The names in the found box, in the order shown.
  std::vector<std::string> Shown() {
    std::vector<std::string> names;
    for (int r = 1; r <= 24; ++r) {
      if (f.Text(r, 22, 3) == " ║ ") names.push_back(RTrimmed(f.Text(r, 25, 12)));
    }
    return names;
  }
  static std::string RTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // The program's own directory order of the unlisted files.
  std::vector<std::string> DirectoryOrder() {
    std::vector<std::string> names;
    for (const auto& e : f.program().dos.ListDir("C:\\FILES")) {
      if (e.name[0] == 'U') names.push_back(e.name);
    }
    return names;
  }
  Fixture f;
};

TEST(ListedNames, TheNameOfTheFieldInAnyCaseAndTheListNames) {
  struct Case {
    const char* line;
    const char* name;
    bool listed;
  };
  const Case cases[] = {
      {"FOO.ZIP      [00] x", "FOO.ZIP", true},
      {"FOO.ZIP", "FOO.ZIP", true},                 // the loader pads a bare name to 13
      {"FOO.ZIP [00] one blank", "FOO.ZIP", true},  // the name ends at its first blank
      {"foo.zip      [00] small letters", "FOO.ZIP", true},
      {"FOO.ZIP      [00] x", "foo.zip", true},
      {"2all.zip  12/15/2010 06:34 PM  11258 Bytes", "2ALL.ZIP", true},
      {"ACTIONS .ASC [00] padded", "ACTIONS.ASC", true},
      {"ACTIONS .ASC [00] padded", "ACTIONS", false},
      {"FOO .ZIP", "FOO.ZIP", true},
      {"FOO ZIP      [00] no dot after the blanks", "FOO", true},
      {"FOO ZIP      [00] no dot after the blanks", "FOO.ZIP", false},
      {" FOO.ZIP     [00] a comment", "FOO.ZIP", false},
      {"FOO.ZIPX     [00] longer", "FOO.ZIP", false},
      {"FOO.ZIP      [00] x", "FOO.ZI", false},
      {"", "FILES.BAK", true},
      {"", "files.bak", true},
      {"", "FILES.TXT", true},
      {"", "FILES.$$$", true},
      {"", "PFILES.OLD", true},
      {"", "PFILES", false},
      {"", "XFILES.BBS", false},
  };
  Settings cfg;
  for (const Case& c : cases) {
    std::string line = c.line;
    if (!line.empty() && line[0] != ' ' && line.size() < 13) line.resize(13, ' ');
    ListedNames listed(cfg.ListNames[1], cfg.ListNames[2]);
    listed.Add(line);
    EXPECT_EQ(listed.Listed(c.name), c.listed) << c.line << " / " << c.name;
  }
  // A list name without an extension: every name without one counts as listed.
  cfg.ListNames[1] = "FILES";
  ListedNames plain(cfg.ListNames[1], cfg.ListNames[2]);
  EXPECT_TRUE(plain.Listed("README"));
  EXPECT_FALSE(plain.Listed("FILES.BBS"));
}

TEST_F(Unlisted, PrivateUploadsShowOnlyTheNotice) {
  f.Config({"PRVTFILES: YES", "C:\\FILES"});
  f.Write("C:\\FILES\\PFILES.BBS", Line("NEW.ZIP") + "\r\n");
  f.Write("C:\\FILES\\NEW.ZIP", "n");
  MakeUnlisted(2);
  ASSERT_TRUE(f.Show("O")) << f.Dump();
  EXPECT_EQ(f.Text(10, 22, 38), " ╔══════════════════════════════════╗ ");
  EXPECT_EQ(f.Text(11, 22, 38), " ║ Private files have been uploaded ║ ");
  EXPECT_EQ(f.Text(14, 22, 38), " ║ for Orphan Files.                ║ ");
  EXPECT_EQ(f.Text(15, 22, 38), " ╚══════════════════════════════════╝ ");
  EXPECT_EQ(f.Color(12, 30), std::make_pair(14, 5));
  EXPECT_EQ(f.Color(16, 61), std::make_pair(0, 0));
  ASSERT_TRUE(f.Show("O x"));
  EXPECT_EQ(f.Text(10, 22, 3), "  │");  // the grid is back
  EXPECT_FALSE(f.Exists(kList));
  EXPECT_FALSE(f.program().store.OrphanSearchMode);
}

TEST_F(Unlisted, AMissingDirectoryIsReportedAndItsKeyKept) {
  f.Mkdir("C:\\OTHER");
  ASSERT_TRUE(f.Show("O")) << f.Dump();
  EXPECT_EQ(f.Text(4, 52, 24), " Drive/Directory  Error ");
  EXPECT_EQ(f.Color(4, 52), std::make_pair(14, 4));
  ASSERT_TRUE(f.Show("O Down"));
  EXPECT_EQ(f.program().menu.CurrentArea, 2);
}

TEST_F(Unlisted, NothingUnlisted) {
  f.Write("C:\\FILES\\A.ZIP", "a");
  f.Write("C:\\FILES\\FILES.BAK", "old list");
  f.List(kList, {Line("A.ZIP")});
  ASSERT_TRUE(f.Show("O")) << f.Dump();
  EXPECT_EQ(f.Text(25, 1, 80),
            "  No Unlisted File(s) found in this Directory." + std::string(34, ' '));
  EXPECT_EQ(f.Color(25, 3), std::make_pair(11, 0));
  EXPECT_EQ(f.Text(4, 52, 24), "File Processing Complete");
  EXPECT_EQ(f.Color(4, 52), std::make_pair(14, 5));
  EXPECT_EQ(f.Read(kList), Line("A.ZIP") + "\r\n");
  ASSERT_TRUE(f.Show("O x"));
  EXPECT_FALSE(f.program().store.OrphanSearchMode);
}

TEST_F(Unlisted, FoundBoxEntriesAndColours) {
  f.Write("C:\\FILES\\A.ZIP", std::string(1234, 'a'), Stamp{1999, 12, 31});
  f.Write("C:\\FILES\\BIG.DAT", "", Stamp{2003, 1, 2});
  std::filesystem::resize_file(f.Host("C:\\FILES\\BIG.DAT"), 123456789);  // sparse
  f.Write("C:\\FILES\\LISTED.ZIP", "l");
  f.List(kList, {Line("LISTED.ZIP")});
  ASSERT_TRUE(f.Show("O")) << f.Dump();
  // Two entries: top row (15 - 2) / 2 + 6.5 = 13.
  // The title centred at (27 - 8) / 2 + 25 = 34.5, a half to the even neighbour.
  EXPECT_EQ(f.Text(13, 22, 38),
            " ╔" + std::string() + "══════════" + "[ C:\\FILES ]" + "════════════" + "╗ ");
  std::vector<std::string> rows = {f.Text(14, 22, 40), f.Text(15, 22, 40)};
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows[0], BoxRow("A.ZIP", "1234", "12-31-99"));
  // Nine digits in eight places: the browser's rule, a unit and never a wrong number.
  EXPECT_EQ(rows[1].substr(0, 28), BoxRow("BIG.DAT", "123456K", "").substr(0, 28));
  EXPECT_EQ(f.Text(16, 22, 40), " ╚═══════[ Unlisted   Files ]═══════╝   ");
  EXPECT_EQ(f.Text(17, 24, 38), std::string(38, ' '));
  EXPECT_EQ(f.Color(13, 23), std::make_pair(4, 7));
  EXPECT_EQ(f.Color(13, 34), std::make_pair(4, 7));
  EXPECT_EQ(f.Color(14, 25), std::make_pair(0, 7));
  EXPECT_EQ(f.Color(14, 57), std::make_pair(4, 7));
  EXPECT_EQ(f.Color(14, 60), std::make_pair(0, 0));
  EXPECT_EQ(f.Color(17, 61), std::make_pair(0, 0));
  EXPECT_EQ(f.Text(25, 1, 60), "    2 Unlisted File(s) found. Append to FILES.BBS?     [Y]  ");
  EXPECT_EQ(f.Color(25, 5), std::make_pair(10, 0));

  ASSERT_TRUE(f.Show("O", {"/M"}));
  EXPECT_EQ(f.Color(13, 23), std::make_pair(15, 0));
  EXPECT_EQ(f.Color(14, 25), std::make_pair(7, 0));
}

TEST_F(Unlisted, TopRowOfTheBoxForEachCount) {
  const int top[] = {14, 13, 12, 12, 12, 11, 10, 10, 10, 9, 8, 8, 8, 7, 6};
  for (int n = 1; n <= 15; ++n) {
    MakeUnlisted(1, n);
    ASSERT_TRUE(f.Show("O")) << n;
    EXPECT_EQ(f.Text(top[n - 1], 23, 1), "╔") << n;
    EXPECT_EQ(f.Text(top[n - 1] + n + 1, 23, 1), "╚") << n;
    EXPECT_EQ(static_cast<int>(Shown().size()), n) << n;
  }
}

TEST_F(Unlisted, AppendedLinesWithAndWithoutTheDescription) {
  f.Config({"ORPHANCOMMENT:   Uploaded by Kim  ", "C:\\FILES"});
  f.List(kList, {Line("OLD.ZIP")});
  f.Write("C:\\FILES\\OLD.ZIP", "o");
  f.Write("C:\\FILES\\A'B&(C).$", "shell characters are plain name characters");
  ASSERT_TRUE(f.Show("O Y Y")) << f.Dump();
  EXPECT_EQ(f.Read(kList), Line("OLD.ZIP") + "\r\n" + Added("A'B&(C).$", "Uploaded by Kim"));
  EXPECT_FALSE(f.program().store.OrphanSearchMode);
  EXPECT_EQ(f.Text(7, 1, 12), " │ FILES    ");  // the grid is redrawn

  // The description question: Enter takes the offered N; Esc answers no but still appends.
  for (const char* keys : {"O Y N", "O Enter Enter", "O Y Esc"}) {
    f.List(kList, {Line("OLD.ZIP")});
    ASSERT_TRUE(f.Show(keys)) << keys;
    EXPECT_EQ(f.Read(kList), Line("OLD.ZIP") + "\r\n" + Added("A'B&(C).$")) << keys;
  }
  // No default description: the line ends with the blank after the counter.
  f.Config({"C:\\FILES"});
  f.List(kList, {Line("OLD.ZIP")});
  ASSERT_TRUE(f.Show("O Y Y"));
  EXPECT_EQ(f.Read(kList), Line("OLD.ZIP") + "\r\n" + Added("A'B&(C).$"));
  // A list with LF line ends gets LF lines, before the Ctrl-Z that closes it.
  std::string added = Added("A'B&(C).$");
  added.replace(added.size() - 2, 2, "\n");
  f.Write(kList, Line("OLD.ZIP") + "\n\x1A");
  ASSERT_TRUE(f.Show("O Y Y"));
  EXPECT_EQ(f.Read(kList), Line("OLD.ZIP") + "\n" + added + "\x1A");
}

TEST_F(Unlisted, DecliningWritesNothing) {
  MakeUnlisted(3);
  f.List(kList, {Line("OLD.ZIP")});
  for (const char* keys : {"O N", "O Esc", "O x"}) {
    ASSERT_TRUE(f.Show(keys)) << keys;
    EXPECT_EQ(f.Read(kList), Line("OLD.ZIP") + "\r\n") << keys;
    EXPECT_TRUE(Shown().empty()) << keys;  // the grid is redrawn over the box
  }
}

TEST_F(Unlisted, FifteenFoundOfferTheNextStep) {
  MakeUnlisted(15);
  ASSERT_TRUE(f.Show("O Y N")) << f.Dump();
  EXPECT_EQ(f.Text(25, 1, 72),
            "  There may be more Unlisted Files. [R]eScan, [A]ppend All, [E]xit: [R] ");
  std::filesystem::remove(f.Host(kList));
  ASSERT_TRUE(f.Show("O Y N A")) << f.Dump();
  const std::string none = "   0 additional Unlisted File(s) found and appended. Press Any Key...";
  EXPECT_EQ(f.Text(25, 1, 80), none + std::string(80 - none.size(), ' '));
  EXPECT_EQ(f.Color(25, 3), std::make_pair(11, 0));
  EXPECT_EQ(LineCount(f.Read(kList)), "15");
  // E ends the command.
  std::filesystem::remove(f.Host(kList));
  ASSERT_TRUE(f.Show("O Y N E"));
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(f.program().store.OrphanSearchMode);
  EXPECT_EQ(LineCount(f.Read(kList)), "15");
}

TEST_F(Unlisted, MoreThanFifteenComeFifteenAtATime) {
  MakeUnlisted(40);
  ASSERT_TRUE(f.Show("O")) << f.Dump();
  std::vector<std::string> order = DirectoryOrder();
  ASSERT_EQ(order.size(), 40u);
  EXPECT_EQ(Shown(), std::vector<std::string>(order.begin(), order.begin() + 15));
  EXPECT_EQ(f.Text(6, 22, 3), " ╔═");

  // Enter at the third question (R) searches again: the next fifteen.
  ASSERT_TRUE(f.Show("O Y N Enter")) << f.Dump();
  EXPECT_EQ(Shown(), std::vector<std::string>(order.begin() + 15, order.begin() + 30));
  std::string appended;
  for (int i = 0; i < 15; ++i) appended += Added(order[static_cast<size_t>(i)]);
  EXPECT_EQ(f.Read(kList), appended);

  // A appends all the rest at once and reports their number.
  std::filesystem::remove(f.Host(kList));
  ASSERT_TRUE(f.Show("O Y N A")) << f.Dump();
  const std::string rest = "   25 additional Unlisted File(s) found and appended. Press Any Key...";
  EXPECT_EQ(f.Text(25, 1, 80), rest + std::string(80 - rest.size(), ' '));
  EXPECT_EQ(f.Text(4, 52, 24), "File Processing Complete");
  std::string all;
  for (const auto& name : order) all += Added(name);
  EXPECT_EQ(f.Read(kList), all);

  // Typing R at the first question searches again without appending.
  std::filesystem::remove(f.Host(kList));
  ASSERT_TRUE(f.Show("O R"));
  EXPECT_EQ(Shown(), std::vector<std::string>(order.begin(), order.begin() + 15));
  EXPECT_FALSE(f.Exists(kList));
}

TEST_F(Unlisted, ALockedListGetsNoLines) {
  MakeUnlisted(2);
  f.List(kList, {Line("OLD.ZIP")});
  // The loader's lock is the first; the append takes the second.
  f.faults().CountOnly({SysOp::kOfdLock});
  f.faults().FailAt(2, EAGAIN);
  ASSERT_TRUE(f.Show("O Y N")) << f.Dump();
  EXPECT_TRUE(f.faults().fired());
  EXPECT_EQ(f.Text(4, 52, 24), "    Locked  Filelist    ");
  EXPECT_EQ(f.Read(kList), Line("OLD.ZIP") + "\r\n");
}

TEST_F(Unlisted, AppendAllNeverAppendsWithoutTheListsNames) {
  MakeUnlisted(20);
  // Locks: the first pass's load, its append, then the reload of Append All.
  f.faults().CountOnly({SysOp::kOfdLock});
  f.faults().FailAt(3, EAGAIN);
  ASSERT_TRUE(f.Show("O Y N A x")) << f.Dump();
  EXPECT_TRUE(f.faults().fired());
  EXPECT_EQ(LineCount(f.Read(kList)), "15");
}

}  // namespace
}  // namespace sk::test
