/*
 * Tests ScanUnlisted on real temporary directories. It checks which entries count as unlisted,
 * that directory order is kept, that names equal but for case count once, that a large directory
 * costs one directory read, and that an unreadable directory throws DosError. Expected lists are
 * built from the directory as the host returns it, so the tests do not depend on any one host's
 * order.
 */
#include "core/unlisted.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/faulty_sys.h"
#include "tests/support/temp_tree.h"

namespace sk {
namespace {

using test::TempTree;

// The directory's names in the order the host gives them.
std::vector<std::string> HostOrder(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (const dirent* e = readdir(d)) {
    // Drops "." and "..", which the scan never reports, along with any other name starting with a
    // dot.
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  }
  closedir(d);
  return names;
}

std::vector<std::string> Names(const std::vector<UnlistedName>& found) {
  std::vector<std::string> out;
  for (const auto& u : found) out.push_back(u.host_name);
  return out;
}

TEST(ScanUnlisted, RegularFilesWithDosNamesNotInTheListInDirectoryOrder) {
  // Mixes a listed file, the two list files, a backup sharing FILES.BBS's base name, a
  // subdirectory, a name too long for 8.3, a link to a regular file, a dangling link and a link to
  // a directory. Only NEW.ZIP, lower.txt and LINK.ZIP count as unlisted.
  TempTree tree({{"A/LISTED.ZIP", "x"},
                 {"A/FILES.BBS", "LISTED.ZIP   [00] x\r\n"},
                 {"A/FILES.BAK", "old"},
                 {"A/PFILES.BBS", ""},
                 {"A/NEW.ZIP", "x"},
                 {"A/lower.txt", "x"},
                 {"A/SUBDIR/"},
                 {"A/TOO-LONG-NAME.ZIP", "x"},
                 {.path = "A/LINK.ZIP", .link_to = "NEW.ZIP"},
                 {.path = "A/GONE.ZIP", .link_to = "NOWHERE.ZIP"},
                 {.path = "A/DIRLINK", .link_to = "SUBDIR"}});
  RealSys sys;
  ListedNames listed("FILES.BBS", "PFILES.BBS");
  // The list bytes go to AddBytes directly rather than being read from A/FILES.BBS. The comment
  // line lists nothing.
  listed.AddBytes("LISTED.ZIP   [00] x\r\n comment\r\n");
  std::vector<std::string> want;
  for (const std::string& n : HostOrder(tree.Path("A"))) {
    if (n == "NEW.ZIP" || n == "lower.txt" || n == "LINK.ZIP") want.push_back(n);
  }
  auto found = ScanUnlisted(sys, tree.Path("A"), listed, 0);
  EXPECT_EQ(Names(found), want);
  for (const auto& u : found) {
    if (u.host_name == "lower.txt") {
      // A lower-case name on disk is reported upper-cased in `name`, while host_name keeps the
      // disk spelling.
      EXPECT_EQ(u.name, "LOWER.TXT");
    }
  }
  // The limit stops the pass at the first files in directory order.
  EXPECT_EQ(Names(ScanUnlisted(sys, tree.Path("A"), listed, 2)),
            std::vector<std::string>(want.begin(), want.begin() + 2));
}

TEST(ScanUnlisted, NamesEqualButForCaseCountOnce) {
  TempTree tree({{"A/B.ZIP", "x"}, {"A/b.zip", "x"}, {"A/C.ZIP", "x"}, {"A/c.Zip", "x"}});
  RealSys sys;
  ListedNames listed("FILES.BBS", "PFILES.BBS");
  std::vector<std::string> want;
  std::vector<std::string> seen;
  // For each upper-cased name, keeps the first spelling in host order, as the scan is expected to.
  for (const std::string& n : HostOrder(tree.Path("A"))) {
    std::string up = n;
    for (char& c : up) c = static_cast<char>(toupper(c));
    if (std::find(seen.begin(), seen.end(), up) != seen.end()) continue;
    seen.push_back(up);
    want.push_back(n);
  }
  EXPECT_EQ(Names(ScanUnlisted(sys, tree.Path("A"), listed, 0)), want);
}

// The directory tells regular files from the rest: a large area costs one reading of it.
TEST(ScanUnlisted, LooksAtNoFilesMetadata) {
  TempTree tree;
  for (int i = 0; i < 300; ++i) tree.Add({"A/F" + std::to_string(i) + ".ZIP", "x"});
  RealSys real;
  FaultySys sys(real);
  // The expected count of 1 below is the single directory read: no file's metadata is asked for,
  // even for 300 files.
  sys.CountOnly({SysOp::kStat, SysOp::kLstat, SysOp::kAccess, SysOp::kReadDir});
  ListedNames listed("FILES.BBS", "PFILES.BBS");
  EXPECT_EQ(ScanUnlisted(sys, tree.Path("A"), listed, 0).size(), 300u);
  EXPECT_EQ(sys.count(), 1);
}

TEST(ScanUnlisted, AnUnreadableDirectoryThrows) {
  TempTree tree;
  RealSys sys;
  ListedNames listed("FILES.BBS", "PFILES.BBS");
  // A path that does not exist cannot be read, so the scan throws DosError.
  EXPECT_THROW(ScanUnlisted(sys, tree.Path("MISSING"), listed, 0), DosError);
}

}  // namespace
}  // namespace sk
