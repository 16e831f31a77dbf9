// Lists as the programs around a Linux board write them: names in small letters with a date in
// the name field, names padded up to the dot, continuation lines marked with >, + or |, names
// in mixed case. Each goes through check, add-unlisted, the O search, the sorts and delete.
#include <gtest/gtest.h>

#include <sstream>

#include "batch/batch.h"
#include "platform/sys.h"
#include "tests/support/batch_runner.h"
#include "tests/support/fixture.h"

namespace sk::test {
namespace {

struct Dialect {
  const char* name;
  const char* dir;                 // the area, on drive C:
  std::vector<std::string> files;  // as they stand on disk
  std::vector<std::string> list;
  size_t entries, files_found;  // what check counts
  size_t first_block;           // lines of the first file's block
  const char* first_file;       // its file on disk
};

// Every list names every file of its area; no line is missing and no file unlisted.
const Dialect kDialects[] = {
    {"Archive",
     "C:\\ARCHIVE",
     {"2all.zip", "acd233.zip", "xset538.zip"},
     {"acd233.zip  01/02/2011 10:00 AM  500 Bytes", "                 Another tool",
      "2all.zip  12/15/2010 06:34 PM  11258 Bytes", "                 All the tools in one",
      "                 archive, for every DOS", "xset538.zip 03/04/2012 11:00 AM  42 Bytes"},
     6,
     3,
     2,
     "acd233.zip"},
    {"OldBoard",
     "C:\\OLDBBS",
     {"ACTIONS.ASC", "README.TXT", "Z.ZIP"},
     {"ACTIONS .ASC [00] Actions of the board", "README  .TXT [03] Read me first",
      "Z       .ZIP [01] Last"},
     3,
     3,
     1,
     "ACTIONS.ASC"},
    {"Htick",
     "C:\\HTICK",
     {"NODELIST.Z42", "tool.zip"},
     {"tool.zip     [00] A tool", ">v1.2", "NODELIST.Z42 [00] The nodelist of the week",
      ">Compressed with zip", ">Posted by the hub"},
     5,
     2,
     2,
     "tool.zip"},
    {"Maximus",
     "C:\\MAX",
     {"BOX.ZIP", "GAME.ZIP"},
     {"GAME.ZIP     [00] A game", " +for two players", "  +with sound",
      "BOX.ZIP      [02] Box drawing", "             | in CP437", "             |"},
     6,
     2,
     3,
     "GAME.ZIP"},
    {"MixedCase",
     "C:\\MIXED",
     {"Readme.Txt", "UPPER.ZIP", "lower.zip"},
     {"README.TXT   [00] Mixed case on disk", "upper.zip    [00] Small letters in the list",
      "LoWeR.ZiP    [00] Mixed in both"},
     3,
     3,
     1,
     "Readme.Txt"},
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

class Dialects : public testing::TestWithParam<Dialect>, protected BatchRunner {
 protected:
  void SetUp() override {
    const Dialect& d = GetParam();
    f.Config({"ORPHANCOMMENT: New upload", d.dir});
    for (const std::string& name : d.files) f.Write(std::string(d.dir) + "\\" + name, "data");
    f.List(List(), d.list);
  }
  std::string List() const { return std::string(GetParam().dir) + "\\FILES.BBS"; }
  int Batch(const char* command) { return Command({command}); }
};

TEST_P(Dialects, CheckFindsEveryFileListedAndNothingMissing) {
  const Dialect& d = GetParam();
  EXPECT_EQ(Batch("check"), 0) << out.str();
  EXPECT_EQ(out.str(), std::string(d.dir) + "  entries " + std::to_string(d.entries) + "  files " +
                           std::to_string(d.files_found) + "  missing 0  unlisted 0\n");
  EXPECT_EQ(err.str(), "");
}

TEST_P(Dialects, AddUnlistedAddsOnlyTheFileReallyUnlisted) {
  const Dialect& d = GetParam();
  f.Write(std::string(d.dir) + "\\new.zip", "n");
  EXPECT_EQ(Batch("add-unlisted"), 0);
  EXPECT_EQ(out.str(), "NEW.ZIP      [00] New upload\n");
  EXPECT_EQ(f.Read(List()), Joined(d.list) + "NEW.ZIP      [00] New upload\r\n");
  // A second run finds nothing more: no line is doubled.
  EXPECT_EQ(Batch("add-unlisted"), 0);
  EXPECT_EQ(out.str(), "");
}

TEST_P(Dialects, TheAreaMenuSearchOffersOnlyTheFileReallyUnlisted) {
  const Dialect& d = GetParam();
  f.Write(std::string(d.dir) + "\\new.zip", "n", Stamp{1994, 3, 9});
  ASSERT_TRUE(f.Show("O")) << f.Dump();
  EXPECT_EQ(f.Text(25, 3, 26), "  1 Unlisted File(s) found") << f.Dump();
  ASSERT_TRUE(f.Show("O Y N")) << f.Dump();
  EXPECT_EQ(f.Read(List()), Joined(d.list) + "NEW.ZIP      [00] \r\n");
}

TEST_P(Dialects, TheBrowserShowsNoFileMissing) {
  const Dialect& d = GetParam();
  ASSERT_TRUE(f.Show("Enter")) << f.Dump();
  const auto& s = f.program().store;
  EXPECT_EQ(s.MissingCount, 0);
  ASSERT_EQ(s.RecordCount(), static_cast<int>(d.list.size()));
  int files = 0;
  for (int i = 1; i <= s.RecordCount(); ++i) {
    EXPECT_FALSE(s.At(i).Rec.IsMissing()) << s.At(i).Line;
    files += s.At(i).Rec.IsFile();
  }
  EXPECT_EQ(files, static_cast<int>(d.files_found));
  // Every line stays as it was written.
  ASSERT_TRUE(f.Show("Enter Esc")) << f.Dump();
  EXPECT_EQ(f.Read(List()), Joined(d.list));
}

// Each sort keeps each file's continuation lines under it, whatever marks them.
TEST_P(Dialects, EachSortKeepsTheBlocksWhole) {
  const Dialect& d = GetParam();
  for (const char* keys : {"S", "A-S", "C-S"}) {
    f.List(List(), d.list);
    ASSERT_TRUE(f.Show(std::string("Enter ") + keys + " Y Esc")) << f.Dump();
    const std::string sorted = f.Read(List());
    EXPECT_EQ(sorted.size(), Joined(d.list).size()) << keys;
    // Each continuation line is still right after the line it followed.
    for (size_t i = 0; i + 1 < d.list.size(); ++i) {
      const std::string& next = d.list[i + 1];
      if (next[0] != ' ' && next[0] != '>' && next[0] != '+' && next[0] != '|') continue;
      EXPECT_NE(sorted.find(d.list[i] + "\r\n" + next + "\r\n"), std::string::npos)
          << keys << ": " << next << "\n"
          << sorted;
    }
  }
}

// Deleting the first file takes its whole block, marked lines included.
TEST_P(Dialects, DeleteTakesTheWholeBlock) {
  const Dialect& d = GetParam();
  const size_t block = d.first_block;
  ASSERT_TRUE(f.Show("Enter D Y Esc")) << f.Dump();
  EXPECT_EQ(f.Read(List()), Joined(std::vector<std::string>(
                                d.list.begin() + static_cast<long>(block), d.list.end())));
  // The first file went, the others stayed.
  EXPECT_FALSE(f.Exists(std::string(d.dir) + "\\" + d.first_file));
  size_t left = 0;
  for (const std::string& name : d.files) left += f.Exists(std::string(d.dir) + "\\" + name);
  EXPECT_EQ(left, d.files.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Writers, Dialects, testing::ValuesIn(kDialects),
                         [](const testing::TestParamInfo<Dialect>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace sk::test
