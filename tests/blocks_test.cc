// Description blocks: a file's continuation lines stay with it through delete and move, and
// MULTILINE: NO puts every line on its own again.
#include "core/blocks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace sk::test {
namespace {

// One row of the block-splitting table. It holds the list lines, the MULTILINE setting, and the
// block sizes SplitBlocks must produce.
struct SplitCase {
  const char* name;
  std::vector<std::string> lines;
  bool multiline;
  std::vector<size_t> counts;  // lines per block, in order
};

class SplitBlocksCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitBlocksCases, CutLinesAsTheRuleSays) {
  const SplitCase& c = GetParam();
  // The views point into c.lines, which GetParam keeps alive for the whole test.
  std::vector<std::string_view> views(c.lines.begin(), c.lines.end());
  std::vector<size_t> counts;
  size_t next = 0;
  for (const LineBlock& b : SplitBlocks(views, c.multiline)) {
    EXPECT_EQ(b.first, next);
    next += b.count;
    counts.push_back(b.count);
  }
  EXPECT_EQ(next, c.lines.size());
  EXPECT_EQ(counts, c.counts);
}

// For example, in the case with GONE.ZIP, the entry and " more" form one block of 2. The
// "==========" line then starts a new block that takes " under the rule", so the sizes are {2, 2}.
// The lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SplitBlocksCases,
    testing::Values(SplitCase{"BlankAndTabLinesContinueAnEntry",
                              {"A.ZIP        [00] a", "  more", "\tmore", "B.ZIP        [00] b"},
                              true,
                              {3, 1}},
                    SplitCase{"LinesBeforeTheFirstEntryStandAlone",
                              {" header", "  second header", "A.ZIP        [00] a", " more"},
                              true,
                              {1, 1, 2}},
                    // An empty line reads as 13 blanks; after it nothing continues the entry above.
                    SplitCase{"ABlankLineEndsTheBlock",
                              {"A.ZIP        [00] a", std::string(13, ' '), " after the gap"},
                              true,
                              {1, 1, 1}},
                    SplitCase{"OtherControlCharactersStandAlone",
                              {"A.ZIP        [00] a", "\x01 a control line", " after it"},
                              true,
                              {1, 1, 1}},
                    SplitCase{
                        "MissingFileAndSeparatorLinesBeginBlocks",
                        {"GONE.ZIP     [00] listed", " more", "==========", " under the rule"},
                        true,
                        {2, 2}},
                    // Other writers mark continuation lines: > in column 1, or | or + as the
                    // first character that is not a blank.
                    SplitCase{"MarkedLinesContinueAnEntry",
                              {"A.ZIP        [00] a", ">htick", " +maximus", "+", "       | pipe",
                               "B.ZIP        [00] b", "|", "  > after blanks"},
                              true,
                              {5, 3}},
                    SplitCase{"AMarkedLineBeginsNoBlock",
                              {">before any entry", " under it", "A.ZIP        [00] a"},
                              true,
                              {1, 1, 1}},
                    SplitCase{"WithoutMultilineMarkedLinesStandAlone",
                              {"A.ZIP        [00] a", ">htick", " +maximus"},
                              false,
                              {1, 1, 1}},
                    SplitCase{"WithoutMultilineEveryLineStandsAlone",
                              {"A.ZIP        [00] a", "  more", "\tmore"},
                              false,
                              {1, 1, 1}}),
    [](const testing::TestParamInfo<SplitCase>& i) { return std::string(i.param.name); });

const char* kList = "C:\\FILES\\FILES.BBS";

// This pads the file name to 13 columns so that the description starts in column 14. For example,
// "A.ZIP" gets 8 blanks. Names must be at most 13 characters, or the unsigned subtraction wraps.
std::string Line(const std::string& name, const std::string& text) {
  return name + std::string(13 - name.size(), ' ') + text;
}

// This builds the expected list text, each line ended by CRLF as the program writes it.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Row 1 a header comment; A.ZIP (rows 2-4), B.ZIP (5-6), a blank line (7), C.ZIP (8-9).
const std::vector<std::string> kHeader = {" Files of the area"};
const std::vector<std::string> kA = {Line("A.ZIP", "[00] first"), "  more about A",
                                     "\tand a tabbed line"};
const std::vector<std::string> kB = {Line("B.ZIP", "[00] second"), "  more about B"};
// Thirteen blanks read as an empty line. The line ends B's block and stands as a block of its own,
// so C's lines never join B.
const std::vector<std::string> kGap = {std::string(13, ' ')};
const std::vector<std::string> kC = {Line("C.ZIP", "[00] third"), "  more about C"};

