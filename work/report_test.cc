// The list report without a printer: its lines head to rule, and the output files refused.
#include "work/report.h"

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/errors.h"
#include "tests/support/temp_tree.h"

namespace sk {
namespace {

TEST(ListReport, HeadEntriesAndRule) {
  ListStore s;
  s.CurrentDir = "C:\\FILES";
  Entry comment;
  comment.Line = " Uploads of the week";
  comment.Rec.DateText = kCommentText;
  Entry file;
  file.Line = "A.ZIP        [00] first";
  file.Rec.DateText = "12-31-05";
  file.Rec.Size = 1234;
  s.Entries = {comment, file};
  const std::vector<std::string> want = {"",
                                         "-[Files in C:\\FILES]-",
                                         "",
                                         " Uploads of the week",
                                         "A.ZIP           1234  12-31-05 [00] first",
                                         std::string(79, '-')};
  EXPECT_EQ(ListReport(s), want);
}

TEST(ReportPath, APlainNameBlanksTrimmedNeverTheLoadedList) {
  struct Case {
    const char* typed;
    const char* path;  // empty: refused with the code
    int code;
  };
  const Case cases[] = {
      {"  LIST.TXT ", "LIST.TXT", 0},
      {"C:\\OUT\\LIST.TXT", "C:\\OUT\\LIST.TXT", 0},
      {"*.TXT", "", 64},
      {"TOOLONGNAME.TXT", "", 64},
      {"FILES.BBS", "", 70},  // the loaded list, from its own directory
      {"C:\\FILES\\FILES.BBS", "", 70},
  };
  test::TempTree t({{"c/FILES/FILES.BBS", ""}, {"c/OUT/"}});
  RealSys sys;
  std::string error;
  // The start directory is c/FILES, so a bare "FILES.BBS" resolves to the loaded list.
  auto dos = Dos::Create(sys, {{'C', t.Path("c")}}, t.Path("c/FILES"), &error);
  ASSERT_TRUE(dos) << error;
  Session ses(*dos);
  // ReportPath indexes ListNames by the store's ListKind; entry 1 is set to the loaded list's
  // name.
  ses.cfg.ListNames[1] = "FILES.BBS";
  ListStore s;
  s.CurrentDir = "C:\\FILES";
  for (const Case& c : cases) {
    // A zero code expects the returned path; any other code expects a DosError with that code, and
    // no throw at all fails the case.
    if (c.code == 0) {
      EXPECT_EQ(ReportPath(ses, s, c.typed), c.path) << c.typed;
      continue;
    }
    try {
      ReportPath(ses, s, c.typed);
      ADD_FAILURE() << c.typed << " was taken";
    } catch (const DosError& e) {
      EXPECT_EQ(e.code, c.code) << c.typed;
    }
  }
}

}  // namespace
}  // namespace sk
