// Moving files with a fault walked through every host call.
#include "platform/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "platform/dos.h"
#include "platform/faulty_sys.h"
#include "tests/support/temp_tree.h"

namespace sk {
namespace {

using test::TempTree;

// Each of these is injected in turn; the DosError must carry the code ErrnoToCode gives for it.
constexpr int kErrs[] = {ENOSPC, EIO, EROFS, EACCES};

// Drive C maps to the tree root and D to its "D" directory, so moving from C to D crosses drives;
// the error text is not used.
std::unique_ptr<Dos> MakeDos(Sys& sys, const TempTree& tree) {
  std::string err;
  return Dos::Create(sys, {{'C', tree.root()}, {'D', tree.Path("D")}}, tree.root(), &err);
}

constexpr int64_t kMtime = 1000000000;

// The source has a fixed modification time so the test can check that the move keeps it.
std::unique_ptr<TempTree> MoveTree(const std::string& data) {
  return std::make_unique<TempTree>(std::initializer_list<test::TreeNode>{
      {.path = "UP/BIG.ZIP", .contents = data, .mtime = kMtime}, {"D/FILES/FILES.BBS", "list"}});
}

TEST(SafeMove, SourceKeptAndNoHalfCopyWhateverFails) {
  std::string data(200000, '\0');
  // 200000 bytes of i*7 need four 65536-byte reads (the last is 3392 bytes), so a block that goes
  // missing or out of place changes the contents.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  RealSys real;
  for (int err : kErrs) {
    int n = 1;
    // The fault moves to host call 1, 2, 3 and so on, on a fresh tree each time, until a run ends
    // without it firing.
    for (;; ++n) {
      SCOPED_TRACE("errno " + std::to_string(err) + ", call " + std::to_string(n));
      auto tree = MoveTree(data);
      FaultySys fs(real);
      auto dos = MakeDos(fs, *tree);
      fs.FailAt(n, err);
      bool moved = true;
      try {
        dos->MoveAcrossDrives("C:\\UP\\big.zip", "D:\\FILES\\BIG.ZIP");
      } catch (const DosError& e) {
        EXPECT_EQ(e.code, ErrnoToCode(err)) << SysOpName(fs.fired_op());
        moved = false;
      }
      // A fault after the move, such as the source directory's swallowed sync, still counts as a
      // move.
      if (moved) {
        EXPECT_FALSE(tree->Exists("UP/BIG.ZIP"));
        EXPECT_EQ(tree->Read("D/FILES/BIG.ZIP"), data);
        struct stat st;
        ASSERT_EQ(stat(tree->Path("D/FILES/BIG.ZIP").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, kMtime);
      } else {
        // On failure only FILES.BBS may remain in the target, with no copy and no hidden
        // temporary.
        EXPECT_EQ(tree->Read("UP/BIG.ZIP"), data);
        EXPECT_EQ(tree->Names("D/FILES"), std::vector<std::string>{"FILES.BBS"});
      }
      if (!fs.fired()) break;
    }
    // More than ten runs shows the faults really walked through the move.
    EXPECT_GT(n, 10);
  }
}

TEST(SafeMove, ShortWritesAndDirectoryTarget) {
  RealSys real;
  auto tree = MoveTree("some bytes of a zip");
  FaultySys fs(real);
  fs.LimitWrites(3);
  MakeDos(fs, *tree)->MoveAcrossDrives("C:\\UP\\BIG.ZIP", "D:\\files");
  EXPECT_EQ(tree->Read("D/FILES/BIG.ZIP"), "some bytes of a zip");
  EXPECT_FALSE(tree->Exists("UP/BIG.ZIP"));
}

TEST(SafeMove, NeverReplacesAnyLetterCase) {
  RealSys real;
  auto tree = MoveTree("new");
  // The existing name differs only in letter case, yet the move must refuse with 58 and change
  // neither file.
  tree->Add({"D/FILES/big.zip", "old"});
  auto dos = MakeDos(real, *tree);
  try {
    dos->MoveAcrossDrives("C:\\UP\\BIG.ZIP", "D:\\FILES\\BIG.ZIP");
    ADD_FAILURE() << "replaced a file";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code, 58);
  }
  EXPECT_EQ(tree->Read("D/FILES/big.zip"), "old");
  EXPECT_EQ(tree->Read("UP/BIG.ZIP"), "new");
  EXPECT_EQ(tree->Names("D/FILES"), (std::vector<std::string>{"FILES.BBS", "big.zip"}));
}

}  // namespace
}  // namespace sk