// This joins blocks in order into one list, so an expected result reads as the blocks that remain.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class Blocks : public testing::Test {
 protected:
  // Areas 1 to 3 are C:\FILES, C:\OTHER and D:\FILES.
  void Prepare(bool multiline) {
    // The order sets each area's place on the move picker's grid, starting with C:\FILES.
    std::vector<std::string> cnf = {"C:\\FILES", "C:\\OTHER", "D:\\FILES"};
    // MULTILINE: NO goes in front of the area paths.
    if (!multiline) cnf.insert(cnf.begin(), "MULTILINE: NO");
    f.Config(cnf);
    f.Mkdir("C:\\OTHER");
    f.Mkdir("D:\\FILES");
    // Each file holds 1000 bytes of its own letter. TotalBytes checks rely on this; for example, B
    // and C left alone give 2000.
    for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"})
      f.Write(std::string("C:\\FILES\\") + name, std::string(1000, name[0]));
    f.List(kList, Join({kHeader, kA, kB, kGap, kC}));
  }
  Fixture f;
};

struct DeleteCase {
  const char* name;
  bool multiline;
  const char* keys;  // from the opened list, before the confirming Y
  std::vector<std::string> left;
  bool b_stays;
};

class DeleteBlocks : public Blocks, public testing::WithParamInterface<DeleteCase> {};

// Enter opens the list with the cursor on row 1. Four Downs reach B.ZIP on row 5. D deletes the
// file with its line, while A-D deletes the description only and keeps B.ZIP on disk.
TEST_P(DeleteBlocks, TakeTheContinuationLinesOrLeaveThemAsBefore) {
  const DeleteCase& c = GetParam();
  Prepare(c.multiline);
  ASSERT_TRUE(f.Show("Enter " + std::string(c.keys) + " Y Esc")) << f.Dump();
  EXPECT_EQ(f.Read(kList), Lines(c.left));
  EXPECT_EQ(f.Exists("C:\\FILES\\B.ZIP"), c.b_stays);
  EXPECT_TRUE(f.Exists("C:\\FILES\\A.ZIP"));
}

// The third case's five Downs land on "  more about B" on row 6. Only that line goes, B's entry
// line stays, and so does B.ZIP.
INSTANTIATE_TEST_SUITE_P(
    Blocks, DeleteBlocks,
    testing::Values(DeleteCase{"FileTakesItsBlock", true, "Down Down Down Down D",
                               Join({kHeader, kA, kGap, kC}), false},
                    DeleteCase{"DescriptionTakesItsBlock", true, "Down Down Down Down A-D",
                               Join({kHeader, kA, kGap, kC}), true},
                    // Tagged by itself, a continuation line goes alone, like any comment line.
                    DeleteCase{"AContinuationLineTaggedAloneGoesAlone", true,
                               "Down Down Down Down Down D", Join({kHeader, kA, {kB[0]}, kGap, kC}),
                               true},
                    DeleteCase{"WithoutMultilineOnlyTheEntryLineGoes", false,
                               "Down Down Down Down D", Join({kHeader, kA, {kB[1]}, kGap, kC}),
                               false},
                    DeleteCase{"WithoutMultilineDescriptionsToo", false, "Down Down Down Down A-D",
                               Join({kHeader, kA, {kB[1]}, kGap, kC}), true}),
    [](const testing::TestParamInfo<DeleteCase>& i) { return std::string(i.param.name); });

TEST_F(Blocks, DeleteKeepsTheCursorOnItsEntryAndCountsPerLine) {
  Prepare(true);
  // Tags A (row 2), then rests on C.ZIP (row 8).
  ASSERT_TRUE(f.Show("Enter Down Space Down Down Down Down Down D")) << f.Dump();
  // A's block has three lines, but only its entry line was tagged, so the count is 1.
  EXPECT_EQ(f.program().store.TaggedCount, 1);  // tags stay per line
  ASSERT_TRUE(f.Show("Enter Down Space Down Down Down Down Down D Y")) << f.Dump();
  const auto& p = f.program();
  // The 9 rows lose A's 3, which leaves 6. The cursor stays on C.ZIP, and the bytes left are B's
  // and C's 1000 each.
  EXPECT_EQ(p.store.RecordCount(), 6);
  EXPECT_EQ(p.store.At(p.view.Current()).Line, kC[0]);
  EXPECT_EQ(p.store.TaggedCount, 0);
  EXPECT_EQ(p.store.TotalBytes, 2000);
  EXPECT_FALSE(f.Exists("C:\\FILES\\A.ZIP"));
}

