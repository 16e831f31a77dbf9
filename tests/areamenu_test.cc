// The main screen, the area grid and its cursor, the closing screen.
#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/fixture.h"

namespace sk::test {
namespace {

// Builds area lines like "C:\\AREAS\\A007" for i = 7; with n = 120 the last is A120.
std::vector<std::string> Areas(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "C:\\AREAS\\A%03d", i);
    lines.push_back(buf);
  }
  return lines;
}

TEST(MainScreen, PaintsTitleDriveGridAndBar) {
  Fixture f;
  f.Mkdir("C:\\FILES\\UPLOADS");
  // A FILELIST setting, then three area directories: the cells show each directory's last name,
  // "C:" for the root, and at most eight characters of a long name.
  f.Config({"FILELIST: FILES.BBS", "C:\\FILES\\UPLOADS\\", "C:\\", "C:\\FILES\\A_VERY_LONG_NAME"});
  ASSERT_TRUE(f.Show("")) << f.Dump();
  EXPECT_EQ(f.Row(1),
            "  ╔════════════════════════════════════════╗     ┌──────────────────────────┐   ");
  EXPECT_EQ(f.Text(2, 5, 38), " ┌────────[ Sorrelwick.BBS ]────────┐ ");
  // The date shown is the Date defaults, 1994-07-04, since the fixture's clock gives no other.
  EXPECT_EQ(f.Text(4, 5, 38), " └─── Version 1.00 ──── 07/04/94 ───┘ ");
  EXPECT_EQ(f.Text(2, 52, 9), " Drive C:");
  EXPECT_EQ(f.Text(2, 61, 6), "▌Free ");
  EXPECT_EQ(f.Text(2, 72, 4), " MB ");
  // At 16 characters the path fits the 24 columns whole and is blank-padded.
  EXPECT_EQ(f.Text(4, 52, 24), "C:\\FILES\\UPLOADS        ");
  EXPECT_EQ(f.Row(6),
            " ┌──────────┬──────────┬──────────┬──────────┬──────────┬──────────┬──────────┐ ");
  EXPECT_EQ(f.Text(7, 1, 24), " │ UPLOADS  │          │");
  EXPECT_EQ(f.Text(8, 4, 8), "C:      ");
  EXPECT_EQ(f.Text(9, 4, 8), "A_VERY_L");
  EXPECT_EQ(f.Row(25),
            "  ←→ ↕│Home/End│TAB│Enter│MkDir│OrphanSearch│LocateString│Edit Config│DOS       ");
  // The cursor cell, an ordinary cell, a hot letter of the bar.
  EXPECT_EQ(f.Color(7, 4), std::make_pair(15, 5));
  EXPECT_EQ(f.Color(8, 4), std::make_pair(7, 1));
  EXPECT_EQ(f.Color(25, 27), std::make_pair(4, 3));
  // The menu hides the cursor; the closing screen shows it again.
  EXPECT_FALSE(f.screen().cursor_visible());
}

TEST(MainScreen, MonochromeFromSwitchAndAltM) {
  Fixture f;
  f.Config({"C:\\BBS"});
  ASSERT_TRUE(f.Show("", {"x/my"}));
  EXPECT_TRUE(f.program().Mono);
  EXPECT_EQ(f.Color(7, 4), std::make_pair(0, 7));
  // Each Alt-M flips Mono: one press ends in monochrome, two in colour.
  ASSERT_TRUE(f.Show("A-M"));
  EXPECT_TRUE(f.program().Mono);
  EXPECT_EQ(f.Color(7, 4), std::make_pair(0, 7));
  EXPECT_EQ(f.Color(2, 5), std::make_pair(7, 0));
  ASSERT_TRUE(f.Show("A-M A-M"));
  EXPECT_FALSE(f.program().Mono);
  EXPECT_EQ(f.Color(2, 5), std::make_pair(14, 6));
  // The half block and the free space take foregrounds that have no monochrome alternative.
  EXPECT_EQ(f.Color(2, 61), std::make_pair(0, 7));
  EXPECT_EQ(f.Color(2, 62), std::make_pair(4, 7));
  ASSERT_TRUE(f.Show("A-M"));
  // In monochrome the drive text uses its monochrome pair, while the half block and free space
  // keep their foregrounds on background 0.
  EXPECT_EQ(f.Color(2, 52), std::make_pair(7, 0));
  EXPECT_EQ(f.Color(2, 61), std::make_pair(0, 0));
  EXPECT_EQ(f.Color(2, 62), std::make_pair(4, 0));
}

