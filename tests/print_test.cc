// Printing the loaded list to the printer or a file, the output toggle and the print-output box.
#include "tools/print.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/faulty_sys.h"
#include "platform/printer.h"
#include "tests/support/fixture.h"
#include "work/liststore.h"
#include "work/report.h"

namespace sk::test {
namespace {

const char* kList = "C:\\FILES\\FILES.BBS";
const std::string kComment =
    " a comment line longer than seventy-nine characters, printed whole, every byte of it to the "
    "end";

const std::string kReport =
    "\r\n-[Files in C:\\FILES]-\r\n\r\n"
    "BIG.ZIP      1536000   5-07-93 [03] a description that runs on well beyond the \r\n" +
    kComment +
    "\r\n"
    "GONE.ZIP           0  No File! [00] not here\r\n"
    "SMALL.ZIP         12  12-31-05 [00] small\r\n" +
    std::string(79, '-') + "\r\n";

TEST(ReportLine, CommentsWholeFileLinesCutTo79) {
  struct Case {
    const char* name;
    std::string line, date;
    int64_t size;
    std::string want;
  };
  const Case cases[] = {
      {"Comment", kComment, kCommentText, 0, kComment},
      {"CommentShort", " x", kCommentText, 0, " x"},
      {"File", "A.ZIP        [00] " + std::string(60, 'd'), "12-31-05", 12,
       "A.ZIP             12  12-31-05 [00] " + std::string(43, 'd')},
      {"Missing", "B.ZIP        [00] gone", kNoFileText, 0,
       "B.ZIP              0  No File! [00] gone"},
      {"ThirteenCharacters", "C.ZIP        ", " 1-01-80", 5, "C.ZIP              5   1-01-80 "},
      // Nine digits keep the eight places of the column, with a unit, never a wrong number.
      {"NineDigits", "D.ISO        [00] disc", " 7-04-94", 123456789,
       "D.ISO        123456K   7-04-94 [00] disc"},
  };
  for (const auto& c : cases) {
    Entry e;
    e.Line = c.line;
    e.Rec.DateText = c.date;
    e.Rec.Size = c.size;
    std::string got = ReportLine(e);
    EXPECT_EQ(got, c.want) << c.name;
    if (c.date != kCommentText) {
      EXPECT_LE(got.size(), 79u) << c.name;
    }
  }
}

class Print : public testing::Test {
 protected:
  void SetUp() override {
    f.Config({"C:\\FILES"});
    f.Write("C:\\FILES\\BIG.ZIP", std::string(1536000, 'x'), Stamp{1993, 5, 7});
    f.Write("C:\\FILES\\SMALL.ZIP", "twelve bytes", Stamp{2005, 12, 31});
    f.List(kList, {"BIG.ZIP      [03] a description that runs on well beyond the forty-nine "
                   "characters of the report",
                   kComment, "GONE.ZIP     [00] not here", "SMALL.ZIP    [00] small"});
  }
  // Opens the area (dismissing the missing-file notice) on the fake printer, then the keys.
  bool Keys(const std::string& keys) {
    f.Start("Enter x " + keys);
    f.program().printer = &printer;
    return f.RunUntilWait();
  }
  void ExpectPrintBox() {
    // The error box takes rows 10 to 13, with 19 columns from column 31. The same box appears for
    // every output failure in these tests: a bad file name, a printer open, write or close error,
    // no printer at all, and a host command that fails.
    EXPECT_EQ(f.Text(10, 31, 19), " ╔═══════════════╗ ");
    EXPECT_EQ(f.Text(11, 31, 19), " ║  Print List   ║ ");
    EXPECT_EQ(f.Text(12, 31, 19), " ║ Output Error! ║ ");
    EXPECT_EQ(f.Text(13, 31, 19), " ╚═══════════════╝ ");
    // The message row uses the colour pair (14, 4). TheReasonStandsUnderTheBox expects the same
    // pair on the reason line it prints under the box.
    EXPECT_EQ(f.Color(11, 34), std::make_pair(14, 4));
  }
  // After the box, the browser is back with its rows and the default trap.
  void ExpectBrowserBack() {
    // Row 5 showing BIG.ZIP, plus all four records still in the store, shows that a failed print
    // drops no entry from the loaded list.
    EXPECT_NE(f.Row(5).find("BIG.ZIP"), std::string::npos) << f.Dump();
    EXPECT_EQ(f.program().traps.InForce, TrapKind::kDefault);
    EXPECT_EQ(f.program().store.RecordCount(), 4);
  }

