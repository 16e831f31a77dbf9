// List lines to entries with no console and no program: a fake directory answers lookups.
#include "core/listentries.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace sk {
namespace {

// A directory that answers each name field from a map.
struct FakeNames {
  std::vector<std::optional<DosEntry>> operator()(const std::vector<std::string_view>& fields) {
    std::vector<std::optional<DosEntry>> found;
    for (std::string_view field : fields) {
      ++lookups;
      auto it = files.find(std::string(field.substr(0, field.find(' '))));
      found.push_back(it == files.end() ? std::nullopt : std::optional<DosEntry>(it->second));
    }
    return found;
  }
  std::map<std::string, DosEntry> files;
  int lookups = 0;
};

DosEntry File(const char* name, int64_t size, int year, int month, int day) {
  DosEntry e;
  e.name = e.host_name = name;
  e.size = size;
  e.date = static_cast<uint16_t>((year - 1980) * 512 + month * 32 + day);
  return e;
}

TEST(ReadEntries, ClassifiesEachLineAndTotalsWhatWasFound) {
  FakeNames names;
  names.files["A.ZIP"] = File("A.ZIP", 1000, 1993, 5, 7);
  names.files["B.ZIP"] = File("B.ZIP", 24, 2005, 12, 31);
  ListReading r = ReadEntries({"A.ZIP  [00] first", " a comment", "", "\tTabbed", "GONE.ZIP",
                               "B.ZIP        [03] second", "X"},
                              std::ref(names), 800);
  ASSERT_EQ(r.entries.size(), 7u);
  struct Want {
    const char* line;
    const char* date;
    int64_t size;
    int32_t key;
  } want[] = {
      {"A.ZIP  [00] first", " 5-07-93", 1000, 930507},
      {" a comment", kCommentText, 0, 0},  // a leading blank keeps the line as read
      {"             ", kCommentText, 0, 0},
      {"\tTabbed      ", kCommentText, 0, 0},
      {"GONE.ZIP     ", kNoFileText, 0, 0},
      {"B.ZIP        [03] second", "12-31-05", 24, 51231},
      {"X            ", kNoFileText, 0, 0},
  };
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(r.entries[i].Line, want[i].line) << i;
    EXPECT_EQ(r.entries[i].Rec.DateText, want[i].date) << i;
    EXPECT_EQ(r.entries[i].Rec.Size, want[i].size) << i;
    EXPECT_EQ(r.entries[i].Rec.DateKey, want[i].key) << i;
  }
  EXPECT_EQ(r.files, 2);
  EXPECT_EQ(r.missing, 2);
  EXPECT_EQ(r.total_bytes, 1024);
  EXPECT_EQ(r.over_limit, 0);
}

TEST(ReadEntries, TheLimitRefusesTheWholeListWithoutLookingAnythingUp) {
  FakeNames names;
  std::vector<std::string> lines(801, "A.ZIP");
  ListReading r = ReadEntries(lines, std::ref(names), 800);
  EXPECT_EQ(r.over_limit, 801);
  EXPECT_TRUE(r.entries.empty());
  EXPECT_EQ(names.lookups, 0);
  lines.pop_back();
  EXPECT_EQ(ReadEntries(lines, std::ref(names), 800).entries.size(), 800u);
  // Without a directory nothing is looked up and the records stay clear.
  ListReading bare = ReadEntries({"A.ZIP", " c"}, nullptr, 800);
  EXPECT_EQ(bare.entries[0].Rec.DateText, "");
  EXPECT_EQ(bare.missing, 0);
}

}  // namespace
}  // namespace sk
