// What the screen announces before slow disk work is on the terminal when that work begins,
// not only at the next key: the headless console keeps what a terminal would show, and the
// file layer looks at it when the first step of the work reaches the disk.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "tests/support/fixture.h"

namespace sk::test {
namespace {

// Calls `at` before each of these calls, with the call's kind and path ("" without one).
class Watch : public FaultySys {
 public:
  Watch(Sys& inner, std::function<void(SysOp, const std::string&)> at)
      : FaultySys(inner), at_(std::move(at)) {}
  int Open(const std::string& path, int flags, mode_t mode) override {
    at_(SysOp::kOpen, path);
    return FaultySys::Open(path, flags, mode);
  }
  int ReadDir(const std::string& path, std::vector<std::string>* names) override {
    at_(SysOp::kReadDir, path);
    return FaultySys::ReadDir(path, names);
  }
  int ScanDir(const std::string& path, const DirVisitor& each) override {
    at_(SysOp::kReadDir, path);
    return FaultySys::ScanDir(path, each);
  }
  int Unlink(const std::string& path) override {
    at_(SysOp::kUnlink, path);
    return FaultySys::Unlink(path);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    at_(SysOp::kRenameNoReplace, from);
    return FaultySys::RenameNoReplace(from, to);
  }
  int Fsync(int fd) override {
    at_(SysOp::kFsync, "");
    return FaultySys::Fsync(fd);
  }

 private:
  std::function<void(SysOp, const std::string&)> at_;
};

int Cells(const std::string& utf8) {
  int n = 0;
  for (char ch : utf8) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

std::string Line(const std::string& name) {
  return name + std::string(13 - name.size(), ' ') + "[00] a file";
}

TEST(SlowWork, TheAnnouncingTextIsOnTheTerminalWhenTheWorkBegins) {
  struct Case {
    const char* name;
    const char* keys;
    SysOp op;           // the first call of the slow work, once every key was read
    const char* path;   // DOS path the call is about; empty: any
    int row, col;       // where the announcing text stands
    const char* shown;  // what the terminal shows there
  };
  const Case cases[] = {
      {"Reading", "Enter", SysOp::kReadDir, "C:\\FILES", 4, 52, "  Reading: FILES.BBS"},
      {"Updating", "Enter I Esc", SysOp::kFsync, "", 13, 30, "Updating   FILES.BBS"},
      {"Deleting", "Enter D Y", SysOp::kUnlink, "C:\\FILES\\F1.ZIP", 12, 27,
       "Deleting file: F1.ZIP"},
      {"Moving", "Enter M Y Down Enter", SysOp::kRenameNoReplace, "C:\\FILES\\F1.ZIP", 13, 28,
       "Moving File:  F1.ZIP"},
      {"Locating", "L Text:zip Enter", SysOp::kOpen, "C:\\FILES\\FILES.BBS", 25, 2,
       "Locating   ■ZIP■"},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.Config({"C:\\FILES", "C:\\OTHER"});
    f.Mkdir("C:\\OTHER");
    f.Write("C:\\FILES\\F1.ZIP", "one");
    f.Write("C:\\FILES\\F2.ZIP", "two");
    f.List("C:\\FILES\\FILES.BBS", {Line("F1.ZIP"), Line("F2.ZIP")});
    const std::string want_path = *c.path ? f.Host(c.path) : "";
    std::optional<std::string> seen;
    Watch watch(f.faults(), [&](SysOp op, const std::string& path) {
      if (seen || f.console().pending() > 0 || op != c.op) return;
      if (!want_path.empty() && path != want_path) return;
      seen = f.console().shown().Text(c.row, c.col, Cells(c.shown));
    });
    f.UseSys(&watch);
    f.Show(c.keys);
    ASSERT_TRUE(seen.has_value()) << c.name << ": the work never began\n" << f.Dump();
    EXPECT_EQ(*seen, c.shown) << c.name;
    // The held list calls the file layer until it goes: before the watch does.
    f.program().store.Held.reset();
    f.UseSys(nullptr);
  }
}

}  // namespace
}  // namespace sk::test
