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
      asked.emplace_back(field);
      auto it = files.find(std::string(field.substr(0, field.find(' '))));
      found.push_back(it == files.end() ? std::nullopt : std::optional<DosEntry>(it->second));
    }
    return found;
  }
  std::map<std::string, DosEntry> files;
  int lookups = 0;
  std::vector<std::string> asked;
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
                              std::ref(names), 800, false);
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
  ListReading r = ReadEntries(lines, std::ref(names), 800, false);
  EXPECT_EQ(r.over_limit, 801);
  EXPECT_TRUE(r.entries.empty());
  EXPECT_EQ(names.lookups, 0);
  lines.pop_back();
  EXPECT_EQ(ReadEntries(lines, std::ref(names), 800, false).entries.size(), 800u);
  // Without a directory nothing is looked up and the records stay clear.
  ListReading bare = ReadEntries({"A.ZIP", " c"}, nullptr, 800, false);
  EXPECT_EQ(bare.entries[0].Rec.DateText, "");
  EXPECT_EQ(bare.missing, 0);
}

// Lists as other programs write them: the name a DOS parser reads from the field is looked up,
// and with multiline other writers' continuation lines are comments kept byte for byte.
TEST(ReadEntries, OtherWritersListsLookUpTheNameAndKeepTheirContinuationLines) {
  const std::vector<std::string> lines = {
      "2all.zip  12/15/2010 06:34 PM  11258 Bytes",  // a date inside the field
      "ACTIONS .ASC [00] padded the old way",
      "lower.zip    [00] a description",
      "FOO.ZIP desc starts early",
      "         | continued (Maximus, MBSE)",
      " +continued",
      "+X",
      ">continued (htick)",
      "|",
      "gone.zip     [00] not there",
  };
  struct Want {
    const char* date;
    bool kept;  // the line exactly as read (else padded to 13)
  };
  const Want multi[] = {{" 5-07-93", true},   {" 5-07-93", true},   {" 5-07-93", true},
                        {" 5-07-93", true},   {kCommentText, true}, {kCommentText, true},
                        {kCommentText, true}, {kCommentText, true}, {kCommentText, true},
                        {kNoFileText, true}};
  const Want single[] = {{" 5-07-93", true},   {" 5-07-93", true},   {" 5-07-93", true},
                         {" 5-07-93", true},   {kCommentText, true}, {kCommentText, true},
                         {kNoFileText, false}, {kNoFileText, true},  {kNoFileText, false},
                         {kNoFileText, true}};
  for (bool multiline : {true, false}) {
    FakeNames names;
    for (const char* n : {"2all.zip", "ACTIONS.ASC", "lower.zip", "FOO.ZIP"})
      names.files[n] = File(n, 10, 1993, 5, 7);
    ListReading r = ReadEntries(lines, std::ref(names), 800, multiline);
    const Want* want = multiline ? multi : single;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(r.entries[i].Rec.DateText, want[i].date) << multiline << " " << lines[i];
      std::string padded = lines[i];
      if (padded.size() < 13) padded.resize(13, ' ');
      EXPECT_EQ(r.entries[i].Line, want[i].kept ? lines[i] : padded) << lines[i];
    }
    EXPECT_EQ(r.files, 4);
    EXPECT_EQ(r.missing, multiline ? 1 : 4);
    // Comment and continuation lines are asked for as nothing at all.
    EXPECT_EQ(names.asked[0], "2all.zip");
    EXPECT_EQ(names.asked[1], "ACTIONS.ASC");
    EXPECT_EQ(names.asked[4], "");
    EXPECT_EQ(names.asked[7], multiline ? "" : ">continued");
  }
}

}  // namespace
}  // namespace sk
