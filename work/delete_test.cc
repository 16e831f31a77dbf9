// Deleting tagged entries without a screen: each failure is that entry's, its lines stay, and a
// stop leaves the entries after it alone.
#include "work/delete.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "platform/dos.h"
#include "tests/support/temp_tree.h"
#include "work/area.h"

namespace sk {
namespace {

// Builds a list line: the name padded to 13 columns, then a counter and the name again as the
// description, e.g. "A.ZIP", 8 blanks, "[00] A.ZIP".
std::string Line(const std::string& name) {
  return name + std::string(13 - name.size(), ' ') + "[00] " + name;
}

class StopAfter : public EntryProgress {
 public:
  explicit StopAfter(int n) : left_(n) {}
  void Entry(std::string_view name) override { names.emplace_back(name); }
  // GoOn returns false on its n-th call, so with 1 the run stops after the first tagged entry.
  bool GoOn() override { return --left_ > 0; }
  std::vector<std::string> names;

 private:
  int left_;
};

TEST(DeleteEntries, FilesOrLinesEachFailureItsOwnAndAStopEndsTheRun) {
  struct Case {
    bool files;
    int stop_after;  // entries looked at before the progress says stop
    std::vector<std::string> left_on_disk, lines_left;
    int failed;
  };
  // Entries 1 to 3 (A, RO, GONE) are tagged and B is not. Deleting files fails with code 70 on
  // read-only RO, which keeps its line; GONE has no file, but its line still goes; a stop after A
  // leaves RO and GONE alone.
  const std::vector<Case> cases = {
      {true, 99, {"B.ZIP", "FILES.BBS", "RO.ZIP"}, {"RO.ZIP", "B.ZIP"}, 1},
      {false, 99, {"A.ZIP", "B.ZIP", "FILES.BBS", "RO.ZIP"}, {"B.ZIP"}, 0},
      {true, 1, {"B.ZIP", "FILES.BBS", "RO.ZIP"}, {"RO.ZIP", "GONE.ZIP", "B.ZIP"}, 0},
  };
  for (const Case& c : cases) {
    test::TempTree t({{"c/A/A.ZIP", "1"},
                      {.path = "c/A/RO.ZIP", .contents = "2", .read_only = true},
                      {"c/A/B.ZIP", "3"},
                      {"c/A/FILES.BBS", Line("A.ZIP") + "\r\n" + Line("RO.ZIP") + "\r\n" +
                                            Line("GONE.ZIP") + "\r\n" + Line("B.ZIP") + "\r\n"}});
    RealSys sys;
    std::string error;
    auto dos = Dos::Create(sys, {{'C', t.Path("c")}}, t.Path("c"), &error);
    Session ses(*dos);
    ListStore s;
    ASSERT_EQ(LoadArea(ses, s, "C:\\A", 1), LoadOutcome::kOk);
    for (int u = 1; u <= 3; ++u) s.At(u).Rec.Tagged = true;
    // Tagged is set directly on the records, so the count is set here to match.
    s.TaggedCount = 3;
    StopAfter progress(c.stop_after);
    DeleteResult r = DeleteEntries(ses, s, c.files, progress, 4);
    ASSERT_EQ(static_cast<int>(r.failed.size()), c.failed) << c.files;
    if (c.failed) {
      EXPECT_EQ(r.failed[0].entry, 2);
      EXPECT_EQ(r.failed[0].code, 70);
      EXPECT_EQ(r.failed[0].line, Line("RO.ZIP"));
    }
    EXPECT_EQ(r.stopped, c.stop_after == 1);
    // Entry 4 is B.ZIP, the one kept in view. Every removed line lies above it, so removed_before
    // is 4 minus the lines left, e.g. 2 in the first case.
    EXPECT_EQ(r.removed_before, 4 - static_cast<int>(c.lines_left.size()));
    // The delete only marks lines; compacting and saving write the file that is checked below.
    CompactEntries(s);
    SaveArea(s, false);
    std::string want;
    for (const std::string& name : c.lines_left) want += Line(name) + "\r\n";
    EXPECT_EQ(t.Read("c/A/FILES.BBS"), want) << c.files << " " << c.stop_after;
    EXPECT_EQ(t.Names("c/A"), c.left_on_disk) << c.files << " " << c.stop_after;
    EXPECT_EQ(s.TaggedCount, 3 - (4 - static_cast<int>(c.lines_left.size())));
  }
}

}  // namespace
}  // namespace sk