TEST_F(Blocks, AFileThatStaysKeepsItsWholeBlockTagged) {
  Prepare(true);
  // B.ZIP is made read-only for its owner, and the delete below is expected to leave it on disk.
  std::filesystem::permissions(f.Host("C:\\FILES\\B.ZIP"), std::filesystem::perms::owner_read);
  // Tags B.ZIP and its continuation line.
  ASSERT_TRUE(f.Show("Enter Down Down Down Down Space Space D Y")) << f.Dump();
  // The screen field 4 wide at row 10, column 29 reads 1 after the delete.
  EXPECT_EQ(f.Text(10, 29, 4), "   1");
  const auto& s = f.program().store;
  ASSERT_EQ(s.RecordCount(), 9);
  EXPECT_EQ(s.At(5).Line, kB[0]);
  EXPECT_EQ(s.At(6).Line, kB[1]);
  // Both lines of B's block keep their tags, and TaggedCount counts them per line.
  EXPECT_TRUE(s.At(5).Rec.Tagged);
  EXPECT_TRUE(s.At(6).Rec.Tagged);
  EXPECT_EQ(s.TaggedCount, 2);
}

struct MoveCase {
  const char* name;
  bool multiline;
  const char* picker;  // keys on the area grid
  const char* target;  // the target directory
};

class MoveBlocks : public Blocks, public testing::WithParamInterface<MoveCase> {};

// Down reaches A on row 2. Space tags A and moves to row 3, and five Downs then reach C on row 8
// for the second tag. M moves the tagged files, and Y confirms before the picker keys run.
TEST_P(MoveBlocks, TheWholeBlockReachesTheTargetListInOrder) {
  const MoveCase& c = GetParam();
  Prepare(c.multiline);
  // Tags A.ZIP and C.ZIP.
  ASSERT_TRUE(f.Show("Enter Down Space Down Down Down Down Down Space M Y " +
                     std::string(c.picker) + " Esc"))
      << f.Dump();
  const std::string target(c.target);
  EXPECT_EQ(f.Read(target + "\\A.ZIP"), std::string(1000, 'A'));
  EXPECT_EQ(f.Read(target + "\\C.ZIP"), std::string(1000, 'C'));
  EXPECT_FALSE(f.Exists("C:\\FILES\\A.ZIP"));
  // With MULTILINE each block travels whole and the gap stays behind. Without it only the two
  // entry lines move, and their continuation lines stay in the source list as lines on their own.
  if (c.multiline) {
    EXPECT_EQ(f.Read(target + "\\FILES.BBS"), Lines(Join({kA, kC})));
    EXPECT_EQ(f.Read(kList), Lines(Join({kHeader, kB, kGap})));
  } else {
    EXPECT_EQ(f.Read(target + "\\FILES.BBS"), Lines({kA[0], kC[0]}));
    EXPECT_EQ(f.Read(kList), Lines(Join({kHeader, {kA[1], kA[2]}, kB, kGap, {kC[1]}})));
  }
}

// The picker starts on area 1. One Down picks C:\OTHER on the same drive, and two Downs pick
// D:\FILES on the other drive.
INSTANTIATE_TEST_SUITE_P(
    Blocks, MoveBlocks,
    testing::Values(MoveCase{"OnOneDrive", true, "Down Enter", "C:\\OTHER"},
                    MoveCase{"AcrossDrives", true, "Down Down Enter", "D:\\FILES"},
                    MoveCase{"OnOneDriveWithoutMultiline", false, "Down Enter", "C:\\OTHER"},
                    MoveCase{"AcrossDrivesWithoutMultiline", false, "Down Down Enter",
                             "D:\\FILES"}),
    [](const testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

TEST_F(Blocks, PrivateUploadsCarryTheirDescriptionsToTheMainList) {
  // PRVTFILES: YES gives the area a second list, PFILES.BBS, for uploads. Its entries are moved
  // into FILES.BBS here.
  f.Config({"PRVTFILES: YES", "C:\\UP"});
  f.Write("C:\\UP\\NEW.ZIP", "n");
  f.List("C:\\UP\\FILES.BBS", {Line("OLD.ZIP", "[00] old")});
  f.Write("C:\\UP\\OLD.ZIP", "o");
  f.List("C:\\UP\\PFILES.BBS", {Line("NEW.ZIP", "[00] an upload"), "  in two lines"});
  // Only the entry line is tagged; its continuation line goes along.
  ASSERT_TRUE(f.Show("P Space M Y Enter x")) << f.Dump();
  EXPECT_EQ(
      f.Read("C:\\UP\\FILES.BBS"),
      Lines({Line("OLD.ZIP", "[00] old"), Line("NEW.ZIP", "[00] an upload"), "  in two lines"}));
  // Once its only block has moved, the private list no longer exists.
  EXPECT_FALSE(f.Exists("C:\\UP\\PFILES.BBS"));
}

}  // namespace
}  // namespace sk::test