TEST(MainScreen, NoColorSetAndNotEmptyStartsInMonochrome) {
  struct Case {
    const char* value;  // null: unset
    const char* keys;
    bool mono;
  };
  const Case cases[] = {
      {"1", "", true}, {"no", "", true}, {"", "", false}, {nullptr, "", false}, {"1", "A-M", false},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.Config({"C:\\BBS"});
    // A null value leaves the name out of vars, so Var returns nullptr for it.
    if (c.value) f.vars["NO_COLOR"] = c.value;
    ASSERT_TRUE(f.Show(c.keys)) << f.Dump();
    EXPECT_EQ(f.program().Mono, c.mono) << (c.value ? c.value : "unset") << " " << c.keys;
    EXPECT_EQ(f.Color(2, 5), c.mono ? std::make_pair(7, 0) : std::make_pair(14, 6));
  }
}

TEST(MainScreen, WithoutAreasTheCursorCellStillShows) {
  Fixture f;
  // Only RECORDLEN, no area lines: Down and Enter cannot move or open anything, and CurrentArea
  // stays 1.
  f.Config({"RECORDLEN: 100"});
  ASSERT_TRUE(f.Show("Down Enter"));
  EXPECT_EQ(f.Text(7, 4, 8), "        ");
  EXPECT_EQ(f.Color(7, 4), std::make_pair(15, 5));
  EXPECT_EQ(f.Color(8, 4), std::make_pair(7, 1));
  EXPECT_EQ(f.program().menu.CurrentArea, 1);
}

TEST(MenuKeys, AreUpperCasedAndPNeedsAPrivateList) {
  Fixture f;
  f.Mkdir("C:\\FILES");
  f.Config({"C:\\FILES"});
  FakeProcessRunner runner;
  // The runner is set after Start but before the run, so the lower-case "d" reaches it and is run
  // with an empty command.
  f.Start("d");
  f.program().runner = &runner;
  ASSERT_TRUE(f.RunUntilWait());
  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(runner.calls[0].command, "");
  // "P" without private uploads: no list, no message, the menu as it was.
  f.List("C:\\FILES\\FILES.BBS", {" a comment"});
  ASSERT_TRUE(f.Show("P"));
  EXPECT_EQ(f.program().store.RecordCount(), 0);
  EXPECT_EQ(f.Text(4, 52, 24), "C:\\FILES                ");
  EXPECT_EQ(f.Row(25).find("Prvt"), std::string::npos);
}

TEST(OpenArea, AfterAPrivateListThatLoadedNothingEnterOpensTheMainList) {
  Fixture f;
  f.Write("C:\\FILES\\A.ZIP", "abc");
  f.List("C:\\FILES\\FILES.BBS", {"A.ZIP        [00] main"});
  // An empty private list: "P" loads nothing (and the empty list goes).
  f.Write("C:\\FILES\\PFILES.BBS", "");
  f.Config({"PRVTFILES: Y", "C:\\FILES"});
  ASSERT_TRUE(f.Show("P Enter")) << f.Dump();
  // Enter then opens the main list, ListKind 1, with its single record.
  EXPECT_EQ(f.program().store.ListKind, 1);
  EXPECT_EQ(f.program().store.RecordCount(), 1);
  EXPECT_EQ(f.Text(5, 2, 12), "A.ZIP       ");
  EXPECT_EQ(f.Text(4, 7, 17), "═════════════════");
}

