// The browser's line edits without a screen: comment lines, descriptions, and a rename that
// changes the file and its field together or neither.
#include "work/lineedit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos.h"
#include "platform/errors.h"
#include "tests/support/temp_tree.h"

namespace sk {
namespace {

// Test entries carry only a line and a date text; nothing else of the record is set.
Entry FileEntry(const std::string& line) {
  Entry e;
  e.Line = line;
  e.Rec.DateText = "12-31-05";
  return e;
}

std::vector<std::string> Lines(const ListStore& s) {
  std::vector<std::string> out;
  for (const Entry& e : s.Entries) out.push_back(e.Line);
  return out;
}

TEST(InsertCommentLine, BeforeTheEntryClampedAndNotPastTheLimit) {
  struct Case {
    int at, max_records;
    bool inserted;
    std::vector<std::string> lines;
  };
  // An `at` of 0 is clamped to the first place and 9 to one past the last (3). A list already
  // holding max_records (2) lines refuses the insert and stays unmodified.
  const std::vector<Case> cases = {
      {2, 10, true, {"A.ZIP", " ", "B.ZIP"}},
      {0, 10, true, {" ", "A.ZIP", "B.ZIP"}},
      {9, 10, true, {"A.ZIP", "B.ZIP", " "}},
      {1, 2, false, {"A.ZIP", "B.ZIP"}},
  };
  for (const Case& c : cases) {
    ListStore s;
    s.Entries = {FileEntry("A.ZIP"), FileEntry("B.ZIP")};
    EXPECT_EQ(InsertCommentLine(s, c.at, c.max_records), c.inserted) << c.at;
    EXPECT_EQ(Lines(s), c.lines) << c.at;
    EXPECT_EQ(s.ListModified, c.inserted) << c.at;
  }
}

TEST(EditLines, DescriptionsKeepTheNameFieldCommentsKeepTheirBlank) {
  ListStore s;
  // A.ZIP's line ends in a bare counter, so its description gains a blank. SHORT.ZIP's line ends
  // before column 14 and has no description, and setting one pads its name to 13 columns.
  s.Entries = {FileEntry("A.ZIP        [00]"), FileEntry("SHORT.ZIP")};
  EXPECT_EQ(DescriptionOf(s.At(1)), "[00] ");
  EXPECT_EQ(DescriptionOf(s.At(2)), "");
  SetDescription(s, s.At(1), "[00] new text");
  SetDescription(s, s.At(2), "[00] given");
  EXPECT_EQ(s.At(1).Line, "A.ZIP        [00] new text");
  EXPECT_EQ(s.At(2).Line, "SHORT.ZIP    [00] given");
  // Comment text gets a leading blank when it lacks one, and an empty text becomes a single blank.
  SetCommentLine(s, s.At(1), "no blank");
  SetCommentLine(s, s.At(2), "");
  EXPECT_EQ(s.At(1).Line, " no blank");
  EXPECT_EQ(s.At(2).Line, " ");
  EXPECT_TRUE(s.ListModified);
}

TEST(RenameEntryFile, TheFileAndItsFieldOrNeither) {
  struct Case {
    std::string line, typed;
    int code;  // 0: renamed
    std::string line_after, file_after;
  };
  // The typed name is upper-cased and its trailing blank dropped. A path or a wildcard throws 64
  // before the disk is touched.
  const std::vector<Case> cases = {
      {"OLD.ZIP      [00] x", "new.zip ", 0, "NEW.ZIP      [00] x", "NEW.ZIP"},
      // What follows the name inside its field stays.
      {"OLD.ZIP  12/15/10 x", "LONGER.ZIP", 0, "LONGER.ZIP  12/15/10 x", "LONGER.ZIP"},
      {"OLD.ZIP      [00] x", "..\\OUT.ZIP", 64, "OLD.ZIP      [00] x", "OLD.ZIP"},
      {"OLD.ZIP      [00] x", "*.ZIP", 64, "OLD.ZIP      [00] x", "OLD.ZIP"},
      // The target exists: the rename fails and the line stays.
      {"OLD.ZIP      [00] x", "TAKEN.ZIP", -1, "OLD.ZIP      [00] x", "OLD.ZIP"},
  };
  for (const Case& c : cases) {
    test::TempTree t({{"c/A/OLD.ZIP", "1"}, {"c/A/TAKEN.ZIP", "2"}});
    RealSys sys;
    std::string error;
    // The drive's current directory is c/A, matching the CurrentDir set below, which the rename
    // joins names to.
    auto dos = Dos::Create(sys, {{'C', t.Path("c")}}, t.Path("c/A"), &error);
    ASSERT_TRUE(dos) << error;
    Session ses(*dos);
    ListStore s;
    s.CurrentDir = "C:\\A";
    s.Entries = {FileEntry(c.line)};
    int code = 0;
    try {
      RenameEntryFile(ses, s, 1, c.typed);
    } catch (const DosError& e) {
      code = e.code;
    }
    // A code of -1 in a case asks only for some failure, since the code for a rename onto an
    // existing file is left to Dos.
    if (c.code >= 0) {
      EXPECT_EQ(code, c.code) << c.typed;
    } else {
      EXPECT_NE(code, 0) << c.typed;
    }
    EXPECT_EQ(s.At(1).Line, c.line_after) << c.typed;
    EXPECT_EQ(s.ListModified, code == 0) << c.typed;
    // The file must exist under the expected name: a failed rename left it in place, and a good
    // one renamed it.
    EXPECT_TRUE(std::filesystem::exists(t.Path("c/A/" + c.file_after))) << c.typed;
  }
}

}  // namespace
}  // namespace sk
