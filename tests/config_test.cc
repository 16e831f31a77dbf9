// The configuration file's line rules, field splitting and the not-found screen.
#include "screen/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/fixture.h"

namespace sk::test {
namespace {

// Writes the configuration and runs with no keys, so the settings are read at start-up; a failed
// run is reported from here, not from the caller.
Settings Load(Fixture& f, const std::vector<std::string>& lines) {
  f.Config(lines);
  EXPECT_TRUE(f.Show("")) << f.Dump();
  return f.program().cfg;
}

TEST(SplitFields, CutsAfterTheColonWithTheCommaSearchRule) {
  struct Case {
    const char* text;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"F3 KEY: List archive, PKUNZIP -V, F, Y, N",
       {"List archive", " PKUNZIP -V", " F", " Y", " N"}},
      {"X:", {}},
      {"X:a", {"a"}},
      {"X:a,b,c,d,e,f,g", {"a", "b", "c", "d", "e"}},
      // The search for the next comma starts two after the last one: ",," is one field.
      {"X:a,,b,c", {"a", ",b", "c"}},
      {"X:a,b,", {"a", "b", ""}},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    FieldSpans spans = SplitFields(text);
    std::vector<std::string> got;
    // A span starting at 0 marks an absent field, and at most five fields are read, so
    // "a,b,c,d,e,f,g" gives five.
    for (int k = 1; k <= 5 && spans[static_cast<size_t>(k - 1)].first > 0; ++k)
      got.push_back(FieldText(text, spans, k));
    EXPECT_EQ(got, c.fields) << c.text;
  }
  // A line with no colon has no fields and is cleared in place.
  std::string text = "NOCOLON";
  SplitFields(text);
  EXPECT_EQ(text, "");
}

TEST(Config, KeyLinesAndDefaults) {
  Fixture f;
  Settings d = Load(f, {"C:\\BBS"});
  EXPECT_EQ(d.ListNames[1], "FILES.BBS");
  EXPECT_EQ(d.ListNames[2], "PFILES.BBS");
  EXPECT_EQ(d.RecordLen, 256);
  EXPECT_EQ(d.DlChar, '[');
  EXPECT_EQ(d.TrackDrive, "C:");
  EXPECT_EQ(d.ZipViewer, "unzip -v");
  EXPECT_EQ(d.ExEditor, "");
  EXPECT_EQ(d.SwapFile, "SKSwap.!!!");

  // Keys match in any case and need not begin the line. Values are trimmed, F1DIR is upper-cased
  // and loses its trailing backslash, and ZIPVIEWER's options are upper-cased while its command
  // keeps its case. The line led by an apostrophe is skipped, so RECORDLEN stays 100 and does not
  // become 90.
  Settings s =
      Load(f, {"  orphanComment:  Uploaded by Kim  ", "My TRACKDRIVE: D", "F1DIR: c:\\hold\\",
               "FILELIST: FILES.LST", "PFILELIST: PRIV.LST", "EDITMODE: insert", "RECORDLEN: 1000",
               "DLCHARACTER: {", "EXEDITOR: nano -w", "SWAPSK: YES", "ZIPVIEWER: Unzip -l, n, y, Y",
               "' RECORDLEN: 90", ""});
  EXPECT_EQ(s.OrphanComment, "Uploaded by Kim");
  EXPECT_EQ(s.TrackDrive, "D:");
  EXPECT_EQ(s.F1Dir, "C:\\HOLD");
  EXPECT_EQ(s.ListNames[1], "FILES.LST");
  EXPECT_EQ(s.ListNames[2], "PRIV.LST");
  EXPECT_TRUE(s.InsertMode);
  EXPECT_TRUE(f.program().ed.InsertMode);
  EXPECT_EQ(s.RecordLen, 100);
  EXPECT_EQ(s.DlChar, '{');
  EXPECT_EQ(s.ExEditor, "nano -w");
  EXPECT_EQ(s.SwapShell, 'Y');
  EXPECT_EQ(s.ZipViewer, "Unzip -l");
  EXPECT_EQ(s.ZipOptions, (std::array<char, 3>{'N', 'Y', 'Y'}));
  // A value keeps its case only where a rule says so: the download mark does not.
  EXPECT_EQ(Load(f, {"DLCHARACTER: x"}).DlChar, 'X');
}

TEST(Config, NumbersAndDrivesAreClamped) {
  Fixture f;
  struct Case {
    const char* line;
    int record_len;
  };
  // Below 80, empty or not a number gives 80; above 256 gives 256.
  for (auto c : {Case{"RECORDLEN: 50", 80}, Case{"RECORDLEN: 300", 256},
                 Case{"RECORDLEN: 120", 120}, Case{"RECORDLEN:", 80}, Case{"RECORDLEN: abc", 80}}) {
    EXPECT_EQ(Load(f, {c.line}).RecordLen, c.record_len) << c.line;
  }
  // These drives are refused, so the track drive stays C:, and the current drive and directory
  // stay where the configuration was found.
  for (const char* line : {"TRACKDRIVE: A", "TRACKDRIVE: B", "TRACKDRIVE: Q", "TRACKDRIVE:"}) {
    EXPECT_EQ(Load(f, {line}).TrackDrive, "C:") << line;
    EXPECT_EQ(f.program().dos.CurrentDrive(), 'C');
    EXPECT_EQ(f.program().dos.CurrentDir('C'), "C:\\BBS");
  }
  // FILELIST: must begin the line; PFILELIST: is not taken for it.
  EXPECT_EQ(Load(f, {"PFILELIST: P.BBS"}).ListNames[1], "FILES.BBS");
  EXPECT_EQ(Load(f, {"X FILELIST: P.BBS"}).ListNames[1], "FILES.BBS");
  // A value that is no plain name is passed over like any invalid line; the earlier name stays.
  for (const std::string& bad :
       std::vector<std::string>{"..\\FILES.BBS", "/etc/passwd", "A\\B.BBS",
                                std::string("F\0.BBS", 6), "TOOLONGNAME.BBS", "X.ABCD", ""}) {
    Settings s = Load(
        f, {"FILELIST: LIST.BBS", "PFILELIST: PLIST.BBS", "FILELIST: " + bad, "PFILELIST: " + bad});
    EXPECT_EQ(s.ListNames[1], "LIST.BBS") << bad;
    EXPECT_EQ(s.ListNames[2], "PLIST.BBS") << bad;
  }
}

// A default description longer than a record would make every appended line one no editor
// takes (and, at a megabyte, a list no longer opened): it is cut so its line fits RECORDLEN.
TEST(Config, TheDefaultDescriptionIsCutToTheRecordLength) {
  Fixture f;
  const std::string huge = "Uploaded " + std::string(1 << 20, 'x');
  // The cut leaves room for the appended line's 13-column name and "[00] ", 18 characters in all,
  // so 256 − 18 = 238 remain.
  Settings s = Load(f, {"ORPHANCOMMENT: " + huge, "C:\\BBS"});
  EXPECT_EQ(s.OrphanComment, huge.substr(0, 256 - 18));
  // RECORDLEN read after it still counts; blanks where the cut falls go.
  s = Load(f, {"ORPHANCOMMENT: " + std::string(61, 'y') + "   z", "RECORDLEN: 80", "C:\\BBS"});
  // With RECORDLEN 80 the cut falls at 80 − 18 = 62, which takes the 61 y's and one blank, and
  // that trailing blank is dropped.
  EXPECT_EQ(s.OrphanComment, std::string(61, 'y'));
  EXPECT_EQ(Load(f, {"ORPHANCOMMENT: short", "C:\\BBS"}).OrphanComment, "short");
  // The line appended with it is a whole record.
  f.Config({"ORPHANCOMMENT: " + huge, "C:\\FILES"});
  f.Write("C:\\FILES\\NEW.ZIP", "n");
  f.List("C:\\FILES\\FILES.BBS", {"OLD.ZIP      [00] old"});
  ASSERT_TRUE(f.Show("O Y Y")) << f.Dump();
  EXPECT_EQ(f.Read("C:\\FILES\\FILES.BBS"),
            "OLD.ZIP      [00] old\r\nNEW.ZIP      [00] " + huge.substr(0, 238) + "\r\n");
}

TEST(Config, AreaLines) {
  Fixture f;
  // Six lines give four areas: C:NOTANAREA has no backslash and the 60-character path is refused.
  // A drive root keeps just "C:", and an area's name is its last path part cut to eight
  // characters.
  Settings s = Load(f, {"C:\\", "c:\\bbs\\uploads\\", "C:\\A\\LONGER_THAN_8", "C:NOTANAREA",
                        "C:\\" + std::string(60, 'X'), "D:\\"});
  ASSERT_EQ(s.AreaCount, 4);
  EXPECT_EQ(s.Areas[1].Path, "C:");
  EXPECT_EQ(s.Areas[1].Name, "C:");
  EXPECT_EQ(s.Areas[2].Path, "C:\\BBS\\UPLOADS");
  EXPECT_EQ(s.Areas[2].Name, "UPLOADS");
  EXPECT_EQ(s.Areas[3].Name, "LONGER_T");
  EXPECT_EQ(s.Areas[4].Path, "D:");
}

TEST(Config, KeyCommandLines) {
  Fixture f;
  // F0 to F12 are accepted with or without a blank before KEY; F13 is refused, @ marks an Alt-key
  // command, options are upper-cased, an absent option is a blank, and a title alone leaves the
  // command empty.
  Settings s = Load(f, {"F3 KEY: List archive, unzip -l, F, y, N", "F12KEY: Twelve, echo, n, n, n",
                        "F13 KEY: Bad, echo", "F0 KEY: Zero, echo", "@F1 KEY: Alt one, ls, P",
                        "@F13 KEY: Bad, echo", "F5 KEY:", "F6 KEY: Title only"});
  EXPECT_EQ(s.FKeyCommands[3].Title, "List archive");
  EXPECT_EQ(s.FKeyCommands[3].Command, "unzip -l");
  EXPECT_EQ(s.FKeyCommands[3].ArgMode, 'F');
  EXPECT_EQ(s.FKeyCommands[3].Pause, 'Y');
  EXPECT_EQ(s.FKeyCommands[3].Reload, 'N');
  EXPECT_EQ(s.FKeyCommands[12].Title, "Twelve");
  EXPECT_EQ(s.FKeyCommands[0].Title, "Zero");
  EXPECT_EQ(s.AltKeyCommands[1].Command, "ls");
  EXPECT_EQ(s.AltKeyCommands[1].ArgMode, 'P');
  EXPECT_EQ(s.AltKeyCommands[1].Pause, ' ');
  EXPECT_EQ(s.FKeyCommands[5].Command, "");
  EXPECT_EQ(s.FKeyCommands[6].Title, "Title only");
  EXPECT_EQ(s.FKeyCommands[6].Command, "");
  // A reload keeps Alt-key commands the file no longer sets; function keys are cleared.
  f.Config({"C:\\BBS"});
  LoadConfig(f.program());
  const Settings& r = f.program().cfg;
  EXPECT_EQ(r.FKeyCommands[3].Command, "");
  EXPECT_EQ(r.AltKeyCommands[1].Command, "ls");
  EXPECT_EQ(r.AreaCount, 1);
}

TEST(Config, TooManyAreasStopsTheReading) {
  Fixture f;
  std::vector<std::string> lines;
  for (int i = 1; i <= 239; ++i) lines.push_back("C:\\A" + std::to_string(i));
  // With 239 areas the reading stops at the 238th, so this RECORDLEN line is never read and 256
  // stays.
  lines.push_back("RECORDLEN: 100");
  f.Config(lines);
  ASSERT_TRUE(f.Show(""));
  EXPECT_EQ(f.Text(12, 20, 41), " ║ There are more than 238 Directories ║ ");
  EXPECT_EQ(f.Text(13, 20, 41), " ║  listed in  SK100.CNF   - Only the  ║ ");
  EXPECT_EQ(f.Text(14, 20, 41), " ║ first 238 listed will be processed! ║ ");
  ASSERT_TRUE(f.Show("x"));
  EXPECT_EQ(f.program().cfg.AreaCount, 238);
  EXPECT_EQ(f.program().cfg.RecordLen, 256);
}

TEST(Config, BadBytesAreHarmless) {
  Fixture f;
  // A megabyte-long first line with no break is passed over. The NUL inside the RECORDLEN key
  // (length 15 keeps it) stops the key matching; that line ends in a lone CR, yet the area line
  // after it is still read.
  std::string text = std::string(1 << 20, 'x') + "\r\n";
  text += std::string("RECORD\0LEN: 90\r", 15);
  text += "C:\\BBS\n";
  text += "DLCHARACTER: \xF9\r\n";
  text += "F2 KEY: a\r\n";
  // Nothing after this byte is read, so C:\AFTER is no area; the high DLCHARACTER byte is kept as
  // it is.
  text +=
      "\x1A"
      "C:\\AFTER\r\n";
  f.Write("C:\\BBS\\SK100.CNF", text);
  ASSERT_TRUE(f.Show(""));
  const auto& s = f.program().cfg;
  EXPECT_EQ(s.AreaCount, 1);
  EXPECT_EQ(s.DlChar, '\xF9');
  EXPECT_EQ(s.RecordLen, 256);
}

TEST(Config, NotFoundScreenThenEnd) {
  Fixture f;
  // Without a configuration a key ends the run with status 1; with no keys the run waits on the
  // not-found box.
  f.Start("x");
  EXPECT_EQ(f.Run(), 1);
  Fixture g;
  g.Start("");
  EXPECT_TRUE(g.RunUntilWait());
  EXPECT_EQ(g.Text(9, 20, 40), " ║       Config File  Not Found       ║ ");
  EXPECT_EQ(g.Text(13, 20, 40), " ║    Directory where  SK100.CNF      ║ ");
  EXPECT_EQ(g.Text(20, 20, 40), " ║    SK100.CNF    (Ex. C:\\BBS\\UTIL)  ║ ");
}

TEST(Config, FoundThroughSkcnf) {
  Fixture f;
  f.Write("D:\\CONF\\SK100.CNF", "C:\\FROMD\r\n");
  // SKCNF names the directory, trailing blanks ignored, and SK100.CNF is joined to it.
  f.vars["SKCNF"] = "D:\\CONF  ";
  ASSERT_TRUE(f.Show(""));
  EXPECT_EQ(f.program().cfg.ConfigPath, "D:\\CONF\\SK100.CNF");
  EXPECT_EQ(f.program().cfg.Areas[1].Path, "C:\\FROMD");
}

TEST(Config, UnreadableFileShowsTheFatalBox) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads everything";
  Fixture f;
  f.Config({"C:\\BBS"});
  // Mode 0 makes the read fail and the fatal box shows its error code; root ignores the mode,
  // hence the skip.
  chmod(f.Host("C:\\BBS\\SK100.CNF").c_str(), 0);
  ASSERT_TRUE(f.Show(""));
  EXPECT_EQ(f.Text(13, 20, 41), " ║           Error Code:  70           ║ ");
}

}  // namespace
}  // namespace sk::test
