// The pure pieces of the upkeep commands: counters, sizes, JSON text, which entries a purge
// chooses, duplicate groups.
#include <gtest/gtest.h>

#include "core/allfiles.h"
#include "core/dupes.h"
#include "core/jsonline.h"
#include "core/purge.h"

namespace sk {
namespace {

// The cases fix where the count is read: only past the name field, so "[9].ZIP [04]" gives 4.
// Bracketed digits of any width count, even after other words. No bracket, letters inside it or a
// bare name all give 0, and the mark chooses the bracket pair.
TEST(DownloadCount, ReadsTheCounterWhereTheSortFindsIt) {
  struct Case {
    const char* line;
    char mark;
    int64_t count;
  } cases[] = {
      {"A.ZIP        [00] x", '[', 0},    {"A.ZIP        [07] x", '[', 7},
      {"A.ZIP        [123] x", '[', 123}, {"A.ZIP        no counter", '[', 0},
      {"[9].ZIP      [04] x", '[', 4},  // the name field is not looked at
      {"A.ZIP        x [12] y", '[', 12}, {"A.ZIP        {05} x", '{', 5},
      {"A.ZIP        [ab] x", '[', 0},    {"A.ZIP", '[', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DownloadCount(c.line, c.mark), c.count) << c.line;
}

TEST(AllFiles, SizesThousandsAndUtf8) {
  EXPECT_EQ(SizeColumn(12, 6), "    12");
  EXPECT_EQ(SizeColumn(9999999999, 10), "9999999999");
  // 10000000000 needs 11 places in a width of 10, so it is divided by 1024 once, giving exactly
  // 9765625, and is marked K.
  EXPECT_EQ(SizeColumn(10000000000, 10), "  9765625K");
  // 2^62 is still too wide after three divisions by 1024 (2^32 has ten digits plus the suffix), so
  // the fourth gives 2^22 = 4194304 with T.
  EXPECT_EQ(SizeColumn(int64_t{1} << 62, 10), "  4194304T");
  EXPECT_EQ(Thousands(0), "0");
  EXPECT_EQ(Thousands(1234567), "1,234,567");
  // Upper-half bytes become multi-byte UTF-8 sequences, while ASCII and the tab pass through
  // unchanged.
  EXPECT_EQ(Cp437TextToUtf8("a\x82\xB2\tz"), "a\xC3\xA9\xE2\x96\x93\tz");
}

TEST(JsonLine, EscapesAndConverts) {
  EXPECT_EQ(JsonLine().Str("p", "C:\\A \"q\"\x01\x82").Int("n", -3).Bool("b", true).Text(),
            "{\"p\":\"C:\\\\A \\\"q\\\"\\u0001\xC3\xA9\",\"n\":-3,\"b\":true}\n");
}

DosEntry File(const char* name, uint16_t date, int64_t size = 1) {
  DosEntry e;
  e.name = name;
  e.host_name = name;
  e.date = date;
  e.size = size;
  return e;
}

uint16_t Date(int y, int m, int d) {
  // Packs a DOS date: years since 1980 from bit 9, the month from bit 5 and the day in the low
  // bits. For example, Date(1990, 1, 1) is (10 << 9) | (1 << 5) | 1 = 5153.
  return static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | d);
}

TEST(ChoosePurge, OnlyPlainListedFilesAndEveryCondition) {
  const std::vector<std::string> lines = {" comment",
                                          "A.ZIP        [05] a",
                                          "   more of a",
                                          "GONE.ZIP     [00] gone",
                                          "*.ZIP        [00]",
                                          "B.ZIP        [00] b",
                                          "A.ZIP        [00] twice",
                                          "C.ZIP        [09] c"};
  // Runs parallel to lines. It holds nothing for the comment, the continuation line and the
  // missing GONE.ZIP, and an entry wherever a file was found, including for the wildcard and for
  // the second A.ZIP line.
  const std::vector<std::optional<DosEntry>> found = {std::nullopt,
                                                      File("A.ZIP", Date(1990, 1, 1)),
                                                      std::nullopt,
                                                      std::nullopt,
                                                      File("A.ZIP", Date(1990, 1, 1)),
                                                      File("B.ZIP", Date(2020, 6, 1)),
                                                      File("A.ZIP", Date(1990, 1, 1)),
                                                      File("C.ZIP", Date(2021, 1, 1))};
  const int64_t now = StampSeconds(Date(2021, 1, 11), 0);
  auto names = [&](const PurgeRules& r) {
    std::string s;
    for (const PurgeItem& it : ChoosePurge(lines, found, r, now, '[', true))
      s += it.file.name + "@" + std::to_string(it.block.first) + "+" +
           std::to_string(it.block.count) + " ";
    return s;
  };
  PurgeRules old;
  old.older_than_days = 30;
  // Each result gives the file, the index of its first line and its line count. A.ZIP spans its
  // continuation line, so it reads @1+2. The wildcard and the second A.ZIP line are never chosen,
  // and C.ZIP, ten days old, is not past 30 days.
  EXPECT_EQ(names(old), "A.ZIP@1+2 B.ZIP@5+1 ");
  PurgeRules keep;
  keep.keep_newest = 1;
  // C.ZIP is the newest, so keeping one spares it.
  EXPECT_EQ(names(keep), "A.ZIP@1+2 B.ZIP@5+1 ");
  keep.keep_newest = 0;
  EXPECT_EQ(names(keep), "A.ZIP@1+2 B.ZIP@5+1 C.ZIP@7+1 ");
  PurgeRules dl;
  dl.downloads_below = 6;
  EXPECT_EQ(names(dl), "A.ZIP@1+2 B.ZIP@5+1 ");
  dl.older_than_days = 5;
  dl.keep_newest = 1;
  dl.downloads_below = 1;
  // With several rules set, an entry must meet all of them. A.ZIP has 5 downloads, which is not
  // below 1, and C.ZIP is the newest, so only B.ZIP is left.
  EXPECT_EQ(names(dl), "B.ZIP@5+1 ");
}

TEST(Dupes, NamesAcrossAreasAndContentsBySizeFirst) {
  std::vector<AreaFile> files = {
      {1, "A.ZIP", "C:\\1\\A.ZIP", "", 5}, {2, "A.ZIP", "C:\\2\\A.ZIP", "", 5},
      {1, "B.ZIP", "C:\\1\\B.ZIP", "", 5}, {2, "C.ZIP", "C:\\2\\C.ZIP", "", 7},
      {3, "D.ZIP", "C:\\3\\D.ZIP", "", 0}, {3, "E.ZIP", "C:\\3\\E.ZIP", "", 0}};
  std::vector<DupeGroup> names = NameDupes(files, 0);
  ASSERT_EQ(names.size(), 1u);
  // Only A.ZIP appears in two areas; group members are indexes into files.
  EXPECT_EQ(names[0].files, (std::vector<size_t>{0, 1}));
  EXPECT_TRUE(NameDupes(files, 6).empty());
  std::vector<std::string> hashed;
  std::vector<DupeGroup> same = ContentDupes(files, 0, [&](const AreaFile& f) {
    hashed.push_back(f.path);
    return std::optional<std::string>(f.name == "B.ZIP" ? "x" : "y");
  });
  // Only files sharing a size are read; empty files never count.
  EXPECT_EQ(hashed.size(), 3u);
  ASSERT_EQ(same.size(), 1u);
  // B.ZIP shares the size but hashes differently, so only the two A.ZIP copies form a group.
  EXPECT_EQ(same[0].files, (std::vector<size_t>{0, 1}));
}

}  // namespace
}  // namespace sk
