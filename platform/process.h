// Child programs: a command line through /bin/sh, or an interactive shell, in a host directory.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sk {

struct ChildRequest {
  std::string command;   // run as /bin/sh -c command; empty: the interactive shell
  std::string shell;     // the interactive shell's program ($SHELL or /bin/sh)
  std::string host_dir;  // where the child starts
  // Lines (UTF-8) the operator sees on the terminal above the child's own output.
  std::vector<std::string> notice;
  // When set, shown on the terminal after the child ends; then one key is awaited there, so
  // the child's output stays readable until the operator is done with it.
  std::string pause_text;
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs the child to its end and returns its status (exit code, or 128 + signal). The console
  // must be suspended around the call. Throws DosError when the child cannot be started: 7 when
  // the host lacks memory or processes, 5 for any other refusal.
  virtual int Run(const ChildRequest& request) = 0;
};

// fork and exec, waiting for the child. On a terminal it also shows the notice, holds the
// pause, and takes the terminal's foreground back from a child that kept it.
class RealProcessRunner : public ProcessRunner {
 public:
  explicit RealProcessRunner(bool on_terminal) : on_terminal_(on_terminal) {}
  int Run(const ChildRequest& request) override;

 private:
  bool on_terminal_;
};

// Runs nothing: records each request; `child` mimics what the child would do.
class FakeProcessRunner : public ProcessRunner {
 public:
  int Run(const ChildRequest& request) override;

  std::vector<ChildRequest> calls;
  std::function<int(const ChildRequest&)> child;
  int fail_code = 0;  // when set, the child cannot be started: DosError(fail_code)
};

}  // namespace sk
