/*
 * Prints the loaded list, or appends it to a report file, after a Y/n confirmation. Lines are
 * collected in a Channel, which hands them on in blocks to a FileChannel or a PrinterChannel;
 * OpenChannel chooses between the two from OutputState.ToFile. PrintList writes the report head,
 * one line per entry and the report end, each through Step under a print-output trap, and then
 * closes the channel. ToggleListOutput flips ToFile and asks for a file name when output switches
 * to a file.
 */
#include "tools/print.h"

#include <memory>

#include "platform/printer.h"
#include "screen/getinput.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/utils.h"
#include "work/report.h"

namespace sk {

namespace {

// Lines are handed on in blocks; what was handed on stays when a later block fails.
constexpr size_t kBlockBytes = 32768;

class Channel {
 public:
  virtual ~Channel() = default;
  void Write(std::string_view bytes) {
    pending_ += bytes;
    // A block is handed on once pending_ reaches kBlockBytes, so a block can be longer than
    // kBlockBytes by part of the last line added.
    if (pending_.size() >= kBlockBytes) Flush();
  }
  // Delivers the rest and ends the report.
  void Close() {
    Flush();
    Finish();
  }

 protected:
  virtual void Deliver(std::string_view bytes) = 0;
  virtual void Finish() = 0;

 private:
  void Flush() {
    std::string block;
    // The swap empties pending_ before Deliver runs, so a block whose delivery throws is not sent
    // again by Close.
    block.swap(pending_);
    if (!block.empty()) Deliver(block);
  }
  std::string pending_;
};

class FileChannel : public Channel {
 public:
  FileChannel(Session& p, std::string path) : p_(p), path_(std::move(path)) {
    // Opening for appending creates the file, so a name the disk refuses fails here.
    p_.dos.AppendFile(path_, "");
  }

 protected:
  void Deliver(std::string_view bytes) override { p_.dos.AppendFile(path_, bytes); }
  void Finish() override {}

 private:
  Session& p_;
  std::string path_;
};

class PrinterChannel : public Channel {
 public:
  explicit PrinterChannel(std::unique_ptr<PrintJob> job) : job_(std::move(job)) {}

 protected:
  void Deliver(std::string_view bytes) override { job_->Write(bytes); }
  void Finish() override { job_->Close(); }

 private:
  std::unique_ptr<PrintJob> job_;
};

std::unique_ptr<Channel> OpenChannel(Session& session, const ListStore& store,
                                     const OutputState& out, PrinterPort* printer) {
  if (out.ToFile) {
    return std::make_unique<FileChannel>(session, ReportPath(session, store, out.OutputFileName));
  }
  // Without a printer port this fails with DosError 68 before anything is written, and the trap
  // handles it like any other failing step.
  if (!printer) throw DosError(68, "no printer");
  return std::make_unique<PrinterChannel>(printer->Open());
}

}  // namespace

void PrintList(Program& p) {
  // Drains waiting keys so that a key typed earlier cannot answer the Y/n prompt below.
  while (!PollKey(p).empty()) {
  }
  ShadowBox(p, 11, 22, 15, 3,
            {" ╔══════════════════════════════════╗ ", " ║  Preparing to       the FileList ║ ",
             " ║        Are You Sure? [Y/n]       ║ ", " ╚══════════════════════════════════╝ "});
  p.scr.Color(0, 3);
  // Fills the gap left in the second box line.
  p.scr.At(12, 39, "PRINT");
  ReadKey(p, true, true);
  // Only Y or Enter goes on; any other key leaves without output.
  if (p.LastKey != "Y" && p.LastKey != Chr(13)) return;
  p.scr.Color(16, 3);
  p.scr.At(12, 24, "         Printing the List        ");
  p.scr.At(13, 24, "          Please Stand By...      ");

  // A failing step shows the print-output box and unwinds; the channel closes on the way.
  TrapScope trap(p, TrapKind::kPrintOutput);
  std::unique_ptr<Channel> out;
  Step(p, [&] { out = OpenChannel(p, p.store, p.out, p.printer); });
  // Each line gets CRLF and is written through Step, so a failed write goes to the print-output
  // trap.
  auto put = [&](std::string line) {
    line += "\r\n";
    Step(p, [&] { out->Write(line); });
  };
  for (const std::string& line : ReportHead(p.store.CurrentDir)) put(line);
  const auto& s = p.store;
  for (int e = 1; e <= s.RecordCount(); ++e) {
    // Esc is checked before each entry; the report end is still written and the channel closed
    // afterwards.
    if (PollKey(p) == Chr(27)) break;
    put(ReportLine(s.At(e)));
  }
  put(ReportEnd());
  Step(p, [&] { out->Close(); });
  p.scr.Color(7, 1);
}

void ToggleListOutput(Program& p) {
  auto& o = p.out;
  o.ToFile = !o.ToFile;
  if (!o.ToFile) return;
  p.scr.Color(0, 3);
  p.scr.At(25, 1, std::string(80, ' '));
  p.scr.At(25, 2, " Enter Filename for List Output - [            ]");
  std::string reply = o.OutputFileName;
  int cursor = 1, code = 0;
  LineEdit(p, 25, 37, cursor, 12, 12, reply, code);
  // Code 2 (cancel) or an empty name switches output back to the printer.
  if (code == 2 || reply.empty()) {
    o.ToFile = false;
    return;
  }
  o.OutputFileName = Upper(reply);
  p.scr.ShowCursor(false);
}

}  // namespace sk
