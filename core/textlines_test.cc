/*
 * Checks that SplitLines ends lines at CR LF, a lone CR and a lone LF, stops at Ctrl-Z and keeps
 * NUL bytes. Also checks that FindLineEnd returns the first CR or LF from a given position, or
 * npos.
 */
#include "core/textlines.h"

#include <gtest/gtest.h>

namespace sk {
namespace {

TEST(SplitLines, EveryLineEndAndTheEndOfText) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"A\n\nB\n", {"A", "", "B"}},
      {"A\r\nB\x1A"
       "C\r\n",
       {"A", "B"}},
      {"\x1A"
       "A",
       {}},
      {std::string("A\0B\r\n", 5), {std::string("A\0B", 3)}},
  };
  // PrintToString shows the failing text with its control bytes visible.
  for (const Case& c : cases)
    EXPECT_EQ(SplitLines(c.text), c.lines) << testing::PrintToString(c.text);
}

TEST(FindLineEnd, FirstCrOrLfFromAPlace) {
  EXPECT_EQ(FindLineEnd("ab\ncd\r", 0), 2u);
  EXPECT_EQ(FindLineEnd("ab\ncd\r", 3), 5u);
  EXPECT_EQ(FindLineEnd("ab\ncd\r", 6), std::string_view::npos);
  EXPECT_EQ(FindLineEnd("abc", 0), std::string_view::npos);
}

}  // namespace
}  // namespace sk
