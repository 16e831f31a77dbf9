// The browser: header and figures, rows, the view keys, tagging, leaving with or without a save.
#include "screen/browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "control/sk100.h"
#include "screen/utils.h"
#include "tests/support/fixture.h"

namespace sk::test {
namespace {

// With SetUp's configuration C:\FILES is area 1, and FILES.BBS is the default list name, so this
// is the list the browser shows for that area.
const char* kList = "C:\\FILES\\FILES.BBS";

// Each test gets its own Fixture; SetUp writes a configuration with C:\FILES as its one area, and
// a test that needs other settings calls f.Config again before starting the program.
class Browser : public testing::Test {
 protected:
  // A list of n entries: file entries F1.ZIP.. with 1000-byte files, every fifth a comment.
  void MakeList(int n) {
    // Entry i is line i, so for n = 7 the list is F1 to F4, a comment at 5, then F6 and F7, and no
    // F5.ZIP is written.
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) {
      if (i % 5 == 0) {
        lines.push_back(" comment " + std::to_string(i));
        continue;
      }
      std::string name = "F" + std::to_string(i) + ".ZIP";
      f.Write("C:\\FILES\\" + name, std::string(1000, 'x'), Stamp{1994, 7, 4});
      // The name is padded to 13 columns so the description starts in column 14; F1.ZIP gets seven
      // blanks.
      lines.push_back(name + std::string(13 - name.size(), ' ') + "[00] file " + std::to_string(i));
    }
    f.List(kList, lines);
  }
  void SetUp() override { f.Config({"C:\\FILES"}); }
  Fixture f;
};

TEST_F(Browser, HeaderRowsAndKeyBar) {
  // Only this file exists, so the header's Total counts all three lines but only these 1536000
  // bytes, shown as 1.5 MB.
  f.Write("C:\\FILES\\BIG.ZIP", std::string(1536000, 'x'), Stamp{1993, 5, 7});
  f.List(kList, {"BIG.ZIP      [03] a big file whose description runs on beyond the end of the row",
                 " a comment line", "GONE.ZIP     [00] not here"});
  ASSERT_TRUE(f.Show("Enter x"));
  EXPECT_EQ(f.Row(1),
            "╔═══════[File Area]═════════╤════[Record Count]════╤═══════[Track Drive]═══════╗");
  EXPECT_EQ(f.Text(2, 1, 52), "║ C:\\FILES                  │ Total     3/  1.5 MB │");
  EXPECT_EQ(f.Text(3, 30, 23), " Tagged    0/  0.0 MB │");
  EXPECT_EQ(f.Text(2, 54, 15), "Drive C: Free  ");
  EXPECT_EQ(f.Text(3, 54, 16), "Projected Free  ");
  EXPECT_EQ(f.Text(4, 70, 11), "════[  1]═╝");
  EXPECT_EQ(f.Row(5),
            " BIG.ZIP      1536000   5-07-93 [03] a big file whose description runs on beyon ");
  EXPECT_EQ(f.Row(6),
            "  a comment line                                                                ");
  // A listed file missing from disk gets a marker in place of its size and date, and its
  // description is still shown.
  EXPECT_EQ(f.Row(7),
            " GONE.ZIP      ►File Not Found◄ [00] not here                                   ");
  EXPECT_EQ(f.Row(25),
            " Un/TagAll│Mov│Ren│Del│Ins│Edit│Locate│Sort│ZipView│Prn[PRN]│UserOpts           ");
  EXPECT_EQ(f.Color(1, 1), std::make_pair(15, 3));
  EXPECT_EQ(f.Color(2, 3), std::make_pair(0, 3));
  EXPECT_EQ(f.Color(5, 2), std::make_pair(15, 5));
  EXPECT_EQ(f.Color(6, 2), std::make_pair(7, 1));
  EXPECT_EQ(f.Color(25, 2), std::make_pair(4, 3));
  EXPECT_EQ(f.Color(25, 4), std::make_pair(0, 3));
  EXPECT_EQ(f.Color(25, 5), std::make_pair(14, 3));
  EXPECT_EQ(f.Color(25, 57), std::make_pair(5, 3));
}

TEST(Figures, TooWideForTheirFormatKeepTheWidthAndRound) {
  // The width is digits + 1 + decimals, 5 for (3, 1). 999.96 rounds to 1000.0, six characters, so
  // the decimals go to keep width 5; FmtInt's 1234 does not fit three digits and is shown in
  // thousands.
  EXPECT_EQ(FmtFixed(5.04, 3, 1), "  5.0");
  EXPECT_EQ(FmtFixed(999.94, 3, 1), "999.9");
  // Rounding carries into a fourth digit: the whole number, not a truncated 999.
  EXPECT_EQ(FmtFixed(999.96, 3, 1), " 1000");
  EXPECT_EQ(FmtFixed(12345.6, 4, 1), " 12346");
  EXPECT_EQ(FmtInt(1234, 3), " 1K");
}

TEST_F(Browser, CP437BytesShowAsTheirGlyphs) {
  // The line starts with a blank, so it is a comment line; every byte after that blank is expected
  // as a single glyph, control bytes included.
  f.List(kList, {std::string(" \x01\x10\xC9\xCD\xBB \xE1\xF9\xFE\x7F")});
  ASSERT_TRUE(f.Show("Enter"));
  EXPECT_EQ(f.Text(5, 2, 11), " ☺►╔═╗ ß∙■⌂");
}

// One key script: MakeList's size, the keys typed after Enter, and the expected window; the entry
// under the cursor is FirstShown + CursorRow, with CursorRow running from 1 to 20.
struct ViewCase {
  int entries;
  const char* keys;
  int first_shown, cursor_row;
};

class BrowserView : public Browser, public testing::WithParamInterface<ViewCase> {};

TEST_P(BrowserView, MovesTheWindowAndCursor) {
  const auto& c = GetParam();
  MakeList(c.entries);
  ASSERT_TRUE(f.Show(std::string("Enter ") + c.keys)) << f.Dump();
  EXPECT_EQ(f.program().view.FirstShown, c.first_shown) << c.keys;
  EXPECT_EQ(f.program().view.CursorRow, c.cursor_row) << c.keys;
}

// Traced: with 45 entries C-End gives 25 + 20 = 45, the last entry; End on 25 entries stops at row
// 20 with FirstShown 0; PgDn then Up scrolls the window back to 19 instead of moving the cursor
// off row 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserView,
    testing::Values(ViewCase{5, "End", 0, 5}, ViewCase{5, "PgDn", 0, 5},
                    ViewCase{5, "BTab Tab", 0, 1}, ViewCase{5, "End Down", 0, 5},
                    ViewCase{20, "C-End Down", 0, 20}, ViewCase{45, "BTab", 22, 1},
                    ViewCase{43, "BTab", 22, 1}, ViewCase{41, "BTab", 20, 1},
                    ViewCase{45, "C-End", 25, 20}, ViewCase{45, "C-End C-Home", 0, 1},
                    ViewCase{45, "Tab", 0, 10}, ViewCase{11, "Tab", 0, 10},
                    ViewCase{10, "Tab", 0, 1}, ViewCase{45, "PgDn PgDn PgDn", 25, 20},
                    ViewCase{45, "PgDn PgUp", 0, 1}, ViewCase{45, "Down Down PgUp", 0, 1},
                    ViewCase{45, "PgDn Down PgUp", 0, 2}, ViewCase{45, "End Down Down", 2, 20},
                    ViewCase{45, "PgDn Up", 19, 1}, ViewCase{45, "PgDn Home Up", 19, 1},
                    ViewCase{25, "End", 0, 20}));

