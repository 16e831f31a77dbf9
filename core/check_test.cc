// An area's check: the entries looked up as the browser looks them up, the unlisted files as the
// search finds them, the files no list can hold, from one reading of the directory.
#include "core/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/faulty_sys.h"
#include "tests/support/temp_tree.h"

namespace sk {
namespace {

using test::TempTree;

TEST(CheckArea, EntriesUnlistedAndUnlistableFromOneReading) {
  TempTree tree({{"A/2all.zip", "x"},
                 {"A/ACTIONS.ASC", "x"},
                 {"A/Foo.Zip", "x"},
                 {"A/new.zip", "x"},
                 {"A/NEW.ZIP", "x"},  // the same name in other letters: reported once
                 {"A/files.bak", "x"},
                 {"A/Long name.txt", "x"},
                 {"A/.hidden", "x"},
                 {"A/DIR.ZIP/"},
                 {"A/link.zip", "", -1, false, "ACTIONS.ASC"},
                 {"A/dangle.zip", "", -1, false, "nowhere"}});
  const std::string list =
      " Header comment\r\n"
      "2all.zip  12/15/2010 06:34 PM  11258 Bytes\r\n"
      "                 continued\r\n"
      ">htick continued\r\n"
      "ACTIONS .ASC [00] padded\r\n"
      "FOO.ZIP      [00] listed in capitals\r\n"
      "DIR.ZIP      [00] a directory is no file\r\n"
      "GONE.ZIP     [00] not there\r\n"
      "L*.ZIP       [00] a wildcard\r\n"
      "=============\r\n";
  RealSys real;
  FaultySys sys(real);
  sys.CountOnly({SysOp::kStat, SysOp::kLstat, SysOp::kAccess, SysOp::kReadDir});
  AreaCheck c = CheckArea(sys, tree.Path("A"), list, "FILES.BBS", "PFILES.BBS", true);
  EXPECT_EQ(c.entries, 10u);
  EXPECT_EQ(c.files, 4u);  // 2all.zip, ACTIONS.ASC, Foo.Zip, link.zip through L*.ZIP
  EXPECT_EQ(c.missing, (std::vector<std::string>{"DIR.ZIP", "GONE.ZIP", "============"}));
  // A wildcard finds a file for its line but lists none, as in the search.
  std::sort(c.unlisted.begin(), c.unlisted.end());
  EXPECT_EQ(c.unlisted, (std::vector<std::string>{"LINK.ZIP", "NEW.ZIP"}));
  EXPECT_EQ(c.not_83, std::vector<std::string>{"Long name.txt"});
  // The directory read once; only the two links looked at, the rest typed by the directory.
  EXPECT_EQ(sys.count(), 3);

  // Without multiline the marked line names a file that is not there.
  c = CheckArea(sys, tree.Path("A"), list, "FILES.BBS", "PFILES.BBS", false);
  EXPECT_EQ(c.missing.size(), 4u);
  EXPECT_EQ(c.missing[0], ">htick");
  // A directory that cannot be read is an error, not an empty area.
  EXPECT_THROW(CheckArea(sys, tree.Path("MISSING"), list, "FILES.BBS", "PFILES.BBS", true),
               DosError);
}

}  // namespace
}  // namespace sk