  Fixture f;
  FakePrinter printer;
};

// The confirm box spans columns 22 to 59 on rows 11 to 14. Its shadow is the black cell one row
// below, which is why column 60 on row 15 is checked.
TEST_F(Print, AsksThenPrintsTheReport) {
  ASSERT_TRUE(Keys("P"));
  EXPECT_EQ(f.Text(11, 22, 38), " ╔══════════════════════════════════╗ ");
  EXPECT_EQ(f.Text(12, 22, 38), " ║  Preparing to PRINT the FileList ║ ");
  EXPECT_EQ(f.Text(13, 22, 38), " ║        Are You Sure? [Y/n]       ║ ");
  EXPECT_EQ(f.Text(14, 22, 38), " ╚══════════════════════════════════╝ ");
  EXPECT_EQ(f.Color(12, 25), std::make_pair(15, 3));
  EXPECT_EQ(f.Color(12, 39), std::make_pair(0, 3));
  EXPECT_EQ(f.Color(15, 60), std::make_pair(0, 0));  // shadow

  // The printer is replaced before each run, so the job count covers that run alone. For "n" and
  // Esc it must stay empty; for Y, y and Enter it must be one closed job.
  for (const char* no : {"P n", "P Esc"}) {
    printer = FakePrinter{};
    ASSERT_TRUE(Keys(no));
    EXPECT_TRUE(printer.jobs.empty()) << no;
  }
  for (const char* yes : {"P Y", "P y", "P Enter"}) {
    printer = FakePrinter{};
    ASSERT_TRUE(Keys(yes));
    ASSERT_EQ(printer.jobs.size(), 1u) << yes;
    EXPECT_EQ(printer.jobs[0], kReport) << yes;
    EXPECT_TRUE(printer.closed[0]) << yes;
    EXPECT_EQ(f.program().traps.InForce, TrapKind::kDefault);
  }
  // The browser took the box away.
  EXPECT_EQ(f.Row(12), std::string(80, ' '));
  EXPECT_EQ(f.Color(12, 30), std::make_pair(7, 1));
}

TEST_F(Print, EscDuringTheListingStillClosesTheReport) {
  f.Start("Enter x P Y");
  f.program().printer = &printer;
  f.console().TypeAhead("a Esc");  // the first key is dropped, Esc stops before entry 2
  ASSERT_TRUE(f.RunUntilWait());
  // Stopping after BIG.ZIP still writes the closing rule of 79 dashes and closes the job. The
  // comment line, GONE.ZIP and SMALL.ZIP are left out.
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0],
            "\r\n-[Files in C:\\FILES]-\r\n\r\n"
            "BIG.ZIP      1536000   5-07-93 [03] a description that runs on well beyond the \r\n" +
                std::string(79, '-') + "\r\n");
  EXPECT_TRUE(printer.closed[0]);
}

// LIST.TXT is created in the area directory, upper-cased, and the second print adds to the first
// instead of replacing it. The printer gets nothing, and FILES.BBS still starts with BIG.ZIP.
TEST_F(Print, ToAFileTwiceAppends) {
  ASSERT_TRUE(Keys("A-P Text:list.txt Enter P Y P Y"));
  EXPECT_EQ(f.Read("C:\\FILES\\LIST.TXT"), kReport + kReport);
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_EQ(f.Read(kList).substr(0, 7), "BIG.ZIP");
}

