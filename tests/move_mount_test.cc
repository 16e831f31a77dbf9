// A move between two areas of one drive letter whose directories lie on different host file
// systems (a mount point inside the drive, or a link to one).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "tests/support/fixture.h"

namespace sk::test {
namespace {

namespace fs = std::filesystem;

std::string Line(const std::string& name) {
  return name + std::string(13 - name.size(), ' ') + "[00] a file";
}

// Renames between directories fail as the kernel fails them across file systems.
class TwoFileSystems : public FaultySys {
 public:
  using FaultySys::FaultySys;
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    if (fs::path(from).parent_path() != fs::path(to).parent_path()) {
      errno = EXDEV;
      return -1;
    }
    return FaultySys::RenameNoReplace(from, to);
  }
};

TEST(MoveAcrossMounts, SameDriveLetterOtherFileSystemCopiesVerifiedAndDeletesTheSource) {
  Fixture f;
  f.Config({"C:\\FILES", "C:\\MOUNTED"});
  f.Mkdir("C:\\MOUNTED");
  f.Write("C:\\FILES\\F1.ZIP", std::string(70000, 'q'));
  f.Write("C:\\FILES\\F2.ZIP", "two");
  f.List("C:\\FILES\\FILES.BBS", {Line("F1.ZIP"), Line("F2.ZIP")});
  TwoFileSystems split(f.faults());
  f.UseSys(&split);
  // Tag both, move them to area 2, then leave the list and the program.
  ASSERT_EQ(f.Run("Enter T M Y Down Enter Esc Esc"), 0) << f.Dump();
  f.UseSys(nullptr);
  EXPECT_EQ(f.Read("C:\\MOUNTED\\F1.ZIP"), std::string(70000, 'q'));
  EXPECT_EQ(f.Read("C:\\MOUNTED\\F2.ZIP"), "two");
  EXPECT_EQ(f.Read("C:\\MOUNTED\\FILES.BBS"), Line("F1.ZIP") + "\r\n" + Line("F2.ZIP") + "\r\n");
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(f.Host("C:\\FILES")))
    left.insert(e.path().filename());
  EXPECT_EQ(left, std::set<std::string>{}) << "sources and the emptied list are gone";
  std::set<std::string> target;
  for (const auto& e : fs::directory_iterator(f.Host("C:\\MOUNTED")))
    target.insert(e.path().filename());
  EXPECT_EQ(target, (std::set<std::string>{"F1.ZIP", "F2.ZIP", "FILES.BBS"})) << "no copy left";
}

}  // namespace
}  // namespace sk::test
