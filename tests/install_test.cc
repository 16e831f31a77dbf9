// The example configuration installed as documentation: on the demo tree it must set what the
// demo's own configuration sets, so a copy of it is a working start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/fixture.h"

namespace sk::test {
namespace {

namespace fs = std::filesystem;

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(SK_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tree scripts/make-demo.sh builds, as drives C: and D: of the fixture.
void MakeDemo(Fixture& f) {
  std::string made = f.root() + "/made";
  // A relative directory, as scripts/demo.sh gives it.
  std::string command =
      "cd '" + f.root() + "' && bash '" SK_SOURCE_DIR "/scripts/make-demo.sh' made >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
  fs::copy(made + "/C", f.root() + "/c", options);
  fs::copy(made + "/D", f.root() + "/d", options);
  fs::remove_all(made);
}

std::string Describe(const KeyCommand& k) {
  return "[" + k.Title + "|" + k.Command + "|" + k.ArgMode + k.Pause + k.Reload + "]";
}

// Everything the configuration decides, one fact per line, so a difference reads plainly.
std::string Describe(const Settings& s) {
  std::ostringstream out;
  for (int i = 1; i <= s.AreaCount; ++i) {
    const AreaRecord& a = s.Areas[static_cast<size_t>(i)];
    out << "area " << i << ": " << a.Name << " " << a.Path << (a.HasPrivate ? " private" : "")
        << "\n";
  }
  for (size_t n = 0; n < s.FKeyCommands.size(); ++n) {
    out << "F" << n << " " << Describe(s.FKeyCommands[n]) << " Alt-F" << n << " "
        << Describe(s.AltKeyCommands[n]) << "\n";
  }
  out << "orphan comment: " << s.OrphanComment << "\ntrack drive: " << s.TrackDrive
      << "\nF1 dir: " << s.F1Dir << "\nlists: " << s.ListNames[1] << " " << s.ListNames[2]
      << "\ninsert mode: " << s.InsertMode << "\nprivate: " << s.PrivateMode << " " << s.PrivateDir
      << "\nrecord length: " << s.RecordLen << "\ndescriptions from archives: " << s.UseDiz
      << "\ndownload mark: " << s.DlChar << "\neditor: " << s.ExEditor
      << "\nviewer: " << s.ZipViewer << " " << std::string(s.ZipOptions.begin(), s.ZipOptions.end())
      << "\nswap: " << s.SwapShell << " " << s.SwapFile << "\n";
  return out.str();
}

Settings LoadWith(Fixture& f, const std::string& config) {
  f.Write("C:\\BBS\\SK100.CNF", config);
  EXPECT_TRUE(f.Show("")) << f.Dump();
  return f.program().cfg;
}

TEST(ExampleConfig, SetsOnTheDemoTreeWhatTheDemosOwnSets) {
  Fixture f;
  MakeDemo(f);
  ASSERT_TRUE(f.Exists("C:\\BBS\\SK100.CNF"));
  std::string demo = Describe(LoadWith(f, f.Read("C:\\BBS\\SK100.CNF")));
  std::string example_text = ReadSource("examples/SK100.CNF");
  ASSERT_FALSE(example_text.empty());
  Settings example = LoadWith(f, example_text);
  EXPECT_EQ(Describe(example), demo);

  // And what the demo's configuration sets is really there: areas with their private
  // uploads, function keys, and the host's editor for E.
  ASSERT_EQ(example.AreaCount, 8);
  EXPECT_EQ(example.Areas[1].Path, "C:\\BBS\\FILES\\UPLOADS");
  EXPECT_TRUE(example.Areas[1].HasPrivate);
  EXPECT_EQ(example.Areas[8].Path, "D:\\ARCHIVE");
  EXPECT_EQ(example.FKeyCommands[2].Command, "unzip -l");
  EXPECT_EQ(example.AltKeyCommands[1].Command, "du -sh .");
  EXPECT_EQ(example.ExEditor, "");
  EXPECT_NE(f.Row(25).find("Prvt"), std::string::npos) << f.Dump();
}

}  // namespace
}  // namespace sk::test