TEST_F(Print, TheOutputToggleAsksForTheFileName) {
  ASSERT_TRUE(Keys("A-P"));
  // The prompt sits on row 25, and its field of 12 spaces is the room for an 8.3 name.
  EXPECT_EQ(f.Text(25, 1, 49), "  Enter Filename for List Output - [            ]");
  EXPECT_EQ(f.Color(25, 3), std::make_pair(0, 3));

  ASSERT_TRUE(Keys("A-P Text:list.txt Enter"));
  EXPECT_TRUE(f.program().out.ToFile);
  EXPECT_EQ(f.program().out.OutputFileName, "LIST.TXT");
  // Once a file is chosen, the status line shows DSK and the cursor is hidden again. A second
  // Alt-P switches back and shows PRN.
  EXPECT_NE(f.Row(25).find("Prn[DSK]"), std::string::npos) << f.Row(25);
  EXPECT_FALSE(f.screen().cursor_visible());

  ASSERT_TRUE(Keys("A-P Text:list.txt Enter A-P"));
  EXPECT_FALSE(f.program().out.ToFile);
  EXPECT_NE(f.Row(25).find("Prn[PRN]"), std::string::npos);

  // Esc (or an empty reply) leaves the printer; the next Alt-P offers the last name again.
  for (const char* keys : {"A-P Esc", "A-P Enter"}) {
    ASSERT_TRUE(Keys(keys));
    EXPECT_FALSE(f.program().out.ToFile) << keys;
    EXPECT_NE(f.Row(25).find("Prn[PRN]"), std::string::npos) << keys;
  }
  ASSERT_TRUE(Keys("A-P Text:list.txt Enter A-P A-P"));
  // The third Alt-P offers LIST.TXT again, padded with spaces to the 12-place field.
  EXPECT_EQ(f.Text(25, 37, 12), "LIST.TXT    ");
  ASSERT_TRUE(Keys("A-P Text:list.txt Enter A-P A-P Enter P Y"));
  // Only the last run printed, and each Keys call starts the program over with the whole script,
  // so the file holds a single report.
  EXPECT_EQ(f.Read("C:\\FILES\\LIST.TXT"), kReport);
}

// The names tried are a missing directory, a directory, a wildcard, the list itself, two spaces
// and the list under a drive prefix. Each one gives the print box. A key then dismisses it, and
// the list and the disk stay as they were.
TEST_F(Print, BadOutputFilesShowThePrintBoxAndChangeNothing) {
  f.Mkdir("C:\\FILES\\SUBDIR");
  std::string list_before = f.Read(kList);
  for (const char* name : {"Text:nosuch\\list.txt", "Text:subdir", "Text:*.txt", "Text:files.bbs",
                           "Space Space", "Text:c:files.bbs"}) {
    ASSERT_TRUE(Keys(std::string("A-P ") + name + " Enter P Y")) << name;
    ExpectPrintBox();
    ASSERT_TRUE(Keys(std::string("A-P ") + name + " Enter P Y z Esc")) << name;
    EXPECT_EQ(f.Read(kList), list_before) << name;
    EXPECT_FALSE(f.Exists("C:\\FILES\\NOSUCH")) << name;
  }
  ASSERT_TRUE(Keys("A-P Text:subdir Enter P Y z"));
  ExpectBrowserBack();
}