TEST(MainScreen, PrivateUploadsMarkTheCellAndTheBar) {
  Fixture f;
  // A non-empty PFILES.BBS in area 1 marks that area alone as HasPrivate.
  f.Write("C:\\UP\\PFILES.BBS", "NEW.ZIP      [00] x\r\n");
  f.Config({"PRVTFILES: YES", "C:\\UP", "C:\\BBS"});
  ASSERT_TRUE(f.Show(""));
  EXPECT_TRUE(f.program().cfg.Areas[1].HasPrivate);
  EXPECT_FALSE(f.program().cfg.Areas[2].HasPrivate);
  // The private mark changes the cell's foreground to 11; the bar gains "Prvt" only while the
  // cursor is on that area.
  EXPECT_EQ(f.Color(7, 4), std::make_pair(11, 5));
  EXPECT_EQ(f.Color(8, 4), std::make_pair(7, 1));
  EXPECT_NE(f.Row(25).find("DOS│Prvt"), std::string::npos) << f.Row(25);
  ASSERT_TRUE(f.Show("Down"));
  // After Down the cursor has left area 1, whose cell keeps foreground 11 on the ordinary
  // background 1.
  EXPECT_EQ(f.Color(7, 4), std::make_pair(11, 1));
  EXPECT_EQ(f.Row(25).find("Prvt"), std::string::npos);
}

// Area count, keys pressed, then the expected CurrentArea, MenuRow and MenuCol.
struct CursorCase {
  int areas;
  const char* keys;
  int area, row, col;
};

class AreaCursor : public testing::TestWithParam<CursorCase> {};

TEST_P(AreaCursor, LandsOnTheRightCell) {
  const auto& c = GetParam();
  Fixture f;
  f.Config(Areas(c.areas));
  ASSERT_TRUE(f.Show(c.keys));
  const auto& m = f.program().menu;
  EXPECT_EQ(m.CurrentArea, c.area) << c.keys;
  EXPECT_EQ(m.MenuRow, c.row) << c.keys;
  EXPECT_EQ(m.MenuCol, c.col) << c.keys;
}

// A page is 7 columns (MenuCol 4, 15, … 70) by 17 rows (7 to 23), filled column by column, so it
// holds 119 areas: area 20 is at row 9, column 15, and area 119 at row 23, column 70. With 119
// areas PgDn stays on area 1. Area 120 opens page two at row 7, column 4. With 238 areas, PgDn
// Down PgUp goes 120, 121, then back to 2.
INSTANTIATE_TEST_SUITE_P(
    Grid, AreaCursor,
    testing::Values(
        CursorCase{20, "End", 20, 9, 15}, CursorCase{20, "Tab Tab Right", 20, 9, 15},
        CursorCase{20, "Tab Tab Down", 18, 7, 15}, CursorCase{20, "Up", 1, 7, 4},
        CursorCase{20, "Left", 1, 7, 4}, CursorCase{20, "Down Tab", 10, 16, 4},
        CursorCase{30, "Down Down Down Down Down Down Down Down Down Down Down Down Down Down Tab",
                   18, 7, 15},
        CursorCase{30, "Tab Tab BTab", 9, 15, 4}, CursorCase{30, "End Home", 1, 7, 4},
        CursorCase{1, "End Down Right Tab", 1, 7, 4}, CursorCase{119, "End", 119, 23, 70},
        CursorCase{119, "PgDn", 1, 7, 4}, CursorCase{120, "PgDn", 120, 7, 4},
        CursorCase{120, "End PgDn", 120, 7, 4}, CursorCase{120, "End PgDn PgUp", 1, 7, 4},
        CursorCase{238, "PgDn End", 238, 23, 70}, CursorCase{238, "End Right", 119, 23, 70},
        CursorCase{238, "PgDn Down PgUp", 2, 8, 4},
        // Alt-F2 and Alt-F9 deliver h-family scan characters that upper-case to moves.
        CursorCase{20, "A-F9", 2, 8, 4}, CursorCase{20, "A-F9 A-F1", 1, 7, 4}));