TEST_F(Browser, ClampWindowKeepsTheCursorRow) {
  MakeList(25);
  Program& p = f.Start("");
  // No keys are run, so the list is never loaded and the store holds only these 25 entries. From
  // {10, 12} the window is pulled back to 25 − 20 = 5 so its rows end at the last entry while row
  // 12 is kept; with three entries the row is clamped to 3, and an empty store leaves row 1.
  for (int i = 0; i < 25; ++i) p.store.Entries.push_back(Entry{"x", {}});
  p.view = ViewState{10, 12};
  ClampWindow(p);
  EXPECT_EQ(p.view.FirstShown, 5);
  EXPECT_EQ(p.view.CursorRow, 12);
  p.store.Entries.resize(3);
  ClampWindow(p);
  EXPECT_EQ(p.view.FirstShown, 0);
  EXPECT_EQ(p.view.CursorRow, 3);
  p.store.Entries.clear();
  ClampWindow(p);
  EXPECT_EQ(p.view.CursorRow, 1);
}

TEST_F(Browser, TaggingCountsAndColours) {
  MakeList(7);
  // The list now holds two existing files, a comment and a missing file. Space tags and moves
  // down; T tags the two files only; A-T tags all four lines, yet TaggedBytes still counts just
  // the two 1000-byte files.
  f.List("C:\\FILES\\FILES.BBS",
         {"F1.ZIP       a", "F2.ZIP       b", " comment", "GONE.ZIP     c"});
  ASSERT_TRUE(f.Show("Enter x Space"));
  auto& s = f.program().store;
  EXPECT_EQ(s.TaggedCount, 1);
  EXPECT_EQ(s.TaggedBytes, 1000);
  EXPECT_EQ(f.program().view.CursorRow, 2);
  EXPECT_EQ(f.Color(5, 2), std::make_pair(15, 4));
  EXPECT_EQ(f.Text(3, 39, 4), "  1/");
  ASSERT_TRUE(f.Show("Enter x Space Up"));
  EXPECT_EQ(f.Color(5, 2), std::make_pair(4, 7));
  ASSERT_TRUE(f.Show("Enter x T"));
  EXPECT_EQ(f.program().store.TaggedCount, 2);
  ASSERT_TRUE(f.Show("Enter x A-T"));
  EXPECT_EQ(f.program().store.TaggedCount, 4);
  EXPECT_EQ(f.program().store.TaggedBytes, 2000);
  ASSERT_TRUE(f.Show("Enter x A-T U"));
  EXPECT_EQ(f.program().store.TaggedCount, 0);
  EXPECT_EQ(f.Text(3, 39, 12), "  0/  0.0 MB");
  // Comment lines and missing files alone: T tags nothing.
  f.List("C:\\FILES\\FILES.BBS", {" comment", "GONE.ZIP     c"});
  ASSERT_TRUE(f.Show("Enter x T"));
  EXPECT_EQ(f.program().store.TaggedCount, 0);
}