TEST_F(Print, PrinterFailuresShowThePrintBox) {
  struct Case {
    const char* name;
    int FakePrinter::*field;
    size_t limit;
  };
  // The member pointer picks which fake printer call fails. A write limit of 100 lets the first
  // 100 report bytes through before the write fails.
  const Case cases[] = {{"Open", &FakePrinter::fail_open, 0},
                        {"Write", &FakePrinter::fail_write, 100},
                        {"Close", &FakePrinter::fail_close, 0}};
  for (const auto& c : cases) {
    printer = FakePrinter{};
    printer.*c.field = 27;
    printer.write_limit = c.limit;
    ASSERT_TRUE(Keys("P Y")) << c.name;
    ExpectPrintBox();
    // The second run needs a fresh printer with the same fault. Otherwise the first run's job
    // would still be in the list that is checked below.
    printer = FakePrinter{};
    printer.*c.field = 27;
    printer.write_limit = c.limit;
    ASSERT_TRUE(Keys("P Y z")) << c.name;
    ExpectBrowserBack();
    // When the write fails, the job keeps the bytes written before the failure and is never
    // closed.
    if (c.field == &FakePrinter::fail_write) {
      ASSERT_EQ(printer.jobs.size(), 1u);
      EXPECT_EQ(printer.jobs[0], kReport.substr(0, 100));
      EXPECT_FALSE(printer.closed[0]);
    }
  }
  // No printer at all.
  f.Start("Enter x P Y");
  ASSERT_TRUE(f.RunUntilWait());
  ExpectPrintBox();
}

TEST_F(Print, AReportAlreadyWrittenStaysWhenTheNextFails) {
  // FailAt(0, 0) fails nothing and only counts writes, so one whole print to the file gives its
  // number of writes.
  f.faults().CountOnly({SysOp::kWrite});
  f.faults().FailAt(0, 0);
  ASSERT_TRUE(Keys("A-P Text:list.txt Enter P Y"));
  int writes = f.faults().count();
  EXPECT_EQ(f.Read("C:\\FILES\\LIST.TXT"), kReport);

  // The fixture's files outlast each run, so LIST.TXT is emptied first. That way it holds only
  // this run's output.
  f.Write("C:\\FILES\\LIST.TXT", "");
  // If one print takes N writes, failing at N + 1 hits the first write of the second print. The
  // first report must then stay whole.
  f.faults().FailAt(writes + 1, ENOSPC);
  ASSERT_TRUE(Keys("A-P Text:list.txt Enter P Y P Y"));
  EXPECT_TRUE(f.faults().fired());
  ExpectPrintBox();
  EXPECT_EQ(f.Read("C:\\FILES\\LIST.TXT"), kReport);
}

// --- the host printer ---

class HostPrinterTest : public testing::Test {
 protected:
  // The path is on the host, under the fixture's root directory.
  std::string Path(const std::string& name) { return f.root() + "/" + name; }
  // The file is read in binary so CRLF line ends come back unchanged.
  static std::string ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Runs one job to its end; the code of the failure, 0 when none.
  static int PrintOn(PrinterPort& port, const std::string& bytes) {
    try {
      auto job = port.Open();
      job->Write(bytes);
      job->Close();
      return 0;
    } catch (const DosError& e) {
      return e.code;
    }
  }
  Fixture f;
};

TEST_F(HostPrinterTest, AnAbsoluteFileIsAppendedTo) {
  // A setting that is an absolute path is treated as a file, and each job is appended to it.
  auto port = MakeHostPrinter(Path("printer.out").c_str());
  EXPECT_EQ(PrintOn(*port, "one\r\n"), 0);
  EXPECT_EQ(PrintOn(*port, "two\r\n"), 0);
  EXPECT_EQ(ReadHost(Path("printer.out")), "one\r\ntwo\r\n");
}

TEST_F(HostPrinterTest, ACommandGetsTheReportOnItsInput) {
  std::string out = Path("piped.out");
  // Any other setting runs as a shell command with the report on its standard input; here cat
  // appends it to a file.
  auto port = MakeHostPrinter(("cat >> '" + out + "'").c_str());
  EXPECT_EQ(PrintOn(*port, "report\r\n"), 0);
  EXPECT_EQ(ReadHost(out), "report\r\n");
}

