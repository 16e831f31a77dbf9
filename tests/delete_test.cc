// Deleting tagged entries: files with their lines (D) or lines only (Alt-D).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/fixture.h"

namespace sk::test {
namespace {

const char* kDir = "C:\\FILES\\";
const char* kList = "C:\\FILES\\FILES.BBS";

// Pads the name to 13 columns, the layout of the lines in the list.
std::string Line(const std::string& name, const std::string& text = "[00] a file") {
  return name + std::string(13 - name.size(), ' ') + text;
}

class Delete : public testing::Test {
 protected:
  void SetUp() override { f.Config({"C:\\FILES"}); }
  // Files F1.ZIP .. Fn.ZIP, each listed.
  std::vector<std::string> Files(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) {
      std::string name = "F" + std::to_string(i) + ".ZIP";
      // Every file is 100 bytes, so the tests' byte totals are multiples of 100; the lines are
      // returned for f.List, not written here.
      f.Write(kDir + name, std::string(100, 'x'));
      lines.push_back(Line(name));
    }
    return lines;
  }
  // Clears every write bit; the program reports such a file as READ ONLY and keeps its entry.
  void MakeReadOnly(const std::string& dos_path) {
    std::filesystem::permissions(f.Host(dos_path), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
  }
  std::string ListOnDisk() { return f.Read(kList); }
  Fixture f;
};

TEST_F(Delete, QuestionBoxOfEachMode) {
  f.List(kList, Files(3));
  // The first Enter opens the list and the next two tag F1 and F2, so the box counts 2.
  ASSERT_TRUE(f.Show("Enter Enter Enter D")) << f.Dump();
  EXPECT_EQ(f.Text(11, 21, 38), " ╔══════════════════════════════════╗ ");
  EXPECT_EQ(f.Text(12, 21, 38), " ║ Preparing to  DELETE   2 file(s) ║ ");
  EXPECT_EQ(f.Text(13, 21, 38), " ║        Are You Sure? [Y/n]       ║ ");
  EXPECT_EQ(f.Text(14, 21, 38), " ╚══════════════════════════════════╝ ");
  EXPECT_EQ(f.Color(12, 23), std::make_pair(15, 3));
  EXPECT_EQ(f.Color(12, 38), std::make_pair(0, 3));
  EXPECT_EQ(f.Color(15, 60), std::make_pair(0, 0));  // shadow

  // With nothing tagged, Alt-D takes the entry under the cursor, so the count is 1.
  ASSERT_TRUE(f.Show("Enter A-D")) << f.Dump();
  EXPECT_EQ(f.Text(10, 25, 32), " ╔════════════════════════════╗ ");
  EXPECT_EQ(f.Text(11, 25, 32), " ║ Preparing to  DELETE    1  ║ ");
  EXPECT_EQ(f.Text(12, 25, 32), " ║     File Description(s).   ║ ");
  EXPECT_EQ(f.Text(13, 25, 32), " ║(File(s) will remain intact)║ ");
  EXPECT_EQ(f.Text(15, 25, 32), " ║    Are You Sure? [Y/n]     ║ ");
  EXPECT_EQ(f.Text(16, 25, 32), " ╚════════════════════════════╝ ");
  EXPECT_EQ(f.Color(11, 28), std::make_pair(15, 2));
  EXPECT_EQ(f.Color(11, 42), std::make_pair(0, 2));
}

TEST_F(Delete, AnyKeyButYesDeclinesAndDropsTheAutomaticTag) {
  // Only Y or Enter confirms; any other key keeps lines and files and drops the tag that D put on
  // the cursor entry.
  for (const char* key : {"N", "Esc", "x", "Space"}) {
    f.List(kList, Files(2));
    ASSERT_TRUE(f.Show(std::string("Enter D ") + key)) << key;
    const auto& s = f.program().store;
    EXPECT_EQ(s.TaggedCount, 0) << key;
    EXPECT_EQ(s.RecordCount(), 2) << key;
    EXPECT_TRUE(f.Exists("C:\\FILES\\F1.ZIP")) << key;
  }
  // A tag the operator set survives a declined question.
  f.List(kList, Files(2));
  ASSERT_TRUE(f.Show("Enter Enter D N"));
  EXPECT_EQ(f.program().store.TaggedCount, 1);
}

TEST_F(Delete, YesOrEnterDeletesTheFileUnderTheCursorWhenNothingIsTagged) {
  for (const char* key : {"Y", "y", "Enter"}) {
    f.List(kList, Files(3));
    // Down puts the cursor on F2, and Esc leaves and saves, so F2's line is gone from the disk
    // too.
    ASSERT_TRUE(f.Show(std::string("Enter Down D ") + key + " Esc")) << key;
    EXPECT_FALSE(f.Exists("C:\\FILES\\F2.ZIP")) << key;
    EXPECT_TRUE(f.Exists("C:\\FILES\\F1.ZIP")) << key;
    EXPECT_TRUE(f.Exists("C:\\FILES\\F3.ZIP")) << key;
    EXPECT_EQ(ListOnDisk(), Line("F1.ZIP") + "\r\n" + Line("F3.ZIP") + "\r\n") << key;
  }
}

// A test's own Sys under the program for a scope; the program built on it ends with the scope.
class UsingSys {
 public:
  // The destructor puts back the fixture's own Sys and starts a fresh program, so nothing built on
  // the test's Sys is used after it is gone.
  UsingSys(Fixture& f, Sys& sys) : f_(f) { f_.UseSys(&sys); }
  ~UsingSys() {
    f_.UseSys(nullptr);
    f_.Start();
  }

