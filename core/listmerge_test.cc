// Merging a list another program rewrote with the operator's own changes, case by case.
#include "core/listmerge.h"

#include <gtest/gtest.h>

namespace sk {
namespace {

// One merge scenario: the three input texts, whether continuation lines travel with their entry,
// and the exact bytes expected back. `name` labels a failure.
struct MergeCase {
  const char* name;
  bool multiline;
  std::string base, ours, theirs, merged;
};

// In the first case NEW.ZIP followed B.ZIP in theirs. Ours moved B.ZIP last, so NEW.ZIP lands
// after it, at the end. In the duplicate case, base has two " -" lines, ours three, and theirs
// drops one. Two remain: one occurrence is removed, not every equal line. In the padded case,
// ours' blank-padded "A.ZIP" and theirs' bare "A.ZIP" count as one line, so ours' form survives
// while B.ZIP, which they removed, goes.
const MergeCase kCases[] = {
    {"their added line follows its predecessor in a list we sorted", false,
     "B.ZIP  b\r\nA.ZIP  a\r\n", "A.ZIP  a\r\nB.ZIP  b\r\n",
     "B.ZIP  b\r\nNEW.ZIP  n\r\nA.ZIP  a\r\n", "A.ZIP  a\r\nB.ZIP  b\r\nNEW.ZIP  n\r\n"},
    {"a line added first goes first", false, "A.ZIP  a\r\n", "A.ZIP  a\r\n",
     "NEW.ZIP  n\r\nA.ZIP  a\r\n", "NEW.ZIP  n\r\nA.ZIP  a\r\n"},
    {"predecessor deleted by us: at the end", false, "A.ZIP  a\r\nB.ZIP  b\r\n", "B.ZIP  b\r\n",
     "A.ZIP  a\r\nNEW.ZIP  n\r\nB.ZIP  b\r\n", "B.ZIP  b\r\nNEW.ZIP  n\r\n"},
    {"added lines keep their order", false, "A.ZIP  a\r\n", "A.ZIP  a\r\nMINE.ZIP  m\r\n",
     "A.ZIP  a\r\nN1.ZIP  1\r\nN2.ZIP  2\r\n",
     "A.ZIP  a\r\nN1.ZIP  1\r\nN2.ZIP  2\r\nMINE.ZIP  m\r\n"},
    {"a line they removed goes", false, "A.ZIP  a\r\nB.ZIP  b\r\n", "B.ZIP  b\r\nA.ZIP  a\r\n",
     "A.ZIP  a\r\n", "A.ZIP  a\r\n"},
    {"a line they removed but we edited stays", false, "A.ZIP  a\r\nB.ZIP  b\r\n",
     "A.ZIP  a\r\nB.ZIP  edited\r\n", "A.ZIP  a\r\n", "A.ZIP  a\r\nB.ZIP  edited\r\n"},
    {"equal lines count as often as they occur", false, " -\r\nA.ZIP  a\r\n -\r\n",
     " -\r\nA.ZIP  a\r\n -\r\n -\r\n", " -\r\nA.ZIP  a\r\n", " -\r\nA.ZIP  a\r\n -\r\n"},
    {"an added duplicate is added once more", false, " -\r\n", " -\r\n", " -\r\n -\r\n",
     " -\r\n -\r\n"},
    {"both removed the same line", false, "A.ZIP  a\r\nB.ZIP  b\r\n", "A.ZIP  a\r\n",
     "A.ZIP  a\r\n", "A.ZIP  a\r\n"},
    {"a padded short line is the line on disk", false, "A.ZIP\r\nB.ZIP  b\r\n",
     "B.ZIP  b\r\nA.ZIP        \r\n", "A.ZIP\r\n", "A.ZIP        \r\n"},
    {"their line ends and Ctrl-Z do not matter", false, "A.ZIP  a\r\n", "A.ZIP  a\r\n",
     "A.ZIP  a\nNEW.ZIP  n\n\x1A", "A.ZIP  a\r\nNEW.ZIP  n\r\n"},
    {"our line ending, theirs for an empty list", false, "A.ZIP  a\n", "", "A.ZIP  a\nN.ZIP  n\n",
     "N.ZIP  n\n"},
    {"a description block moves whole with MULTILINE", true, "A.ZIP  a\r\n  more a\r\nB.ZIP  b\r\n",
     "B.ZIP  b\r\nA.ZIP  a\r\n  more a\r\n",
     "A.ZIP  a\r\n  more a\r\nNEW.ZIP  n\r\n  more n\r\nB.ZIP  b\r\n",
     "B.ZIP  b\r\nA.ZIP  a\r\n  more a\r\nNEW.ZIP  n\r\n  more n\r\n"},
    {"a block they removed goes whole with MULTILINE", true,
     "A.ZIP  a\r\n  more a\r\nB.ZIP  b\r\n  more b\r\n",
     "B.ZIP  b\r\n  more b\r\nA.ZIP  a\r\n  more a\r\n", "B.ZIP  b\r\n  more b\r\n",
     "B.ZIP  b\r\n  more b\r\n"},
    {"a block whose continuation we edited stays", true, "A.ZIP  a\r\n  more a\r\nB.ZIP  b\r\n",
     "A.ZIP  a\r\n  edited\r\nB.ZIP  b\r\n", "B.ZIP  b\r\n",
     "A.ZIP  a\r\n  edited\r\nB.ZIP  b\r\n"},
    {"without MULTILINE continuation lines are lines", false,
     "A.ZIP  a\r\n  more a\r\nB.ZIP  b\r\n", "A.ZIP  a\r\n  more a\r\nB.ZIP  b\r\n",
     "  more a\r\nB.ZIP  b\r\n", "  more a\r\nB.ZIP  b\r\n"},
};

// EXPECT_EQ keeps going after a mismatch and tags it with the case's name, so one run reports
// every failing case.
TEST(MergeLists, EachSideKeepsItsChanges) {
  for (const MergeCase& c : kCases) {
    EXPECT_EQ(MergeLists(c.base, c.ours, c.theirs, c.multiline), c.merged) << c.name;
  }
}

}  // namespace
}  // namespace sk
