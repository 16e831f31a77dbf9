// The printer device PRN: a report goes to a printer command's standard input, or is appended
// to a file or device.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace sk {

// A failure of the host printer, with the reason an operator can act on, naming the command
// or file ("lp: not found: set SKPRINTER, or print to a file with Alt-P").
struct PrinterFailure : DosError {
  PrinterFailure(int c, const std::string& reason) : DosError(c, reason) {}
};

// One report on its way to the printer. Destroying an open job closes it without reporting.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  // Throws DosError when the printer takes no more.
  virtual void Write(std::string_view bytes) = 0;
  // Ends the report; throws DosError when the printer reported a failure.
  virtual void Close() = 0;
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Throws DosError when the printer cannot be reached.
  virtual std::unique_ptr<PrintJob> Open() = 0;
};

// The host's printer, from SKPRINTER: unset or empty runs "lp"; an absolute path without
// blanks that is not an executable file names a file or device the report is appended to;
// anything else is a command line run by /bin/sh with the report on its standard input (its
// output is discarded). A command that cannot start or exits with a failure is a printer
// failure.
std::unique_ptr<PrinterPort> MakeHostPrinter(const char* skprinter);

// A printer for tests: keeps every report; can fail on open, after some bytes, or on close.
class FakePrinter : public PrinterPort {
 public:
  std::unique_ptr<PrintJob> Open() override;

  std::vector<std::string> jobs;  // one per opened job, as far as it got
  std::vector<bool> closed;       // whether each job was closed normally
  int fail_open = 0;              // error code to fail Open with; 0: no failure
  int fail_write = 0;             // error code for a write past write_limit bytes
  size_t write_limit = 0;
  int fail_close = 0;  // error code for Close
};

}  // namespace sk
