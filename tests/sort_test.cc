// Sorting the loaded list: the three keys, the exact exchange sequence, tags, the boxes.
#include "tools/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <tuple>

#include "tests/support/fixture.h"

namespace sk::test {
namespace {

const char* kList = "C:\\FILES\\FILES.BBS";

// The exchange sequence of the sort, transcribed plainly: returns, for each final position, the
// original position of the entry that ends there.
template <class Key, class Greater>
std::vector<size_t> ReferenceOrder(std::vector<Key> keys, Greater greater) {
  int n = static_cast<int>(keys.size());
  std::vector<size_t> origin(keys.size());
  std::iota(origin.begin(), origin.end(), 0);
  int gap = n / 2;
  while (gap > 0) {
    int limit = n - gap;
    int last_swap = 0;
    do {
      last_swap = 0;
      for (int index = 1; index <= limit; ++index) {
        size_t a = static_cast<size_t>(index - 1), b = static_cast<size_t>(index - 1 + gap);
        if (greater(keys[a], keys[b])) {
          std::swap(keys[a], keys[b]);
          std::swap(origin[a], origin[b]);
          last_swap = index;
        }
      }
      limit = last_swap - gap;
    } while (last_swap != 0);
    gap = gap / 2;
  }
  return origin;
}

bool BytesGreater(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x > y;
  }
  return a.size() > b.size();
}

// The name order's key: the line with the letters of its file name as capitals. The name is
// what a DOS parser reads from the 12-column field: up to the first blank, or on past blanks
// that pad it up to a dot. Comment lines (a leading blank) have none.
std::string NameKeyOf(std::string line) {
  auto fold = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      line[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
  };
  const size_t field = std::min<size_t>(12, line.size());
  size_t stem = line.find(' ');
  if (stem == std::string::npos || stem > field) stem = field;
  fold(0, stem);
  size_t dot = line.find_first_not_of(' ', stem);
  if (stem > 0 && dot < field && line[dot] == '.') {
    size_t end = line.find(' ', dot);
    fold(dot, std::min(end, field));
  }
  return line;
}

// The lines of each block, as the rule states it: an entry line (first byte 33 or more) with
// the lines right after it that begin with a blank or a tab and hold more than blanks. Without
// multiline every line is a block.
std::vector<std::vector<size_t>> BlocksOf(const std::vector<Entry>& es, bool multiline) {
  std::vector<std::vector<size_t>> blocks;
  for (size_t i = 0; i < es.size(); ++i) {
    const std::string& line = es[i].Line;
    bool continues = multiline && !blocks.empty() &&
                     static_cast<unsigned char>(es[blocks.back()[0]].Line[0]) >= 33 &&
                     (line[0] == ' ' || line[0] == '\t') &&
                     line.find_first_not_of(' ') != std::string::npos;
    if (continues) {
      blocks.back().push_back(i);
    } else {
      blocks.push_back({i});
    }
  }
  return blocks;
}

std::string DownloadsKeyOf(const std::string& line, char mark) {
  for (size_t i = 12; i < line.size(); ++i) {
    if (line[i] == mark) return line.substr(i + 1, 3);
  }
  return line.substr(0, 3);
}

class Sort : public testing::Test {
 protected:
  void SetUp() override {
    // Every line on its own, as before blocks: the list holds lines that would continue others.
    f.Config({"MULTILINE: NO", "C:\\FILES"});
    auto file = [&](const char* name, Stamp when) {
      f.Write(std::string("C:\\FILES\\") + name, "data", when);
    };
    file("ZETA.ZIP", {1994, 7, 4});
    file("ALPHA.ZIP", {1993, 5, 7});
    file("BETA.ZIP", {1994, 7, 4});
    file("MID.ZIP", {2003, 5, 7});
    file("ABC.ZIP", {1994, 7, 4});
    file("SHORT.ZIP", {1993, 5, 7});
    file("EDGE.ZIP", {1994, 7, 4});
    file("OLD.ZIP", {1980, 1, 1});
    f.List(
        kList,
        {"ZETA.ZIP     [05] zeta", " comment one", "ALPHA.ZIP    [12] alpha",
         "beta.zip     [05] the same file in small letters", "GONE.ZIP     [00] listed but missing",
         "BETA.ZIP     [123] a three-digit counter", "", "MID.ZIP      [99] from 2003",
         "ABC.ZIP      no mark at all", "=====================", "SHORT.ZIP    [7",
         "\tTabbed comment", "EDGE.ZIP     [", "[5]NAME.ZIP  [07] mark before column 13 too",
         " comment two [01]", "OLD.ZIP      [05] old", "ZETA.ZIP     [05] zeta listed twice"});
  }

  // Opens the area, dismisses the missing-file notice, tags entries 1 and 3, then more keys.
  std::vector<Entry> EntriesAfter(const std::string& keys) {
    EXPECT_TRUE(f.Show("Enter x Space Down Space " + keys)) << f.Dump();
    return f.program().store.Entries;
  }