TEST_F(HostPrinterTest, FailuresAreErrorsNotCrashes) {
  f.Mkdir("C:\\ADIR");
  const std::string cases[] = {
      "false",                          // exits with a failure
      "no-such-printer-command-sk100",  // cannot start
      "exit 0; cat",                    // quits without reading: the pipe breaks, no SIGPIPE death
      Path("c/ADIR"),                   // a directory
      Path("missing/dir/printer.out"),  // a path that does not exist
  };
  // One MiB is more than a pipe is likely to buffer. A command that exits without reading
  // therefore makes the write fail instead of finishing quietly.
  std::string big(1 << 20, 'x');
  for (const auto& setting : cases) {
    auto port = MakeHostPrinter(setting.c_str());
    int code = PrintOn(*port, setting == "exit 0; cat" ? big : "x\r\n");
    EXPECT_NE(code, 0) << setting;
  }
}

TEST_F(HostPrinterTest, FailuresSayWhyNamingTheCommand) {
  f.Mkdir("C:\\ADIR");
  struct Case {
    std::string setting, why;
  };
  // Each reason starts with the first word of the command, not the whole setting. An empty setting
  // is named as lp.
  const Case cases[] = {
      {"", "lp: not found: set SKPRINTER, or print to a file with Alt-P"},
      {"no-such-printer-command-sk100 -d x",
       "no-such-printer-command-sk100: not found: set SKPRINTER, or print to a file with Alt-P"},
      {"false", "false: failed with exit status 1"},
      {"exit 3; cat", "exit: failed with exit status 3"},
      {"kill -9 $$", "kill: ended by signal 9"},
      {Path("c/ADIR"), Path("c/ADIR") + ": Is a directory"},
      {Path("missing/dir/printer.out"),
       Path("missing/dir/printer.out") + ": No such file or directory"},
  };
  std::string big(1 << 20, 'x');
  for (const auto& c : cases) {
    // Without lp on the path, the default command is not found either.
    if (c.setting.empty() && std::system("command -v lp >/dev/null 2>&1") == 0) continue;
    auto port = MakeHostPrinter(c.setting.c_str());
    try {
      auto job = port->Open();
      // The big write makes commands that quit early end in a broken pipe, the same way as in
      // FailuresAreErrorsNotCrashes.
      job->Write(big);
      job->Close();
      ADD_FAILURE() << c.setting << " printed";
    } catch (const PrinterFailure& e) {
      EXPECT_EQ(std::string(e.what()), c.why) << c.setting;
    }
  }
}

TEST_F(HostPrinterTest, TheReasonStandsUnderTheBox) {
  f.Config({"C:\\FILES"});
  f.Write("C:\\FILES\\SMALL.ZIP", "twelve bytes");
  f.List(kList, {"SMALL.ZIP    [00] small"});
  auto port = MakeHostPrinter("nolp-sk100");
  f.Start("Enter P Y");
  f.program().printer = port.get();
  ASSERT_TRUE(f.RunUntilWait());
  EXPECT_EQ(f.Text(12, 31, 19), " ║ Output Error! ║ ");
  // Centred under the box's shadow.
  EXPECT_EQ(f.Text(15, 6, 69),
            " nolp-sk100: not found: set SKPRINTER, or print to a file with Alt-P ");
  EXPECT_EQ(f.Color(15, 7), std::make_pair(14, 4));
}

TEST_F(HostPrinterTest, TheProgramPrintsThroughIt) {
  f.Config({"C:\\FILES"});
  f.Write("C:\\FILES\\SMALL.ZIP", "twelve bytes", Stamp{2005, 12, 31});
  f.List(kList, {"SMALL.ZIP    [00] small"});
  // f.Host turns the drive path into a host file. The program's output can then be read back
  // through the fixture at C:\PRN.OUT.
  auto port = MakeHostPrinter(f.Host("C:\\PRN.OUT").c_str());
  f.Start("Enter P Y");
  f.program().printer = port.get();
  ASSERT_TRUE(f.RunUntilWait());
  EXPECT_EQ(f.Read("C:\\PRN.OUT"),
            "\r\n-[Files in C:\\FILES]-\r\n\r\nSMALL.ZIP         12  12-31-05 [00] small\r\n" +
                std::string(79, '-') + "\r\n");
}

}  // namespace
}  // namespace sk::test