TEST(MainScreen, PageMarkAndSecondPage) {
  Fixture f;
  f.Config(Areas(119));
  ASSERT_TRUE(f.Show(""));
  // The page mark shows from 119 areas on; with 118 the border runs through.
  EXPECT_EQ(f.Text(24, 76, 3), "[1]");
  f.Config(Areas(118));
  ASSERT_TRUE(f.Show(""));
  EXPECT_EQ(f.Text(24, 76, 3), "───");
  f.Config(Areas(120));
  ASSERT_TRUE(f.Show("PgDn"));
  EXPECT_EQ(f.Text(24, 76, 3), "[2]");
  // Page two holds only A120, in its first cell; the next cell is blank.
  EXPECT_EQ(f.Text(7, 4, 8), "A120    ");
  EXPECT_EQ(f.Text(8, 4, 8), "        ");
}

TEST(MainScreen, LongPathIsShortened) {
  Fixture f;
  f.Config({"C:\\ABCDEFGHIJ\\KLMNOPQRST\\UVWXYZ0123"});
  ASSERT_TRUE(f.Show(""));
  // The 35-character path is shortened to its first 3 characters, "...", and its last 18:
  // "NOPQRST\\UVWXYZ0123", 24 in all.
  EXPECT_EQ(f.Text(4, 52, 24), "C:\\...NOPQRST\\UVWXYZ0123");
}

TEST(ClosingScreen, PaintsTheBoxAndRestoresTheStartDirectory) {
  Fixture f;
  f.Mkdir("C:\\FILES");
  f.Config({"C:\\FILES"});
  // Enter tests the area directory (changing C:'s current directory) on its way.
  f.Start("Esc");
  // Esc leaves with status 0 through the closing screen.
  EXPECT_EQ(f.Run(), 0);
  EXPECT_EQ(f.Text(6, 12, 54), " ╔══════════════════════════════════════════════════╗ ");
  EXPECT_EQ(f.Text(7, 12, 54), " ║                Sorrelwick.BBS   v1.00            ║ ");
  EXPECT_EQ(f.Text(9, 12, 54), " ╟──────────────────────────────────────────────────╢ ");
  EXPECT_EQ(f.Text(16, 12, 54), " ╚══════════════════════════════════════════════════╝ ");
  // Column 68 of row 4 lies in the first band (columns 16 to 69), and column 66 of row 15 in the
  // second (columns 14 to 67).
  EXPECT_EQ(f.Color(4, 68), std::make_pair(1, 1));
  EXPECT_EQ(f.Color(15, 66), std::make_pair(2, 2));
  EXPECT_EQ(f.Color(7, 30), std::make_pair(15, 4));
  EXPECT_TRUE(f.screen().cursor_visible());
  // The closing screen leaves the cursor at row 18, column 1.
  EXPECT_EQ(f.screen().row(), 18);
  EXPECT_EQ(f.screen().col(), 1);
  // Testing the area directory moved C:'s current directory, and the closing screen put the start
  // directory back.
  EXPECT_EQ(f.program().dos.CurrentDir('C'), "C:\\BBS");
}

TEST(MemoryReport, ShowsThreeByteCountsAndRepaintsTheGrid) {
  Fixture f;
  f.Config({"C:\\BBS"});
  ASSERT_TRUE(f.Show("A-C"));
  EXPECT_EQ(f.Text(9, 14, 54), "             Available  Memory                        ");
  EXPECT_EQ(f.Text(11, 14, 46), "  Largest Available NonString Array (Far).....");
  for (int row : {11, 12, 13}) {
    std::string figure = f.Text(row, 61, 6);
    // Each figure is written 7 wide from column 60; the six columns read must hold digits and
    // blanks only.
    EXPECT_NE(figure.find_first_of("0123456789"), std::string::npos) << figure;
    EXPECT_EQ(figure.find_first_not_of(" 0123456789"), std::string::npos) << figure;
  }
  EXPECT_EQ(f.Color(11, 20), std::make_pair(3, 0));
  // The unused stack is measured from where the run began, so some of it is in use.
  long stack = std::stol(f.Text(13, 61, 6));
  EXPECT_GT(stack, 0);
  // 524288 is the stack allowance: a figure below it shows stack in use since the run began.
  EXPECT_LT(stack, 524288);
  ASSERT_TRUE(f.Show("A-C x"));
  // A key closes the report and the grid's cell borders are drawn again over the box.
  EXPECT_EQ(f.Text(9, 13, 12), "│          │");
}

}  // namespace
}  // namespace sk::test
