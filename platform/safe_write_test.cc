// Rewriting lists and moving files with a fault walked through every host call.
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

constexpr const char* kLoaded = "A.ZIP  one\r\n";
constexpr const char* kOurs = "A.ZIP  one, edited\r\nB.ZIP  two\r\n";
constexpr int kErrs[] = {ENOSPC, EIO, EROFS, EACCES};

enum class Shape { kPlain, kHardLink, kSymlink, kMissing };

struct Scenario {
  const char* name;
  Shape shape;
  std::string on_disk;             // the list when the save starts
  std::string saved;               // the list after a save that succeeded
  std::optional<std::string> bak;  // FILES.BAK after a save that succeeded
};

const std::string kUpload = "C.ZIP  uploaded meanwhile\r\n";
const Scenario kScenarios[] = {
    {"unchanged", Shape::kPlain, kLoaded, kOurs, std::nullopt},
    {"appended by another program", Shape::kPlain, kLoaded + kUpload, kOurs + kUpload,
     std::nullopt},
    {"changed by another program", Shape::kPlain, "X.ZIP  theirs\r\n", kOurs, "X.ZIP  theirs\r\n"},
    {"hard link", Shape::kHardLink, kLoaded + kUpload, kOurs + kUpload, kLoaded + kUpload},
    {"symbolic link", Shape::kSymlink, kLoaded, kOurs, kLoaded},
    {"gone from disk", Shape::kMissing, "", kOurs, std::nullopt},
};

// The list is C:\AREA\FILES.BBS (mode 0640); a hard link is AREA/OTHER.BBS, a symbolic link
// points at REAL/LIST.TXT.
std::unique_ptr<TempTree> MakeTree(const Scenario& s) {
  auto tree = std::make_unique<TempTree>(std::initializer_list<test::TreeNode>{{"AREA/"}});
  if (s.shape == Shape::kSymlink) {
    tree->Add({"REAL/LIST.TXT", s.on_disk});
    tree->Add({.path = "AREA/FILES.BBS", .link_to = "../REAL/LIST.TXT"});
  } else if (s.shape != Shape::kMissing) {
    tree->Add({"AREA/FILES.BBS", s.on_disk});
    chmod(tree->Path("AREA/FILES.BBS").c_str(), 0640);
  }
  if (s.shape == Shape::kHardLink) tree->HardLink("AREA/FILES.BBS", "AREA/OTHER.BBS");
  return tree;
}

std::unique_ptr<Dos> MakeDos(Sys& sys, const TempTree& tree) {
  std::string err;
  return Dos::Create(sys, {{'C', tree.root()}, {'D', tree.Path("D")}}, tree.root(), &err);
}

// What must hold after every save, whether it failed or not.
void CheckWhole(const Scenario& s, const TempTree& tree, bool saved) {
  std::optional<std::string> list = tree.Read("AREA/FILES.BBS");
  std::optional<std::string> old;
  if (s.shape != Shape::kMissing) old = s.on_disk;
  EXPECT_TRUE(list == old || list == s.saved) << (list ? *list : "(none)");
  if (saved) {
    EXPECT_EQ(list, s.saved);
  }
  for (const std::string& n : tree.Names("AREA")) EXPECT_NE(n, "FILES.$$$");
  std::optional<std::string> bak = tree.Read("AREA/FILES.BAK");
  if (bak || saved) {
    EXPECT_EQ(bak, s.bak);
  }
  struct stat st;
  if (s.shape == Shape::kHardLink) {
    EXPECT_EQ(tree.Read("AREA/OTHER.BBS"), list);
    ASSERT_EQ(stat(tree.Path("AREA/FILES.BBS").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
  }
  if (s.shape == Shape::kSymlink) {
    ASSERT_EQ(lstat(tree.Path("AREA/FILES.BBS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  if (s.shape == Shape::kPlain && list == s.saved) {
    ASSERT_EQ(stat(tree.Path("AREA/FILES.BBS").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
}

TEST(SafeWrite, ListStaysWholeWhateverFails) {
  RealSys real;
  for (const Scenario& s : kScenarios) {
    for (int err : kErrs) {
      int n = 1;
      for (;; ++n) {
        SCOPED_TRACE(std::string(s.name) + ", errno " + std::to_string(err) + ", call " +
                     std::to_string(n));
        auto tree = MakeTree(s);
        FaultySys fs(real);
        auto dos = MakeDos(fs, *tree);
        fs.FailAt(n, err);
        int code = 0;
        try {
          dos->WriteListSafely("C:\\AREA\\FILES.BBS", kLoaded, kOurs);
        } catch (const DosError& e) {
          code = e.code;
        }
        if (code) {
          EXPECT_EQ(code, ErrnoToCode(err)) << SysOpName(fs.fired_op());
        }
        CheckWhole(s, *tree, code == 0);
        if (!fs.fired()) break;
      }
      EXPECT_GT(n, 8) << s.name;
    }
  }
}

TEST(SafeWrite, ShortWritesAreRetried) {
  RealSys real;
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    auto tree = MakeTree(s);
    FaultySys fs(real);
    fs.LimitWrites(5);
    MakeDos(fs, *tree)->WriteListSafely("C:\\AREA\\FILES.BBS", kLoaded, kOurs);
    CheckWhole(s, *tree, true);
  }
}

TEST(SafeWrite, ListLockedElsewhereIsLeftAlone) {
  RealSys real;
  auto tree = MakeTree(kScenarios[0]);
  auto dos = MakeDos(real, *tree);
  auto other = dos->OpenHeld("C:\\AREA\\FILES.BBS");
  try {
    dos->WriteListSafely("C:\\AREA\\FILES.BBS", kLoaded, kOurs);
    ADD_FAILURE() << "saved over a held list";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code, 70);
  }
  EXPECT_EQ(tree->Read("AREA/FILES.BBS"), kLoaded);
}

constexpr int64_t kMtime = 1000000000;

std::unique_ptr<TempTree> MoveTree(const std::string& data) {
  return std::make_unique<TempTree>(std::initializer_list<test::TreeNode>{
      {.path = "UP/BIG.ZIP", .contents = data, .mtime = kMtime}, {"D/FILES/FILES.BBS", "list"}});
}

TEST(SafeMove, SourceKeptAndNoHalfCopyWhateverFails) {
  std::string data(200000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  RealSys real;
  for (int err : kErrs) {
    int n = 1;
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
      if (moved) {
        EXPECT_FALSE(tree->Exists("UP/BIG.ZIP"));
        EXPECT_EQ(tree->Read("D/FILES/BIG.ZIP"), data);
        struct stat st;
        ASSERT_EQ(stat(tree->Path("D/FILES/BIG.ZIP").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, kMtime);
      } else {
        EXPECT_EQ(tree->Read("UP/BIG.ZIP"), data);
        EXPECT_EQ(tree->Names("D/FILES"), std::vector<std::string>{"FILES.BBS"});
      }
      if (!fs.fired()) break;
    }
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
