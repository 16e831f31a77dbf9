#include "tools/print.h"

#include <memory>

#include "platform/printer.h"
#include "screen/getinput.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/utils.h"

namespace sk {

namespace {

// Lines are handed on in blocks; what was handed on stays when a later block fails.
constexpr size_t kBlockBytes = 32768;

class Channel {
 public:
  virtual ~Channel() = default;
  void Write(std::string_view bytes) {
    pending_ += bytes;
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
    block.swap(pending_);
    if (!block.empty()) Deliver(block);
  }
  std::string pending_;
};

class FileChannel : public Channel {
 public:
  FileChannel(Program& p, std::string path) : p_(p), path_(std::move(path)) {
    // Opening for appending creates the file, so a name the disk refuses fails here.
    p_.dos.AppendFile(path_, "");
  }

 protected:
  void Deliver(std::string_view bytes) override { p_.dos.AppendFile(path_, bytes); }
  void Finish() override {}

 private:
  Program& p_;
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

// The output file as DOS would open it: blanks around the name do not count, and the name
// must be a plain 8.3 name (no wildcards).
std::string OutputPath(Program& p) {
  std::string name = Trim(p.out.OutputFileName);
  size_t cut = name.find_last_of("\\/:");
  std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  if (!IsValid83(base)) throw DosError(64, "bad file name: " + name);
  // DOS refuses to open the list we hold; here the report would end up inside the list.
  std::string list =
      JoinPath(p.store.CurrentDir, p.cfg.ListNames[static_cast<size_t>(p.store.ListKind)]);
  if (!p.store.CurrentDir.empty() && p.dos.FullPath(name) == p.dos.FullPath(list)) {
    throw DosError(70, "the loaded list");
  }
  return name;
}

std::unique_ptr<Channel> OpenChannel(Program& p) {
  if (p.out.ToFile) return std::make_unique<FileChannel>(p, OutputPath(p));
  if (!p.printer) throw DosError(68, "no printer");
  return std::make_unique<PrinterChannel>(p.printer->Open());
}

}  // namespace

std::string ReportLine(const Entry& e) {
  const std::string& line = e.Line;
  if (e.Rec.IsComment()) return line;
  std::string out =
      Pad(line.substr(0, 12), 12) + FmtInt(e.Rec.Size, 8) + "  " + Pad(e.Rec.DateText, 8);
  if (line.size() > 12) out += line.substr(12, 49);
  return out;
}

void PrintList(Program& p) {
  while (!PollKey(p).empty()) {
  }
  ShadowBox(p, 11, 22, 15, 3,
            {" ╔══════════════════════════════════╗ ", " ║  Preparing to       the FileList ║ ",
             " ║        Are You Sure? [Y/n]       ║ ", " ╚══════════════════════════════════╝ "});
  p.scr.Color(0, 3);
  p.scr.At(12, 39, "PRINT");
  ReadKey(p, true, true);
  if (p.LastKey != "Y" && p.LastKey != Chr(13)) return;
  p.scr.Color(16, 3);
  p.scr.At(12, 24, "         Printing the List        ");
  p.scr.At(13, 24, "          Please Stand By...      ");

  // A failing step shows the print-output box and unwinds; the channel closes on the way.
  TrapScope trap(p, TrapKind::kPrintOutput);
  std::unique_ptr<Channel> out;
  Step(p, [&] { out = OpenChannel(p); });
  auto put = [&](std::string line) {
    line += "\r\n";
    Step(p, [&] { out->Write(line); });
  };
  put("");
  put("-[Files in " + p.store.CurrentDir + "]-");
  put("");
  const auto& s = p.store;
  for (int e = 1; e <= s.RecordCount(); ++e) {
    if (PollKey(p) == Chr(27)) break;
    put(ReportLine(s.At(e)));
  }
  put(std::string(79, '-'));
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
  if (code == 2 || reply.empty()) {
    o.ToFile = false;
    return;
  }
  o.OutputFileName = Upper(reply);
  p.scr.ShowCursor(false);
}

}  // namespace sk