 private:
  Fixture& f_;
};

// Ends the run at the first unlink, so that the screen shows what the operator sees meanwhile.
class StopAtUnlink : public FaultySys {
 public:
  using FaultySys::FaultySys;
  // Throwing ScriptExhausted ends the run as running out of keys would, so the progress box stays
  // on screen and no file is removed.
  int Unlink(const std::string&) override { throw ScriptExhausted("stopped at the first unlink"); }
};

TEST_F(Delete, ProgressBoxNamesTheFileAndTheDirectory) {
  f.List(kList, Files(1));
  StopAtUnlink stop(f.faults());
  // Declared after stop, so it is destroyed first, while stop still exists.
  UsingSys using_stop(f, stop);
  ASSERT_TRUE(f.Show("Enter D Y")) << f.Dump();
  EXPECT_EQ(f.Text(5, 1, 80), std::string(80, ' '));
  EXPECT_EQ(f.Color(5, 1), std::make_pair(7, 1));
  EXPECT_EQ(f.Text(11, 21, 38), " ╔══════════════════════════════════╗ ");
  EXPECT_EQ(f.Text(12, 21, 38), " ║    Deleting file: F1.ZIP         ║ ");
  // (23 - 8) / 2 + 27 = 34.5, a half to the even neighbour.
  EXPECT_EQ(f.Text(13, 33, 15), " From C:\\FILES ");
  EXPECT_EQ(f.Color(13, 34), std::make_pair(0, 7));
  EXPECT_EQ(f.Color(15, 60), std::make_pair(0, 0));
  EXPECT_TRUE(f.Exists("C:\\FILES\\F1.ZIP"));
}

TEST_F(Delete, DescriptionsModeKeepsTheFilesForTheUnlistedSearch) {
  f.List(kList, Files(3));
  // Alt-D on F1 and F2 removes their lines only, Esc saves, and O then searches for unlisted
  // files, finding the two kept files and not F3, which is still listed.
  ASSERT_TRUE(f.Show("Enter Enter Enter A-D Y Esc O")) << f.Dump();
  EXPECT_EQ(ListOnDisk(), Line("F3.ZIP") + "\r\n");
  EXPECT_TRUE(f.Exists("C:\\FILES\\F1.ZIP"));
  EXPECT_TRUE(f.Exists("C:\\FILES\\F2.ZIP"));
  std::string box = f.Dump();
  EXPECT_NE(box.find("F1.ZIP"), std::string::npos) << box;
  EXPECT_NE(box.find("F2.ZIP"), std::string::npos) << box;
  EXPECT_EQ(box.find("F3.ZIP"), std::string::npos) << box;
}

TEST_F(Delete, CommentAndMissingEntriesGoWithoutAFileOperation) {
  for (const char* key : {"D", "A-D"}) {
    f.Write("C:\\FILES\\KEEP.ZIP", "k");
    f.List(kList, {" a comment", Line("GONE.ZIP"), Line("KEEP.ZIP")});
    // No unlink may happen: the first one would fail.
    f.faults().CountOnly({SysOp::kUnlink});
    f.faults().FailAt(1, EIO);
    // Space tags and moves down, so the comment and GONE.ZIP are tagged and KEEP.ZIP is not.
    ASSERT_TRUE(f.Show(std::string("Enter x Space Space ") + key + " Y")) << key;
    EXPECT_FALSE(f.faults().fired()) << key;
    f.faults().FailAt(0, 0);
    ASSERT_EQ(f.program().store.RecordCount(), 1) << key;
    EXPECT_EQ(f.program().store.At(1).Line, Line("KEEP.ZIP")) << key;
    ASSERT_TRUE(f.Show(std::string("Enter x Space Space ") + key + " Y Esc")) << key;
    EXPECT_EQ(ListOnDisk(), Line("KEEP.ZIP") + "\r\n") << key;
    EXPECT_TRUE(f.Exists("C:\\FILES\\KEEP.ZIP")) << key;
  }
}

TEST_F(Delete, EscBetweenEntriesStopsAfterTheCurrentOne) {
  f.List(kList, Files(4));
  // After opening, three Enters tag F1 to F3. The Esc typed ahead is read while F1 is being
  // deleted: F1 goes, F2 and F3 stay tagged (200 bytes), and F4 is untouched, 300 bytes in all.
  f.Start("Enter Enter Enter Enter D Y");
  f.console().TypeAhead("Esc");
  ASSERT_TRUE(f.RunUntilWait()) << f.Dump();
  const auto& s = f.program().store;
  EXPECT_FALSE(f.Exists("C:\\FILES\\F1.ZIP"));
  EXPECT_TRUE(f.Exists("C:\\FILES\\F2.ZIP"));
  EXPECT_TRUE(f.Exists("C:\\FILES\\F3.ZIP"));
  ASSERT_EQ(s.RecordCount(), 3);
  EXPECT_EQ(s.TaggedCount, 2);
  EXPECT_EQ(s.TaggedBytes, 200);
  EXPECT_EQ(s.TotalBytes, 300);
  EXPECT_TRUE(s.At(1).Rec.Tagged);
  EXPECT_TRUE(s.At(2).Rec.Tagged);
  EXPECT_FALSE(s.At(3).Rec.Tagged);
}

TEST_F(Delete, TheCursorStaysOnItsEntry) {
  // Three tagged entries above the cursor, which is on F7.
  f.List(kList, Files(30));
  // F1 to F3 are tagged and the cursor moves down to F7; once they are gone F7 is entry 4, and the
  // cursor follows it.
  ASSERT_TRUE(f.Show("Enter Enter Enter Enter Down Down Down D Y"));
  EXPECT_EQ(f.program().store.At(f.program().view.Current()).Line.substr(0, 6), "F7.ZIP");
  // At the top of a scrolled window the window moves instead of the cursor.
  ASSERT_TRUE(
      f.Show("Enter Enter Enter Enter C-End Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up "
             "Up Up Up D Y"));
  // C-End puts F30 on row 20 with FirstShown 10, and nineteen Ups reach row 1, F11; after F1 to F3
  // go, F11 is entry 8, so FirstShown becomes 7 and the row stays 1.
  const auto& v = f.program().view;
  ASSERT_EQ(v.CursorRow, 1);
  EXPECT_EQ(f.program().store.At(v.Current()).Line.substr(0, 7), "F11.ZIP");
}

TEST_F(Delete, ReadOnlyFileStaysListedTaggedAndNamed) {
  std::vector<std::string> lines = Files(3);
  f.List(kList, lines);
  MakeReadOnly("C:\\FILES\\F2.ZIP");
  // T tags all three and x dismisses the report; F2 stays listed and tagged while the other two
  // are deleted.
  f.Start("Enter T D Y x");
  ASSERT_TRUE(f.RunUntilWait()) << f.Dump();
  EXPECT_EQ(f.program().store.RecordCount(), 1);
  EXPECT_EQ(f.program().store.TaggedCount, 1);
  EXPECT_TRUE(f.Exists("C:\\FILES\\F2.ZIP"));
  EXPECT_FALSE(f.Exists("C:\\FILES\\F3.ZIP"));

  Files(3);
  f.List(kList, lines);
  ASSERT_TRUE(f.Show("Enter T D Y")) << f.Dump();
  // The names not deleted are listed in a panel at the right, one per row from row 6.
  EXPECT_EQ(f.Text(6, 63, 14), " F2.ZIP       ");
  EXPECT_EQ(f.Text(7, 63, 14), std::string(14, ' '));
  EXPECT_EQ(f.Color(6, 63), std::make_pair(0, 7));
  EXPECT_EQ(f.Text(9, 21, 38), " ╔══════════════════════════════════╗ ");
  EXPECT_EQ(f.Text(10, 21, 38), " ║         1 File(s) not Deleted!   ║ ");
  EXPECT_EQ(f.Text(13, 21, 38), " ║ protected by DOS as  READ  ONLY  ║ ");
  EXPECT_EQ(f.Text(15, 21, 38), " ╚══════════════════════════════════╝ ");
  EXPECT_EQ(f.Color(10, 30), std::make_pair(14, 4));

  Files(3);
  f.List(kList, lines);
  ASSERT_TRUE(f.Show("Enter T D Y x Esc"));
  EXPECT_EQ(ListOnDisk(), lines[1] + "\r\n");
}

TEST_F(Delete, TwentyFailuresListSeventeenAndSaySo) {
  std::vector<std::string> lines = Files(20);
  f.List(kList, lines);
  for (int i = 1; i <= 20; ++i) MakeReadOnly("C:\\FILES\\F" + std::to_string(i) + ".ZIP");
  // All twenty fail: the box counts 20, the panel holds 17 names on rows 6 to 22, and row 23 is
  // its shadow.
  ASSERT_TRUE(f.Show("Enter T D Y")) << f.Dump();
  EXPECT_EQ(f.Text(10, 30, 3), " 20");
  EXPECT_EQ(f.Text(15, 21, 38), " ║  The first seventeen files not   ║ ");
  EXPECT_EQ(f.Text(16, 21, 38), " ║   deleted are listed at right.   ║ ");
  EXPECT_EQ(f.Text(17, 21, 38), " ╚══════════════════════════════════╝ ");
  EXPECT_EQ(f.Text(6, 64, 12), "F1.ZIP      ");
  EXPECT_EQ(f.Text(22, 64, 12), "F17.ZIP     ");
  EXPECT_EQ(f.Color(23, 65), std::make_pair(0, 0));  // shadow below the panel, no 18th name

  ASSERT_TRUE(f.Show("Enter T D Y x"));
  EXPECT_EQ(f.program().store.RecordCount(), 20);
  EXPECT_EQ(f.program().store.TaggedCount, 20);
}

TEST_F(Delete, AFileGoneBehindTheProgramsBackIsReportedNotLost) {
  f.List(kList, Files(2));
  f.faults().CountOnly({SysOp::kUnlink});
  // ENOENT on the first unlink is reported like a protected file, and the entry is kept with its
  // loaded size still in TotalBytes.
  f.faults().FailAt(1, ENOENT);
  ASSERT_TRUE(f.Show("Enter D Y")) << f.Dump();
  EXPECT_TRUE(f.faults().fired());
  EXPECT_EQ(f.Text(10, 30, 3), "  1");
  EXPECT_EQ(f.Text(6, 63, 14), " F1.ZIP       ");
  f.faults().FailAt(1, ENOENT);
  ASSERT_TRUE(f.Show("Enter D Y x"));
  // The automatic tag stays like one the operator set.
  EXPECT_EQ(f.program().store.TaggedCount, 1);
  EXPECT_EQ(f.program().store.RecordCount(), 2);
  EXPECT_EQ(f.program().store.TotalBytes, 200);
}

TEST_F(Delete, NamesFromTheListAreNeverPathsNorPatterns) {
  // Shell characters are ordinary in DOS names; a wildcard or a path in a line deletes nothing
  // beyond the entry's own file.
  f.Write("C:\\FILES\\A'B&(C).$", "odd");
  f.Write("C:\\FILES\\ONE.ZIP", "1");
  f.Write("C:\\FILES\\TWO.ZIP", "2");
  f.Write("C:\\SK100.CNF", "keep");
  f.List(kList, {Line("A'B&(C).$"), Line("*.ZIP"), "..\\SK100.CNF [00] x"});
  ASSERT_TRUE(f.Show("Enter x A-T D Y x Esc")) << f.Dump();
  EXPECT_FALSE(f.Exists("C:\\FILES\\A'B&(C).$"));
  EXPECT_TRUE(f.Exists("C:\\FILES\\ONE.ZIP"));
  EXPECT_TRUE(f.Exists("C:\\FILES\\TWO.ZIP"));
  EXPECT_TRUE(f.Exists("C:\\SK100.CNF"));
  // The pattern line stays and was reported; the path line names no file and goes.
  EXPECT_EQ(ListOnDisk(), Line("*.ZIP") + "\r\n");
}

}  // namespace
}  // namespace sk::test