TEST_F(Browser, MonochromeMarksTaggedRows) {
  MakeList(3);
  // Under /m a tagged row is framed by marks at columns 1 and 80; the second run, without /m,
  // shows no mark.
  ASSERT_TRUE(f.Show("Enter Space", {"/m"}));
  EXPECT_EQ(f.Text(5, 1, 1), "»");
  EXPECT_EQ(f.Text(5, 80, 1), "«");
  EXPECT_EQ(f.Color(5, 2), std::make_pair(7, 0));
  EXPECT_EQ(f.Color(6, 2), std::make_pair(15, 7));
  EXPECT_EQ(f.Color(1, 1), std::make_pair(15, 0));
  EXPECT_EQ(f.Color(25, 2), std::make_pair(15, 3));
  ASSERT_TRUE(f.Show("Enter Space"));
  EXPECT_EQ(f.Text(5, 1, 1), " ");
}

TEST_F(Browser, PrivateListShowsItsMarkAndLeavesWithoutSaving) {
  f.Write("C:\\FILES\\UP.ZIP", "x");
  f.List("C:\\FILES\\PFILES.BBS", {"UP.ZIP       [00] private"});
  f.Config({"PRVTFILES: Y", "C:\\FILES"});
  // P opens the private list (ListKind 2); Esc goes back to the public one (ListKind 1) and leaves
  // PFILES.BBS in place.
  ASSERT_TRUE(f.Show("P"));
  EXPECT_EQ(f.Text(4, 7, 17), "[Private Uploads]");
  EXPECT_EQ(f.Color(4, 7), std::make_pair(14, 4));
  EXPECT_EQ(f.program().store.ListKind, 2);
  ASSERT_TRUE(f.Show("P Esc"));
  EXPECT_EQ(f.program().store.ListKind, 1);
  EXPECT_TRUE(f.Exists("C:\\FILES\\PFILES.BBS"));
  // P where the private list went away meanwhile: the mark goes, the menu stays.
  f.Start("P");
  // The file is removed after Start but before the keys run, so P finds no private list.
  std::remove(f.Host("C:\\FILES\\PFILES.BBS").c_str());
  EXPECT_TRUE(f.RunUntilWait());
  EXPECT_FALSE(f.program().cfg.Areas[1].HasPrivate);
  EXPECT_EQ(f.Row(25).find("Prvt"), std::string::npos);
}

TEST_F(Browser, LeavingUnchangedDoesNotRewriteTheList) {
  MakeList(3);
  Stamp old{1990, 1, 1};
  std::string before = f.Read(kList);
  // The list gets an old stamp so that any save would change its mtime; tagging, untagging and
  // moving leave nothing to save.
  f.Write(kList, before, old);
  struct stat st1, st2;
  stat(f.Host(kList).c_str(), &st1);
  ASSERT_TRUE(f.Show("Enter Space T U Down Esc"));
  stat(f.Host(kList).c_str(), &st2);
  EXPECT_EQ(st1.st_mtime, st2.st_mtime);
  EXPECT_EQ(f.Read(kList), before);
  EXPECT_EQ(f.program().store.Held, nullptr);
}

}  // namespace
}  // namespace sk::test

namespace sk::test {
namespace {

TEST(StopSignal, SavesAModifiedListAsEscWould) {
  Fixture f;
  f.Config({"C:\\FILES"});
  f.List(kList, {" one", " two"});
  f.Start("Enter I");
  f.console().StopWhenEmpty();
  EXPECT_EQ(f.Run(), 0);
  EXPECT_EQ(f.Read(kList), " \r\n one\r\n two\r\n");
  EXPECT_EQ(f.Text(7, 12, 54), " ║                Sorrelwick.BBS   v1.00            ║ ");
  // Unchanged: not rewritten.
  f.Write(kList, " one\r\n", Stamp{1990, 1, 1});
  f.Start("Enter Down");
  f.console().StopWhenEmpty();
  EXPECT_EQ(f.Run(), 0);
  struct stat st;
  stat(f.Host(kList).c_str(), &st);
  // The old stamp lies below this bound, so a rewrite during the run would push the mtime above
  // it.
  EXPECT_LT(st.st_mtime, 700000000);
}

}  // namespace
}  // namespace sk::test
