// Long lists: MAXRECORDS: sets the line limit of loading, insert, locate and the memory check,
// and every count on screen shows its value whole at 9,999.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace sk::test {
namespace {

const char* kList = "C:\\FILES\\FILES.BBS";

struct KeyCase {
  std::vector<std::string> lines;
  int max_records;
  bool multiline;
};

TEST(LongListSettings, MaxRecordsAndMultilineFromTheConfiguration) {
  const KeyCase cases[] = {
      {{}, 800, true},
      {{"MAXRECORDS: 9999", "MULTILINE: NO"}, 9999, false},
      {{"maxrecords: 2500", "multiline: no"}, 2500, false},
      {{"MAXRECORDS: 12000", "MULTILINE: YES"}, 9999, true},
      // Never below the default: a list that loads without the key still loads with it.
      {{"MAXRECORDS: 100"}, 800, true},
      {{"MAXRECORDS: lots"}, 800, true},
  };
  for (const KeyCase& c : cases) {
    Fixture f;
    std::vector<std::string> cnf = c.lines;
    cnf.push_back("C:\\FILES");
    f.Config(cnf);
    ASSERT_TRUE(f.Show(""));
    const std::string what = c.lines.empty() ? "no keys" : c.lines[0];
    EXPECT_EQ(f.program().cfg.MaxRecords, c.max_records) << what;
    EXPECT_EQ(f.program().cfg.MultiLine, c.multiline) << what;
  }
}

// Lines of exactly `width` characters naming F0001.ZIP .. Fnnnn.ZIP in a shuffled order; the
// last line holds the word "wanted".
std::vector<std::string> ShuffledLines(int n, size_t width) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.ZIP", i % 10000);
    std::string line = std::string(name) + "    [00] file number " + std::to_string(i) + " ";
    line.resize(width, '.');
    lines.push_back(line);
  }
  std::shuffle(lines.begin(), lines.end(), std::mt19937(12));
  lines.back().replace(30, 6, "wanted");
  return lines;
}

TEST(LongLists, NineThousandNineHundredNinetyNineLinesLoadBrowseSortLocateAndSave) {
  Fixture f;
  f.Config({"MAXRECORDS: 9999", "C:\\FILES"});
  // Lines of RECORDLEN characters: the text storage scales with the limit.
  std::vector<std::string> lines = ShuffledLines(9999, 256);
  f.List(kList, lines);

  // Every line names a missing file: the notice counts them all.
  ASSERT_TRUE(f.Show("Enter")) << f.Dump();
  EXPECT_EQ(f.Text(11, 23, 37), " ║ There are 9999 file(s) listed in║ ");

  ASSERT_TRUE(f.Show("Enter x C-End I")) << f.Dump();
  const auto& p = f.program();
  EXPECT_EQ(p.store.RecordCount(), 9999);
  EXPECT_EQ(f.Text(2, 31, 12), "Total  9999/");
  EXPECT_EQ(f.Text(4, 71, 10), "══[9999]═╝");
  EXPECT_EQ(p.view.FirstShown, 9979);
  // The list is full: insert only sounds the tone.
  EXPECT_EQ(f.console().bells(), 1);
  EXPECT_FALSE(p.store.ListModified);

  // Locate from the area menu opens the list on the match, the last line.
  ASSERT_TRUE(f.Show("L Text:wanted Enter x")) << f.Dump();
  EXPECT_EQ(f.program().view.FirstShown, 9979);
  EXPECT_EQ(f.program().view.CursorRow, 20);
  EXPECT_EQ(f.Text(4, 73, 6), "[9999]");

  // Sorted by name and saved: every line once, in order.
  EXPECT_EQ(f.Run("Enter x S Y Esc Esc"), 0);
  std::vector<std::string> sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  std::string want;
  for (const auto& l : sorted) want += l + "\r\n";
  EXPECT_EQ(f.Read(kList), want);
}

TEST(LongLists, OneLineMoreIsRefusedAndLocateSaysWhy) {
  Fixture f;
  f.Config({"MAXRECORDS: 9999", "C:\\FILES"});
  f.List(kList, ShuffledLines(10000, 40));
  ASSERT_TRUE(f.Show("Enter")) << f.Dump();
  EXPECT_EQ(f.Text(4, 52, 24), "10000 Records Retrieved ");
  EXPECT_EQ(f.Text(12, 22, 38), " ║ is too large to read into memory ║ ");
  EXPECT_TRUE(f.program().store.LoadAborted);

  ASSERT_TRUE(f.Show("L Text:wanted Enter")) << f.Dump();
  EXPECT_EQ(f.Text(4, 52, 24), "  More Than 9999 files  ");
  EXPECT_FALSE(f.program().loc.LocateFound);
}

TEST(LongLists, TheMemoryReportShowsTheScaledTextStorageWhole) {
  Fixture f;
  f.Config({"MAXRECORDS: 9999", "C:\\FILES"});
  ASSERT_TRUE(f.Show("A-C"));
  // 9,999 lines of 256 characters with CR LF, the 2,000-byte margin and a full clipboard.
  EXPECT_EQ(f.Text(12, 14, 54), "  Space Available for String Storage (Near)...2581998 ");

  Fixture g;
  g.Config({"C:\\FILES"});
  ASSERT_TRUE(g.Show("A-C"));
  EXPECT_EQ(g.Text(12, 14, 54), "  Space Available for String Storage (Near)... 960000 ");
}

}  // namespace
}  // namespace sk::test
