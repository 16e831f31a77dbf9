// New area directories without a screen: which paths DOS could create, and the area line.
#include "work/mkdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos.h"
#include "tests/support/temp_tree.h"

namespace sk {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MakeAreaDirectory, MadeUnderItsDosNameOrRefused) {
  struct Case {
    const char* path;
    bool made;
    const char* host;  // what must exist afterwards, relative to the drive
  };
  const Case cases[] = {
      {"new", true, "BBS/NEW"},             // relative to the current directory, upper case
      {"C:\\up\\..\\x", true, "X"},         // ".." inside the path
      {"..\\..\\x", false, nullptr},        // climbs above the root
      {"C:\\toolongname", false, nullptr},  // not 8.3
      {"C:\\BBS", false, nullptr},          // exists
      {"C:\\NONE\\SUB", false, nullptr},    // its parent is missing
  };
  for (const Case& c : cases) {
    test::TempTree t({{"c/BBS/"}, {"c/UP/"}});
    RealSys sys;
    std::string error;
    auto dos = Dos::Create(sys, {{'C', t.Path("c")}}, t.Path("c/BBS"), &error);
    ASSERT_TRUE(dos) << error;
    Session ses(*dos);
    EXPECT_EQ(MakeAreaDirectory(ses, c.path), c.made) << c.path;
    if (c.host) {
      EXPECT_TRUE(std::filesystem::is_directory(t.Path(std::string("c/") + c.host))) << c.path;
    }
  }
}

TEST(AppendAreaLine, InTheFilesLineEndingAndNeverGluedToTheLastLine) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"AREA C:\\A\r\n", "AREA C:\\A\r\nC:\\New\r\n"},
      {"AREA C:\\A\n", "AREA C:\\A\nC:\\New\n"},
      {"AREA C:\\A", "AREA C:\\A\r\nC:\\New\r\n"},
  };
  for (const Case& c : cases) {
    test::TempTree t({{"c/BBS/SK100.CNF", c.before}});
    RealSys sys;
    std::string error;
    auto dos = Dos::Create(sys, {{'C', t.Path("c")}}, t.Path("c/BBS"), &error);
    ASSERT_TRUE(dos) << error;
    Session ses(*dos);
    ses.cfg.ConfigPath = "C:\\BBS\\SK100.CNF";
    AppendAreaLine(ses, "C:\\New");
    EXPECT_EQ(Slurp(t.Path("c/BBS/SK100.CNF")), c.after) << c.before;
  }
}

}  // namespace
}  // namespace sk
