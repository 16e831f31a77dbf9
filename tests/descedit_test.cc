// E, I and R in the browser: descriptions, comment lines, inserted comments, renamed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "control/sk100.h"
#include "screen/utils.h"
#include "tests/support/fixture.h"

namespace sk::test {
namespace {

// The one list every test here seeds with f.List or f.Write and reads back to see what was saved.
const char* kList = "C:\\FILES\\FILES.BBS";

// Ends every line with CR LF, the form a saved list is compared in, so {"a", "b"} gives
// "a\r\nb\r\n" and an empty vector gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

class DescEdit : public testing::Test {
 protected:
  // Every test starts with the single area C:\FILES, which the list at kList belongs to; a test
  // that needs another option calls f.Config again before its first Show or Run.
  void SetUp() override { f.Config({"C:\\FILES"}); }
  // The content names the file, so a later Read shows which file's data ended under which name, as
  // NEW.ZIP holding "data of A.ZIP" after a rename.
  void File(const std::string& name) { f.Write("C:\\FILES\\" + name, "data of " + name); }
  // Indices start at 1: At(1) is the first line of the list, as every check below uses it.
  const Entry& At(int i) { return f.program().store.At(i); }
  Fixture f;
};

TEST_F(DescEdit, EditBarFieldAndCounter) {
  File("A.ZIP");
  f.List(kList, {"A.ZIP        [00] old text"});
  ASSERT_TRUE(f.Show("Enter E")) << f.Dump();
  EXPECT_EQ(f.Row(25),
            " │←→ ↕│Ctrl ←→│Home/End│Backspc│Ins/Del│Alt-Copy/Paste│Alt-Delete│Enter│ESC│    ");
  // The pair (4,3) marks only the letters C, P and D of Alt-Copy/Paste and Alt-Delete, while the
  // cells beside them keep (0,3).
  EXPECT_EQ(f.Color(25, 2), std::make_pair(0, 3));
  EXPECT_EQ(f.Color(25, 45), std::make_pair(4, 3));  // C
  EXPECT_EQ(f.Color(25, 46), std::make_pair(0, 3));
  EXPECT_EQ(f.Color(25, 50), std::make_pair(4, 3));  // P
  EXPECT_EQ(f.Color(25, 60), std::make_pair(4, 3));  // D
  EXPECT_EQ(f.Color(25, 80), std::make_pair(0, 3));
  // The description from column 14 in a 42-column field at column 33, the counter beside it,
  // the cursor on its sixth character (column 19 of the line).
  EXPECT_EQ(f.Text(5, 33, 48), Pad("[00] old text", 42) + " [ 19]");
  // The field is drawn in the pair (7,0), apart from the (0,3) bar.
  EXPECT_EQ(f.Color(5, 33), std::make_pair(7, 0));
  // Column 38 is 33 + 5: the field starts at screen column 33 and the cursor stands on its sixth
  // character, which is line column 14 + 5 = 19, the number the counter shows.
  EXPECT_EQ(f.screen().col(), 38);
  EXPECT_EQ(f.screen().row(), 5);

  // The bar is the same in monochrome.
  ASSERT_TRUE(f.Show("Enter E", {"/M"}));
  // Passing /M keeps the same pair for the C, so the hot letters do not depend on the colour mode.
  EXPECT_EQ(f.Color(25, 45), std::make_pair(4, 3));
}

TEST_F(DescEdit, EnterKeepsTheEditAndEscInTheBrowserSavesIt) {
  File("A.ZIP");
  f.List(kList, {"A.ZIP        [00] old text", " a comment"});
  // The cursor starts after "[00] ", and A-D clears from there to the end, so typing "new text"
  // gives "[00] new text". Enter ends the edit, the first Esc leaves the browser and saves, and
  // the second leaves the program.
  EXPECT_EQ(f.Run("Enter E A-D Text:new Space Text:text Enter Esc Esc"), 0);
  EXPECT_EQ(f.Read(kList), Lines({"A.ZIP        [00] new text", " a comment"}));
  EXPECT_EQ(f.program().ed.CounterMode, 0);
}

TEST_F(DescEdit, EscInTheEditorChangesNothing) {
  File("A.ZIP");
  // Written with f.Write rather than f.List, so the saved file can be compared byte for byte with
  // exactly these bytes.
  std::string before = Lines({"A.ZIP        [00] old text"});
  f.Write(kList, before);
  ASSERT_TRUE(f.Show("Enter E Text:zzz Esc"));
  // Esc in the editor leaves ListModified false, so leaving the browser has nothing to write.
  EXPECT_FALSE(f.program().store.ListModified);
  EXPECT_EQ(At(1).Line, "A.ZIP        [00] old text");
  // The three Escs close the editor, the browser and then the program.
  EXPECT_EQ(f.Run("Enter E Text:zzz Esc Esc Esc"), 0);
  EXPECT_EQ(f.Read(kList), before);
}

TEST_F(DescEdit, BareCounterGetsABlankAndTheCursorAfterIt) {
  File("B.ZIP");
  f.List(kList, {"B.ZIP        [00]"});
  ASSERT_TRUE(f.Show("Enter E"));
  // A bare counter is shown with one blank added, and the cursor at 38 (33 + 5) sits just after
  // that blank.
  EXPECT_EQ(f.Text(5, 33, 6), "[00]  ");
  EXPECT_EQ(f.screen().col(), 38);
  ASSERT_TRUE(f.Show("Enter E Text:x Enter"));
  // The typed x lands after the added blank, so the line gains " x".
  EXPECT_EQ(At(1).Line, "B.ZIP        [00] x");
  // Enter at once keeps the added blank, and the list counts as changed.
  ASSERT_TRUE(f.Show("Enter E Enter"));
  EXPECT_EQ(At(1).Line, "B.ZIP        [00] ");
  EXPECT_TRUE(f.program().store.ListModified);
}

TEST_F(DescEdit, MissingFileEntryStaysMissing) {
  f.List(kList, {"GONE.ZIP     [02] old"});
  // The key after Enter closes the notice of missing files.
  ASSERT_TRUE(f.Show("Enter x E A-D Text:now Enter"));
  EXPECT_EQ(At(1).Line, "GONE.ZIP     [02] now");
  // Only the text changes: the record still counts as missing, as it did when the list was read.
  EXPECT_TRUE(At(1).Rec.IsMissing());
}

TEST_F(DescEdit, CommentLineIsEditedWholeAndStaysAComment) {
  f.List(kList, {" a comment"});
  ASSERT_TRUE(f.Show("Enter E"));
  // A comment line is edited whole: its field starts at column 2 and is 73 wide. The cursor at 3
  // is line column 2, just past the leading blank, as the counter shows.
  EXPECT_EQ(f.Text(5, 2, 79), Pad(" a comment", 73) + " [  2]");
  EXPECT_EQ(f.screen().col(), 3);
  // Edited to begin with a letter: a blank goes in front.
  ASSERT_TRUE(f.Show("Enter E Home Del Del Text:X Enter"));
  // Home and two Dels take " a" off " a comment", leaving "comment"; the typed X makes "Xcomment",
  // which begins with a letter, so a blank goes in front.
  EXPECT_EQ(At(1).Line, " Xcomment");
  EXPECT_TRUE(At(1).Rec.IsComment());
  EXPECT_EQ(f.Run("Enter E A-D Enter Esc Esc"), 0);
  // With the cursor after the leading blank, A-D clears the rest, so the comment is saved as a
  // single blank.
  EXPECT_EQ(f.Read(kList), Lines({" "}));
}

TEST_F(DescEdit, RecordFieldsAreNotTouched) {
  // The file gets a known size and stamp, so the fields read from disk can be checked after the
  // edit.
  f.Write("C:\\FILES\\A.ZIP", std::string(1234, 'x'), Stamp{1993, 5, 7});
  f.List(kList, {"A.ZIP        [00] old"});
  // The second Enter tags the first entry and Up brings the highlight back to it before E.
  ASSERT_TRUE(f.Show("Enter Enter Up E Text:x Enter"));
  const FileRecord& r = At(1).Rec;
  EXPECT_EQ(r.DateText, " 5-07-93");
  EXPECT_EQ(r.Size, 1234);
  EXPECT_TRUE(r.Tagged);
  // The key packs the stamp's two-digit year, month and day into one number, taken from the same
  // stamp as DateText.
  EXPECT_EQ(r.DateKey, 930507);
}

TEST_F(DescEdit, WalkDownAndUpWithTheArrows) {
  for (const char* n : {"A.ZIP", "B.ZIP", "C.ZIP"}) File(n);
  f.List(kList, {"A.ZIP        [00] a", "B.ZIP        [00] b", "C.ZIP        [00] c"});
  // Down ends an edit like Enter but also moves the highlight, so after two Downs it is on row 3
  // with C.ZIP not yet edited.
  ASSERT_TRUE(f.Show("Enter E Text:1 Down E Text:2 Down"));
  EXPECT_EQ(f.program().view.CursorRow, 3);
  EXPECT_EQ(At(1).Line, "A.ZIP        [00] 1");
  EXPECT_EQ(At(2).Line, "B.ZIP        [00] 2");
  EXPECT_EQ(At(3).Line, "C.ZIP        [00] c");
  // End jumps to the last entry, and Up ends its edit and moves the highlight to row 2.
  ASSERT_TRUE(f.Show("Enter End E Text:3 Up"));
  EXPECT_EQ(f.program().view.CursorRow, 2);
  EXPECT_EQ(At(3).Line, "C.ZIP        [00] 3");
  ASSERT_TRUE(f.Show("Enter E Text:1 Enter"));
  // Enter ends the edit without moving the highlight.
  EXPECT_EQ(f.program().view.CursorRow, 1);
}

TEST_F(DescEdit, LineLongerThanRecordLenIsCutWhenAnEditBeginsAndKeptWholeByEsc) {
  // This call replaces the configuration from SetUp, so RECORDLEN 80 applies to the one area.
  f.Config({"RECORDLEN: 80", "C:\\FILES"});
  File("A.ZIP");
  std::string file_line = "A.ZIP        [00] " + std::string(82, 'd');  // 100 characters
  std::string comment_line = " " + std::string(89, 'c');                // 90 characters
  f.List(kList, {file_line, comment_line});
  // Esc ends both edits without storing the cut text, so the 100- and 90-character lines stay
  // whole.
  ASSERT_TRUE(f.Show("Enter E Esc Down E Esc"));
  EXPECT_EQ(At(1).Line, file_line);
  EXPECT_EQ(At(2).Line, comment_line);
  EXPECT_EQ(f.Run("Enter E Down E Enter Esc Esc"), 0);
  // Enter stores the text as the editor cut it, 80 characters: the file line keeps its
  // 18-character head and 62 of its d's.
  EXPECT_EQ(f.Read(kList), Lines({file_line.substr(0, 80), comment_line.substr(0, 80)}));
}

TEST_F(DescEdit, InsertCommentAboveTheCurrentEntry) {
  File("A.ZIP");
  File("B.ZIP");
  f.List(kList, {"A.ZIP        [00] a", "B.ZIP        [00] b"});
  ASSERT_TRUE(f.Show("Enter Enter Up I"));
  const auto& s = f.program().store;
  ASSERT_EQ(s.RecordCount(), 3);
  EXPECT_EQ(At(1).Line, " ");
  EXPECT_TRUE(At(1).Rec.IsComment());
  EXPECT_FALSE(At(1).Rec.Tagged);
  EXPECT_EQ(At(2).Line, "A.ZIP        [00] a");
  EXPECT_TRUE(At(2).Rec.Tagged);  // the old first entry moved with its record
  // The highlight stays on row 1, which is now the new comment.
  EXPECT_EQ(f.program().view.Current(), 1);
  // The tag moved with its record, so the tagged count is still 1.
  EXPECT_EQ(s.TaggedCount, 1);
  EXPECT_TRUE(s.ListModified);
  // The figure on row 2 shows the new total of 3 records.
  EXPECT_EQ(f.Text(2, 39, 3), "  3");

  EXPECT_EQ(f.Run("Enter Down I E Text:between Enter Esc Esc"), 0);
  EXPECT_EQ(f.Read(kList), Lines({"A.ZIP        [00] a", " between", "B.ZIP        [00] b"}));
}

TEST_F(DescEdit, InsertIntoAFullListOnlySoundsTheTone) {
  std::vector<std::string> lines(800, " c");
  f.List(kList, lines);
  ASSERT_TRUE(f.Show("Enter I"));
  EXPECT_EQ(f.program().store.RecordCount(), 800);
  EXPECT_FALSE(f.program().store.ListModified);
  EXPECT_EQ(f.console().bells(), 1);
}

TEST_F(DescEdit, RenameBarAndField) {
  File("A.ZIP");
  f.List(kList, {"A.ZIP        [00] a"});
  ASSERT_TRUE(f.Show("Enter R"));
  // The rename prompt fills the whole bar, padded to 80 columns.
  EXPECT_EQ(f.Row(25),
            Pad("     Enter new Filename, then press Enter or Arrow Keys ...(ESC to Cancel)", 80));
  EXPECT_EQ(f.Color(25, 1), std::make_pair(0, 3));
  // The name field is the 13-column name part at column 2, with the cursor at its start.
  EXPECT_EQ(f.Text(5, 2, 13), "A.ZIP        ");
  EXPECT_EQ(f.Color(5, 2), std::make_pair(7, 0));
  EXPECT_EQ(f.screen().col(), 2);
}

TEST_F(DescEdit, RenameInSmallLettersGivesCapitalsOnDiskAndInTheLine) {
  File("A.ZIP");
  f.List(kList, {"A.ZIP        [00] a"});
  // The cursor is at the start of the name, so A-D clears all of it before the typed name is
  // entered.
  EXPECT_EQ(f.Run("Enter R A-D Text:new.zip Enter Esc Esc"), 0);
  EXPECT_TRUE(f.Exists("C:\\FILES\\NEW.ZIP"));
  EXPECT_FALSE(f.Exists("C:\\FILES\\A.ZIP"));
  EXPECT_EQ(f.Read("C:\\FILES\\NEW.ZIP"), "data of A.ZIP");
  // The name is stored in capitals and padded to the same 13 columns, so "NEW.ZIP" gets six blanks
  // before "[00]".
  EXPECT_EQ(f.Read(kList), Lines({"NEW.ZIP      [00] a"}));
}

TEST_F(DescEdit, RenameEndedWithDownMovesTheHighlight) {
  File("A.ZIP");
  File("B.ZIP");
  File("C.ZIP");
  f.List(kList, {"A.ZIP        [00] a", "B.ZIP        [00] b"});
  // Down ends the rename as Enter would and then moves the highlight to row 2.
  ASSERT_TRUE(f.Show("Enter R A-D Text:Z.ZIP Down"));
  EXPECT_EQ(At(1).Line, "Z.ZIP        [00] a");
  EXPECT_EQ(f.program().view.CursorRow, 2);
  // A rename the system refuses moves the highlight too.
  File("A.ZIP");
  ASSERT_TRUE(f.Show("Enter R A-D Text:C.ZIP Down"));
  EXPECT_EQ(At(1).Line, "A.ZIP        [00] a");
  EXPECT_EQ(f.program().view.CursorRow, 2);
  // The refusal does not raise the fail flag.
  EXPECT_FALSE(f.program().traps.FailFlag);
}

TEST_F(DescEdit, RenameOntoAnExistingNameChangesNothingInAnyCase) {
  File("A.ZIP");
  // The name typed below, B.ZIP, matches this file only if case is ignored.
  File("b.zip");  // on disk in small letters
  std::string list = Lines({"A.ZIP        [00] a"});
  f.Write(kList, list);
  ASSERT_TRUE(f.Show("Enter R A-D Text:B.ZIP Enter"));
  EXPECT_EQ(At(1).Line, "A.ZIP        [00] a");
  EXPECT_FALSE(f.program().store.ListModified);
  EXPECT_FALSE(f.program().traps.FailFlag);
  // The error trap is back to its default once the refused rename is over.
  EXPECT_EQ(f.program().traps.InForce, TrapKind::kDefault);
  EXPECT_EQ(f.Row(25).find("Error"), std::string::npos);
  EXPECT_EQ(f.Run("Enter R A-D Text:B.ZIP Enter Esc Esc"), 0);
  EXPECT_EQ(f.Read("C:\\FILES\\A.ZIP"), "data of A.ZIP");
  EXPECT_EQ(f.Read("C:\\FILES\\b.zip"), "data of b.zip");
  // After saving, both files keep their own data and the list is byte for byte what was written.
  EXPECT_EQ(f.Read(kList), list);
}

TEST_F(DescEdit, RenameOfTheLetterCaseAloneIsRefused) {
  File("foo.zip");
  f.List(kList, {"FOO.ZIP      [00] a"});
  ASSERT_TRUE(f.Show("Enter R Text:FOO.ZIP Enter"));
  // The file on disk keeps its small letters, since a name that differs only in case is not
  // renamed.
  EXPECT_TRUE(f.Exists("C:\\FILES\\foo.zip"));
  EXPECT_FALSE(f.Exists("C:\\FILES\\FOO.ZIP"));
  EXPECT_FALSE(f.program().store.ListModified);
}

struct RefusedName {
  const char* typed;  // keys typed into the emptied name field
  const char* why;
  bool follows_down;  // refused by the system rather than before it: Down still moves
};

// Lets gtest print a case by its why text in test names and failure messages.
void PrintTo(const RefusedName& c, std::ostream* os) {
  *os << c.why;
}

// Combines the DescEdit setup with a RefusedName parameter per test.
class RenameRefused : public DescEdit, public testing::WithParamInterface<RefusedName> {};

// Refusals change nothing, silently: no file moves, the line stays, the list is not modified.
// A blank or a long name without a dot stops the command at once; any other refused name is a
// rename that failed, after which Down moves the highlight as after a rename.
TEST_P(RenameRefused, LeavesFileAndLineAlone) {
  const auto& c = GetParam();
  File("A.ZIP");
  // SUB exists, so the sub-path cases name a real directory.
  f.Mkdir("C:\\FILES\\SUB");
  // The comment " b" gives the highlight a second row to move to.
  f.List(kList, {"A.ZIP        [00] a", " b"});
  ASSERT_TRUE(f.Show(std::string("Enter R A-D ") + c.typed + " Down")) << c.why;
  EXPECT_EQ(At(1).Line, "A.ZIP        [00] a") << c.why;
  EXPECT_FALSE(f.program().store.ListModified) << c.why;
  // Only a name refused before reaching the system leaves the highlight on row 1; every other
  // refused name lets Down move it.
  EXPECT_EQ(f.program().view.CursorRow, c.follows_down ? 2 : 1) << c.why;
  EXPECT_FALSE(f.program().traps.FailFlag) << c.why;
  EXPECT_EQ(f.program().traps.InForce, TrapKind::kDefault) << c.why;
  EXPECT_EQ(f.Read("C:\\FILES\\A.ZIP"), "data of A.ZIP") << c.why;
  int files = 0;
  // Counting regular files under the whole root shows that no file was created, copied or moved;
  // SUB is a directory and does not count.
  for (const auto& e : std::filesystem::recursive_directory_iterator(f.root())) {
    files += e.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, 3) << c.why;  // the configuration, the list and A.ZIP
}

INSTANTIATE_TEST_SUITE_P(
    Names, RenameRefused,
    testing::Values(RefusedName{"Text:ABCDEFGHI", "nine characters without a dot", false},
                    RefusedName{"Text:NEW Space Text:Z.ZIP", "a blank", false},
                    RefusedName{"", "nothing", true},
                    RefusedName{"Text:..\\B.ZIP", "a parent path", true},
                    RefusedName{"Text:SUB\\B.ZIP", "a sub path", true},
                    RefusedName{"Text:SUB/B.ZIP", "a host path", true},
                    RefusedName{"Text:C:B.ZIP", "a drive", true},
                    RefusedName{"Text:..", "the parent", true},
                    RefusedName{"Text:.", "the directory itself", true},
                    RefusedName{"Text:B*.ZIP", "a wildcard", true},
                    RefusedName{"Text:ABCD.ZIPX", "a four-letter extension", true},
                    RefusedName{"Text:.ZIP", "no base name", true}));

// A wildcard line shows the first file it matches, but names no one file to rename: neither
// that file nor a host file literally called so is touched.
TEST_F(DescEdit, WildcardLineRenamesNoFile) {
  File("PACK.ARC");
  f.List(kList, {"*.ARC        [00] w", " b"});
  // A host file named literally *.ARC sits beside PACK.ARC, so a rename that took the line's text
  // as a file name would move it.
  std::string literal = f.Host("C:\\FILES") + "/*.ARC";
  { std::ofstream(literal) << "literal"; }
  ASSERT_TRUE(f.Show("Enter R A-D Text:NEW.ARC Down"));
  EXPECT_EQ(At(1).Line, "*.ARC        [00] w");
  EXPECT_EQ(f.Read("C:\\FILES\\PACK.ARC"), "data of PACK.ARC");
  EXPECT_TRUE(std::filesystem::exists(literal));
  EXPECT_FALSE(f.Exists("C:\\FILES\\NEW.ARC"));
  // Down still moves the highlight, as after any rename that does not go through.
  EXPECT_EQ(f.program().view.CursorRow, 2);
}

TEST_F(DescEdit, EightThreeNameOfTwelveIsAccepted) {
  File("A.ZIP");
  f.List(kList, {"A.ZIP        [00] a"});
  ASSERT_TRUE(f.Show("Enter R A-D Text:ABCDEFGH.ZIP Enter"));
  // Twelve characters, eight plus a dot plus three, fill the name part, leaving one blank before
  // "[00]".
  EXPECT_EQ(At(1).Line, "ABCDEFGH.ZIP [00] a");
  EXPECT_TRUE(f.Exists("C:\\FILES\\ABCDEFGH.ZIP"));
}

TEST_F(DescEdit, RenameSkipsCommentAndMissingEntries) {
  f.List(kList, {" comment", "GONE.ZIP     [00] x"});
  // x closes the notice of missing files; R on the comment and then R on the missing entry after
  // Down both do nothing.
  ASSERT_TRUE(f.Show("Enter x R Down R"));
  // The rename prompt never appeared on the bar.
  EXPECT_EQ(f.Row(25).find("Enter new Filename"), std::string::npos);
  EXPECT_EQ(f.program().view.CursorRow, 2);
  EXPECT_FALSE(f.program().store.ListModified);
}

// Runs a key at a time and calls a hook just before one of them is delivered.
class HookConsole : public HeadlessConsole {
 public:
  Key Wait(const VScreen& screen) override {
    // Counts each key asked for from 1 and runs the hook once, just before the hook_at-th key is
    // returned; with hook_at 0 it never runs.
    if (++delivered == hook_at && hook) hook();
    return HeadlessConsole::Wait(screen);
  }
  int delivered = 0;
  int hook_at = 0;
  std::function<void()> hook;
};

TEST_F(DescEdit, RenameOfAFileThatWentAwayIsSwallowed) {
  File("A.ZIP");
  f.List(kList, {"A.ZIP        [00] a"});
  f.Start("");
  HookConsole con;
  con.Type(std::string_view("Enter R A-D Text:B.ZIP Enter Esc Esc"));
  // Enter, R and A-D are keys 1 to 3, and the five characters of B.ZIP are keys 4 to 8, so the
  // Enter is key 9.
  con.hook_at = 9;  // the Enter that ends the rename prompt
  // Removes A.ZIP from the host just before that Enter, so the rename finds its source gone.
  con.hook = [&] { std::filesystem::remove(f.Host("C:\\FILES\\A.ZIP")); };
  ProgramEnv env;
  // A fixed date, so the run does not depend on the clock.
  env.today = [] { return Date{1994, 7, 4}; };
  // Uses the fixture's dos with the hooking console, so this program sees the same files as the
  // fixture.
  Program p(con, f.program().dos, env);
  EXPECT_EQ(Main(p), 0);
  EXPECT_FALSE(f.Exists("C:\\FILES\\B.ZIP"));
  // The failed rename leaves the list as it was, and saving writes it back unchanged.
  EXPECT_EQ(f.Read(kList), Lines({"A.ZIP        [00] a"}));
}

}  // namespace
}  // namespace sk::test