  Fixture f;
};

struct OrderCase {
  const char* keys;
  SortOrder order;
  const char* note;
};

class SortOrders : public Sort, public testing::WithParamInterface<std::tuple<OrderCase, bool>> {};

TEST_P(SortOrders, EndInTheOrderOfTheExchangeSequence) {
  const auto& [c, multiline] = GetParam();
  if (multiline) f.Config({"C:\\FILES"});
  std::vector<Entry> before = EntriesAfter("");
  ASSERT_EQ(before.size(), 17u);
  int tagged = f.program().store.TaggedCount;
  int64_t tagged_bytes = f.program().store.TaggedBytes;
  ASSERT_EQ(tagged, 2);

  // The exchange sequence runs over blocks keyed by their first line.
  std::vector<std::vector<size_t>> blocks = BlocksOf(before, multiline);
  ASSERT_EQ(blocks.size(), multiline ? 14u : 17u);
  std::vector<size_t> order, stable(blocks.size());
  std::iota(stable.begin(), stable.end(), 0);
  if (c.order == SortOrder::kDate) {
    std::vector<int32_t> keys;
    for (const auto& b : blocks) keys.push_back(before[b[0]].Rec.DateKey);
    order = ReferenceOrder(keys, [](int32_t a, int32_t b) { return a > b; });
    std::stable_sort(stable.begin(), stable.end(),
                     [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  } else {
    std::vector<std::string> keys;
    for (const auto& b : blocks) {
      const std::string& line = before[b[0]].Line;
      keys.push_back(c.order == SortOrder::kName ? NameKeyOf(line) : DownloadsKeyOf(line, '['));
    }
    order = ReferenceOrder(keys, BytesGreater);
    std::stable_sort(stable.begin(), stable.end(),
                     [&](size_t a, size_t b) { return BytesGreater(keys[b], keys[a]); });
  }
  // Equal keys make the exchange order differ from a stable sort: the list shows the difference.
  if (c.order != SortOrder::kName) {
    EXPECT_NE(order, stable);
  }
  std::vector<size_t> want;
  for (size_t b : order) want.insert(want.end(), blocks[b].begin(), blocks[b].end());

  std::vector<Entry> after = EntriesAfter(std::string(c.keys) + " Y");
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    const Entry& from = before[want[i]];
    EXPECT_EQ(after[i].Line, from.Line) << "position " << i + 1;
    EXPECT_EQ(after[i].Rec.DateText, from.Rec.DateText) << i + 1;
    EXPECT_EQ(after[i].Rec.Size, from.Rec.Size) << i + 1;
    EXPECT_EQ(after[i].Rec.DateKey, from.Rec.DateKey) << i + 1;
    EXPECT_EQ(after[i].Rec.Tagged, from.Rec.Tagged) << i + 1;
  }
  const auto& s = f.program().store;
  EXPECT_TRUE(s.ListModified);
  EXPECT_EQ(s.TaggedCount, tagged);
  EXPECT_EQ(s.TaggedBytes, tagged_bytes);
  // The view stays; the row shows whatever sorted there.
  EXPECT_EQ(f.program().view.CursorRow, 4);
  EXPECT_EQ(f.Text(4, 33, 16), c.note);
  EXPECT_EQ(f.Color(4, 33), std::make_pair(15, 3));
}

std::string OrderName(const testing::TestParamInfo<std::tuple<OrderCase, bool>>& info) {
  std::string blocks = std::get<1>(info.param) ? "Blocks" : "Lines";
  switch (std::get<0>(info.param).order) {
    case SortOrder::kName:
      return "Name" + blocks;
    case SortOrder::kDate:
      return "Date" + blocks;
    case SortOrder::kDownloads:
      break;
  }
  return "Downloads" + blocks;
}

INSTANTIATE_TEST_SUITE_P(
    SortKeys, SortOrders,
    testing::Combine(testing::Values(OrderCase{"S", SortOrder::kName, "[Sorted By Name]"},
                                     OrderCase{"A-S", SortOrder::kDate, "[Sorted By Date]"},
                                     OrderCase{"C-S", SortOrder::kDownloads, "[Sorted By DL's]"}),
                     testing::Bool()),
    OrderName);

TEST_F(Sort, KeysPlaceTheEdgeLinesAsStated) {
  auto lines = [](const std::vector<Entry>& es) {
    std::vector<std::string> out;
    for (const auto& e : es) out.push_back(e.Line);
    return out;
  };
  std::vector<std::string> by_name = lines(EntriesAfter("S Y"));
  // Control characters and blanks first; a name in small letters beside its capitals.
  EXPECT_EQ(by_name.front(), "\tTabbed comment");
  EXPECT_EQ(by_name.back(), "[5]NAME.ZIP  [07] mark before column 13 too");
  auto at = [&](const std::string& l) {
    return std::find(by_name.begin(), by_name.end(), l) - by_name.begin();
  };
  // Equal names go by the bytes after them: "[05]" before "[123]".
  EXPECT_EQ(at("BETA.ZIP     [123] a three-digit counter"),
            at("beta.zip     [05] the same file in small letters") + 1);
  EXPECT_LT(at("ALPHA.ZIP    [12] alpha"), at("beta.zip     [05] the same file in small letters"));

  std::vector<Entry> by_date = EntriesAfter("A-S Y");
  // Comments and missing files (key 0) gather at the top, then 2003 before 1980 and the 1990s.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(by_date[static_cast<size_t>(i)].Rec.DateKey, 0) << i;
  EXPECT_EQ(by_date[7].Line, "MID.ZIP      [99] from 2003");
  EXPECT_EQ(by_date[8].Line, "OLD.ZIP      [05] old");

  std::vector<std::string> by_dl = lines(EntriesAfter("C-S Y"));
  auto pos = [&](const std::string& l) {
    return std::find(by_dl.begin(), by_dl.end(), l) - by_dl.begin();
  };
  // The empty key first; "123" before "12]" before "7" (text, not numbers); "ABC" after digits.
  EXPECT_EQ(by_dl.front(), "EDGE.ZIP     [");
  EXPECT_LT(pos("BETA.ZIP     [123] a three-digit counter"), pos("ALPHA.ZIP    [12] alpha"));
  EXPECT_LT(pos("ALPHA.ZIP    [12] alpha"), pos("SHORT.ZIP    [7"));
  EXPECT_LT(pos("MID.ZIP      [99] from 2003"), pos("ABC.ZIP      no mark at all"));
  // A mark in the name field does not count: the key is "07]".
  EXPECT_LT(pos("ZETA.ZIP     [05] zeta"), pos("[5]NAME.ZIP  [07] mark before column 13 too"));
  EXPECT_LT(pos("[5]NAME.ZIP  [07] mark before column 13 too"), pos("ALPHA.ZIP    [12] alpha"));
}

TEST_F(Sort, DownloadMarkFromTheConfiguration) {
  f.Config({"DLCHARACTER: {", "C:\\FILES"});
  f.List(kList, {"ZETA.ZIP     {09} [01]", "ALPHA.ZIP    {10} [00]", "BETA.ZIP     {02} [99]"});
  ASSERT_TRUE(f.Show("Enter C-S Y"));
  const auto& s = f.program().store;
  EXPECT_EQ(s.At(1).Line, "BETA.ZIP     {02} [99]");
  EXPECT_EQ(s.At(2).Line, "ZETA.ZIP     {09} [01]");
  EXPECT_EQ(s.At(3).Line, "ALPHA.ZIP    {10} [00]");
}

TEST_F(Sort, TheBoxAsksAndDecliningChangesNothing) {
  ASSERT_TRUE(f.Show("Enter x S"));
  EXPECT_EQ(f.Text(12, 25, 32), " ╔════════════════════════════╗ ");
  EXPECT_EQ(f.Text(13, 25, 32), " ║  Sort By Name?      [Y/n]  ║ ");
  EXPECT_EQ(f.Text(14, 25, 32), " ╚════════════════════════════╝ ");
  EXPECT_EQ(f.Color(13, 30), std::make_pair(15, 2));
  EXPECT_EQ(f.Color(15, 30), std::make_pair(0, 0));  // shadow
  EXPECT_EQ(f.Color(13, 58), std::make_pair(0, 0));
  ASSERT_TRUE(f.Show("Enter x A-S"));
  EXPECT_EQ(f.Text(13, 25, 32), " ║  Sort By Date?      [Y/n]  ║ ");
  ASSERT_TRUE(f.Show("Enter x C-S"));
  EXPECT_EQ(f.Text(13, 25, 32), " ║  Sort By Downloads? [Y/n]  ║ ");

  std::vector<Entry> before = EntriesAfter("");
  for (const char* no : {"S n", "S N", "A-S Esc", "C-S Space"}) {
    std::vector<Entry> after = EntriesAfter(no);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].Line, before[i].Line) << no;
    EXPECT_FALSE(f.program().store.ListModified) << no;
    EXPECT_EQ(f.Text(4, 33, 16), "════════════════") << no;
  }
  // Enter and small y go on.
  EXPECT_EQ(EntriesAfter("S Enter").front().Line, "\tTabbed comment");
  EXPECT_EQ(EntriesAfter("S y").front().Line, "\tTabbed comment");
}

TEST_F(Sort, OneEntryStillMarksTheListAndTheSortedListIsSaved) {
  f.List(kList, {"ZETA.ZIP     [05] zeta"});
  ASSERT_TRUE(f.Show("Enter A-S Y", {"/M"}));
  EXPECT_TRUE(f.program().store.ListModified);
  EXPECT_EQ(f.Text(4, 33, 16), "[Sorted By Date]");
  EXPECT_EQ(f.Color(4, 33), std::make_pair(15, 0));

  f.List(kList, {"ZETA.ZIP     [05] zeta", "ALPHA.ZIP    [12] alpha", " a comment"});
  ASSERT_TRUE(f.Show("Enter S Y Esc"));
  EXPECT_EQ(f.Read(kList), " a comment\r\nALPHA.ZIP    [12] alpha\r\nZETA.ZIP     [05] zeta\r\n");
}

}  // namespace
}  // namespace sk::test
