// The unlisted-file append with the description an uploaded archive carries.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/diz.h"
#include "tests/support/archives.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_tree.h"

namespace sk::test {
namespace {

const char* kList = "C:\\FILES\\FILES.BBS";
// Eighteen blanks are the width of a 12-character name, a blank, "[00]" and a blank, so
// continuation lines begin where the description begins.
const std::string kIndent(18, ' ');

class DizAppend : public testing::Test {
 protected:
  void SetUp() override {
    // OLD.ZIP is already listed, so each search finds only the three archives written below.
    f.List(kList, {"OLD.ZIP      [03] listed before"});
    f.Write("C:\\FILES\\OLD.ZIP", "o");
    // The box-drawing and accented bytes are CP437 and reach the list as they are.
    f.Write(
        "C:\\FILES\\TOOL.ZIP",
        Archive({{"TOOL.EXE", "MZ"},
                 {"file_id.diz", "\r\n\xC9\xCD\xBB Cool Tool 1.0  \r\nCaf\x82 edition\r\n\r\n"}}));
    // An archive with no description file takes the default text.
    f.Write("C:\\FILES\\PLAIN.ZIP", Archive({{"README.TXT", "no description here"}}));
    // A cut-short archive whose description cannot be read also takes the default text.
    f.Write("C:\\FILES\\BROKEN.ZIP", "PK\x03\x04 cut short");
  }
  // The appended text, block by block in the program's directory order.
  std::string Appended(const std::string& tool, const std::string& other) {
    std::string text;
    // Follows the program's own directory order, so the expected blocks line up with what was
    // appended.
    for (const auto& e : f.program().dos.ListDir("C:\\FILES")) {
      if (e.name == "OLD.ZIP" || e.name == "FILES.BBS") continue;
      // Assumes names of at most 12 characters: PLAIN.ZIP, with 9, gets three blanks before " [00]
      // ".
      std::string name = e.name + std::string(12 - e.name.size(), ' ') + " [00] ";
      text += name + (e.name == "TOOL.ZIP" ? tool : other) + "\r\n";
    }
    return text;
  }
  Fixture f;
};

TEST_F(DizAppend, TheArchivesOwnDescriptionElseTheDefault) {
  f.Config({"ORPHANCOMMENT: Uploaded file", "C:\\FILES"});
  // O searches for unlisted files, the first Y adds them, and the second Y takes archive
  // descriptions; answering N leaves every text empty.
  ASSERT_TRUE(f.Show("O Y Y")) << f.Dump();
  // The leading empty line, the trailing blanks and the final empty lines of the description are
  // dropped, and the second line is indented by 18.
  const std::string tool = "\xC9\xCD\xBB Cool Tool 1.0\r\n" + kIndent + "Caf\x82 edition";
  EXPECT_EQ(f.Read(kList), "OLD.ZIP      [03] listed before\r\n" + Appended(tool, "Uploaded file"));

  // The continuation lines list no file: a new search finds nothing more.
  ASSERT_TRUE(f.Show("O")) << f.Dump();
  // The continuation line is not taken for a file, so the search finds nothing more.
  EXPECT_EQ(f.Text(25, 3, 44), "No Unlisted File(s) found in this Directory.");
}

TEST_F(DizAppend, NoDescriptionWantedOrDizSwitchedOff) {
  struct Case {
    std::vector<std::string> config;
    const char* keys;
    std::string tool, other;
  };
  const Case cases[] = {
      {{"ORPHANCOMMENT: Uploaded file", "C:\\FILES"}, "O Y N", "", ""},
      {{"ORPHANCOMMENT: Uploaded file", "USEDIZ: NO", "C:\\FILES"},
       "O Y Y",
       "Uploaded file",
       "Uploaded file"},
      {{"usediz: no", "C:\\FILES"}, "O Y Y", "", ""},
      {{"USEDIZ: YES", "C:\\FILES"},
       "O Y Y",
       "\xC9\xCD\xBB Cool Tool 1.0\r\n" + kIndent + "Caf\x82 edition",
       ""},
  };
  for (const Case& c : cases) {
    f.Config(c.config);
    // Each case restores the list, since the case before appended to it.
    f.List(kList, {"OLD.ZIP      [03] listed before"});
    ASSERT_TRUE(f.Show(c.keys)) << c.keys << "\n" << f.Dump();
    EXPECT_EQ(f.Read(kList), "OLD.ZIP      [03] listed before\r\n" + Appended(c.tool, c.other))
        << c.config[0] << " / " << c.keys;
  }
}

TEST_F(DizAppend, LinesFitRecordLen) {
  f.Write("C:\\FILES\\TOOL.ZIP",
          Archive({{"FILE_ID.DIZ", std::string(100, 'a') + "\r\n" + std::string(100, 'b')}}));
  f.Config({"RECORDLEN: 80", "C:\\FILES"});
  ASSERT_TRUE(f.Show("O Y Y")) << f.Dump();
  // 80 - 18 = 62, so each description line keeps 62 characters after its name or its indent.
  const std::string tool = std::string(62, 'a') + "\r\n" + kIndent + std::string(62, 'b');
  EXPECT_EQ(f.Read(kList), "OLD.ZIP      [03] listed before\r\n" + Appended(tool, ""));
}

// The demo's DOORS area shows the feature: its uploads must really carry their texts.
TEST(DemoTree, ItsDoorUploadsCarryTheirDescriptions) {
  TempTree tree;
  const std::string made = tree.Path("made");
  const std::string command =
      "bash '" SK_SOURCE_DIR "/scripts/make-demo.sh' '" + made + "' >/dev/null 2>&1";
  // Builds the demo tree with its script and stops if the script fails.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string doors = made + "/C/BBS/FILES/DOORS/";
  std::vector<std::string> bre = ArchiveDescription(doors + "BRE097.ZIP", 256);
  // The second of the four description lines is indented like a continuation line.
  ASSERT_EQ(bre.size(), 4u);
  EXPECT_EQ(bre[1], kIndent + "\xBA  Barren Realms Elite  \xBA");
  EXPECT_EQ(
      ArchiveDescription(doors + "TW2002.TGZ", 256),
      (std::vector<std::string>{"TradeWars 2002 v3.13",
                                kIndent + "Space trading door, registered to Sorrelwick BBS"}));
  // An archive with no description gives an empty vector.
  EXPECT_EQ(ArchiveDescription(doors + "USURP.ZIP", 256), std::vector<std::string>{});
}

}  // namespace
}  // namespace sk::test
