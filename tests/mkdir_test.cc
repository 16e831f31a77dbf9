// Creating an area directory from the area menu and adding it to the configuration.
#include "ops/mkdir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fixture.h"

namespace sk::test {
namespace {

// The configuration file these tests read back; SetUp writes it as the single line "C:\FILES\r\n",
// which every unchanged case expects to find again.
const char* kConfig = "C:\\BBS\\SK100.CNF";

class MkDir : public testing::Test {
 protected:
  void SetUp() override { f.Config({"C:\\FILES"}); }
  Fixture f;
};

// Column 2 begins the prompt text in attribute 11 on 0, while the 'F' of "Full" at column 8 is
// drawn in 27 on 0.
TEST_F(MkDir, ThePromptOnRowTwentyFive) {
  ASSERT_TRUE(f.Show("M")) << f.Dump();
  EXPECT_EQ(f.Text(25, 1, 28), " Enter Full Path and Name:  ");
  EXPECT_EQ(f.Color(25, 2), std::make_pair(11, 0));
  EXPECT_EQ(f.Color(25, 8), std::make_pair(27, 0));
  EXPECT_EQ(f.Color(25, 13), std::make_pair(11, 0));
}

TEST_F(MkDir, EscOrAnEmptyPathDoesNothing) {
  // Each key sequence stops before anything is created, so the directory must not exist, the
  // configuration stays one line and no path is remembered for the next prompt.
  for (const char* keys : {"M Esc", "M Enter", "M Text:C:\\NEW Esc"}) {
    ASSERT_TRUE(f.Show(keys)) << keys;
    EXPECT_FALSE(f.Exists("C:\\NEW")) << keys;
    EXPECT_EQ(f.Read(kConfig), "C:\\FILES\r\n") << keys;
    EXPECT_EQ(f.program().menu.LastNewDirectory, "") << keys;
  }
}

TEST_F(MkDir, CreatesAppendsAndReloads) {
  f.Config({"C:\\FILES", "C:\\OTHER"});
  // Down moves the cursor to area 2, yet after the append and reload the menu is back on area 1 at
  // row 7.
  ASSERT_TRUE(f.Show("Down M Text:C:\\bbs\\New\\ Enter")) << f.Dump();
  EXPECT_TRUE(std::filesystem::is_directory(f.Host("C:\\BBS\\NEW")));
  EXPECT_EQ(f.Text(25, 1, 80),
            " Append this Directory to the Configuration file?  [Y]" + std::string(26, ' '));
  EXPECT_EQ(f.Color(25, 2), std::make_pair(11, 0));

  // The first run already created NEW, so it is removed here; otherwise the second attempt would
  // fail as an existing directory.
  std::filesystem::remove(f.Host("C:\\BBS\\NEW"));
  ASSERT_TRUE(f.Show("Down M Text:C:\\bbs\\New\\ Enter Y")) << f.Dump();
  // The line keeps the case as typed, without the final backslash.
  EXPECT_EQ(f.Read(kConfig), "C:\\FILES\r\nC:\\OTHER\r\nC:\\bbs\\New\r\n");
  const auto& p = f.program();
  EXPECT_EQ(p.cfg.AreaCount, 3);
  // The area table holds the path in capitals, while the configuration line keeps the case as
  // typed.
  EXPECT_EQ(p.cfg.Areas[3].Path, "C:\\BBS\\NEW");
  EXPECT_EQ(p.menu.CurrentArea, 1);
  EXPECT_EQ(p.menu.MenuRow, 7);
  EXPECT_EQ(f.Text(9, 4, 8), "NEW     ");
  EXPECT_EQ(p.menu.LastNewDirectory, "C:\\bbs\\New");
}

TEST_F(MkDir, TheNextPromptOffersTheLastPath) {
  // Answering N leaves the configuration alone, and the second M shows the last path in the field
  // starting at column 29.
  ASSERT_TRUE(f.Show("M Text:C:\\ONE Enter N M")) << f.Dump();
  EXPECT_EQ(f.Text(25, 29, 10), "C:\\ONE    ");
  // Typed again: it exists now.
  ASSERT_TRUE(f.Show("M Text:C:\\TWO Enter N M Enter")) << f.Dump();
  const std::string unable = " Unable to create Directory...Invalid path, or directory exists.";
  EXPECT_EQ(f.Text(25, 1, 80), unable + std::string(80 - unable.size(), ' '));
  EXPECT_EQ(f.Color(25, 2), std::make_pair(12, 0));
  EXPECT_FALSE(f.screen().cursor_visible());
  EXPECT_EQ(f.program().menu.LastNewDirectory, "C:\\TWO");
}

TEST_F(MkDir, DecliningTheConfigurationKeepsTheDirectoryOnly) {
  // Any answer but Y keeps the created directory and leaves the configuration and area count
  // unchanged; the directory is removed first so each pass can create it again.
  for (const char* answer : {"N", "Esc", "x"}) {
    std::filesystem::remove(f.Host("C:\\NEW"));
    ASSERT_TRUE(f.Show(std::string("M Text:C:\\NEW Enter ") + answer)) << answer;
    EXPECT_TRUE(f.Exists("C:\\NEW")) << answer;
    EXPECT_EQ(f.Read(kConfig), "C:\\FILES\r\n") << answer;
    EXPECT_EQ(f.program().cfg.AreaCount, 1) << answer;
  }
}

TEST_F(MkDir, PathsThatCannotBeCreated) {
  f.Write("C:\\FILE.TXT", "a file");
  f.Mkdir("C:\\FILES");
  // The cases are an existing directory, an existing file, a missing parent, climbing above the
  // drive root, a relative path, too long a name, a wildcard and a drive letter with no mapping.
  for (const char* path : {"C:\\FILES", "C:\\FILE.TXT", "C:\\NO\\PARENT", "C:\\..\\..\\ETC",
                           "..\\..\\..\\X", "C:\\TOOLONGNAME", "C:\\A*B", "Q:\\AREA"}) {
    ASSERT_TRUE(f.Show(std::string("M Text:") + path + " Enter")) << path;
    EXPECT_EQ(f.Text(25, 1, 30), " Unable to create Directory...") << path;
    EXPECT_EQ(f.Read(kConfig), "C:\\FILES\r\n") << path;
  }
  EXPECT_FALSE(f.Exists("C:\\ETC"));
  EXPECT_FALSE(f.Exists("C:\\X"));
  // Nothing may appear beside the drive directories under the fixture's host root either.
  EXPECT_FALSE(std::filesystem::exists(f.root() + "/ETC"));
  // ".." below the root is a path like any other.
  ASSERT_TRUE(f.Show("M Text:C:\\BBS\\..\\NEW Enter N"));
  EXPECT_TRUE(f.Exists("C:\\NEW"));
}

TEST_F(MkDir, ALineIsNeverJoinedToALastLineWithoutItsEnd) {
  // The configuration has no line end after its last line, so the new line must start after an
  // added CR LF.
  f.Write(kConfig, "C:\\FILES");
  ASSERT_TRUE(f.Show("M Text:C:\\NEW Enter Y")) << f.Dump();
  EXPECT_EQ(f.Read(kConfig), "C:\\FILES\r\nC:\\NEW\r\n");
  EXPECT_EQ(f.program().cfg.AreaCount, 2);
}

// The area line is added as a list line is: in the file's own line ending, never glued to a
// last line without one, before a closing Ctrl-Z.
TEST_F(MkDir, TheAreaLineFollowsTheConfigurationsLineEnding) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {{"C:\\FILES\n", "C:\\FILES\nC:\\NEW\n"},
               {"C:\\FILES", "C:\\FILES\r\nC:\\NEW\r\n"},
               {"C:\\FILES\r\n\x1A", "C:\\FILES\r\nC:\\NEW\r\n\x1A"}};
  for (const Case& c : cases) {
    f.Write(kConfig, c.before);
    std::filesystem::remove(f.Host("C:\\NEW"));
    ASSERT_TRUE(f.Show("M Text:C:\\NEW Enter Y")) << f.Dump();
    EXPECT_EQ(f.Read(kConfig), c.after);
    EXPECT_EQ(f.program().cfg.AreaCount, 2);
  }
}

TEST_F(MkDir, AFullAreaTableKeepsTheLineButNotTheArea) {
  std::vector<std::string> lines;
  // 238 areas fill the table; the appended line is still written, but the area is not loaded and a
  // notice says so.
  for (int i = 1; i <= 238; ++i) lines.push_back("C:\\A" + std::to_string(i));
  f.Config(lines);
  ASSERT_TRUE(f.Show("M Text:C:\\NEW Enter Y")) << f.Dump();
  EXPECT_EQ(f.Text(12, 21, 39), "║ There are more than 238 Directories ║");
  // The next start reports the excess first.
  ASSERT_TRUE(f.Show("x M Text:C:\\NEW2 Enter Y x"));
  EXPECT_EQ(f.program().cfg.AreaCount, 238);
  EXPECT_TRUE(f.Read(kConfig).ends_with("C:\\A238\r\nC:\\NEW\r\nC:\\NEW2\r\n"));
}

}  // namespace
}  // namespace sk::test
