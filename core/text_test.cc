// Names as DOS reads and compares them, and text made safe to print.
#include "core/text.h"

#include <gtest/gtest.h>

#include <vector>

namespace sk {
namespace {

TEST(ListedName, TheFieldAsADosNameParserReadsIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"FOO.ZIP      [00] x", "FOO.ZIP"},
      {"FOO.ZIP", "FOO.ZIP"},
      {"2all.zip  12/15/2010 06:34 PM  11258 Bytes", "2all.zip"},
      {"ACTIONS .ASC [00] padded the old way", "ACTIONS.ASC"},
      {"A       .B   [00]", "A.B"},
      {"README   TXT", "README"},         // blanks not followed by a dot end the name
      {"ABCDEFGH.ZIPX", "ABCDEFGH.ZIP"},  // only the 12 columns of the field
      {"ABCDEFGH    .ZIP", "ABCDEFGH"},   // the dot beyond the field is not the name's
      {" FOO.ZIP comment", ""},
      {"", ""},
      {"*.*          [00] wildcard", "*.*"},
      {"=====================", "============"},
  };
  for (const auto& [line, name] : cases) EXPECT_EQ(ListedName(line), name) << line;
}

TEST(SameName, LettersInEitherCase) {
  EXPECT_TRUE(SameName("2all.zip", "2ALL.ZIP"));
  EXPECT_TRUE(SameName("", ""));
  EXPECT_FALSE(SameName("FOO.ZIP", "FOO.ZI"));
  // Only ASCII letters fold: '[' and '{' are not the same as the letters beside them.
  EXPECT_FALSE(SameName("A[", "A{"));
  EXPECT_FALSE(SameName("\x80", "\xA0"));
}

TEST(CompareByName, NamesFoldedTheRestAsBytes) {
  auto less = [](const char* a, const char* b) { return CompareByName(a, b) < 0; };
  EXPECT_TRUE(less("acd233.zip   [00] x", "XSET538.ZIP  [00] y"));
  EXPECT_TRUE(less("XSET538.ZIP  [00] y", "ZZZ.ZIP"));
  // Equal names fall to the bytes after them, descriptions in their own case.
  EXPECT_TRUE(less("foo.zip      [00] B", "FOO.ZIP      [00] a"));
  EXPECT_EQ(CompareByName("foo.zip", "FOO.ZIP"), 0);
  EXPECT_TRUE(less("FOO", "FOO.ZIP"));  // a prefix first
  // A line of capitals (and comment lines, which name nothing) compares as raw bytes: a list of
  // upper-case names sorts exactly as before.
  const std::vector<const char*> upper = {"FOO.ZIP      [00] desc",
                                          "FOO.ZIP      [00] Desc",
                                          " comment in small letters",
                                          " Comment",
                                          "ACTIONS .ASC [00]",
                                          "A_B.ZIP      x",
                                          "AB.ZIP       y",
                                          "\tTabbed",
                                          "[5]NAME.ZIP  z",
                                          "",
                                          "ZZ",
                                          "ACTIONS.ASC  [01]"};
  for (const char* a : upper) {
    for (const char* b : upper) {
      int raw = std::string_view(a).compare(b);
      EXPECT_EQ(CompareByName(a, b) < 0, raw < 0) << a << " / " << b;
      EXPECT_EQ(CompareByName(a, b) == 0, raw == 0) << a << " / " << b;
    }
  }
}

TEST(Escaped, ControlBytesShownNeverSent) {
  EXPECT_EQ(Escaped("C:\\FILES\\A.ZIP"), "C:\\FILES\\A.ZIP");
  EXPECT_EQ(Escaped("\x1b[31mred\x1b]2;title\x07"), "\\x1b[31mred\\x1b]2;title\\x07");
  EXPECT_EQ(Escaped(std::string_view("a\0b\x7f\t", 5)), "a\\x00b\\x7f\\x09");
  EXPECT_EQ(Escaped("\xC9\xCD\xBB"), "\xC9\xCD\xBB");  // CP437 box drawing stays
}

}  // namespace
}  // namespace sk
