// The locate search of one area's list without a screen: found, absent, or held by another
// program.
#include "work/locate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/dos.h"
#include "tests/support/temp_tree.h"

namespace sk {
namespace {

TEST(SearchAreaList, FoundAbsentOrLocked) {
  struct Case {
    const char* list;  // host name of the list, or null for none
    bool lock;         // another open file description holds the list's lock
    AreaSearch::Outcome outcome;
    int line;
  };
  const Case cases[] = {
      {"FILES.BBS", false, AreaSearch::kSearched, 3},
      {"files.bbs", false, AreaSearch::kSearched, 3},  // found by its DOS name
      {nullptr, false, AreaSearch::kAbsent, 0},
      {"FILES.BBS", true, AreaSearch::kLocked, 0},
  };
  for (const Case& c : cases) {
    test::TempTree t({{"c/A/"}});
    if (c.list)
      t.Add({std::string("c/A/") + c.list, "ONE.ZIP  [00] one\r\n\r\nTWO.ZIP  [00] Needle\r\n"});
    RealSys sys;
    std::string error;
    auto dos = Dos::Create(sys, {{'C', t.Path("c")}}, t.Path("c/A"), &error);
    ASSERT_TRUE(dos) << error;
    Session ses(*dos);
    ses.cfg.ListNames[1] = "FILES.BBS";
    int fd = -1;
    if (c.lock) {
      fd = open(t.Path(std::string("c/A/") + c.list).c_str(), O_RDWR);
      struct flock fl = {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    }
    AreaSearch r = SearchAreaList(ses, "C:\\A", "NEEDLE");
    if (fd >= 0) close(fd);
    EXPECT_EQ(r.outcome, c.outcome) << (c.list ? c.list : "none") << c.lock;
    EXPECT_EQ(r.match.line, c.line) << (c.list ? c.list : "none");
    if (c.line) {
      EXPECT_EQ(r.match.text, "TWO.ZIP  [00] Needle");
    }
  }
}

}  // namespace
}  // namespace sk
