/*
 * Opens print jobs on the host according to an SKPRINTER-style setting. An empty setting runs lp.
 * An absolute path with no blanks that is not an executable regular file is appended to as a file.
 * Anything else is run through /bin/sh -c with the report written to its input. Every failure is
 * thrown as PrinterFailure carrying a DOS error code and a message, and a job's Close must be
 * called to find out whether printing worked, since the destructors only release resources.
 * FakePrinter keeps jobs in memory and fails on demand for tests.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/errors.h"

extern char** environ;

namespace sk {

namespace {

// A printer that stops or fails while printing: device fault.
constexpr int kDeviceFault = 25;

// Added to the not-found and cannot-run messages.
constexpr char kWhatToDo[] = ": set SKPRINTER, or print to a file with Alt-P";

// The program a command line starts: its first word.
std::string CommandName(const std::string& command) {
  // Leading blanks are skipped, so "  lp -d x" gives "lp"; an all-blank command comes back
  // unchanged.
  size_t start = command.find_first_not_of(" \t");
  if (start == std::string::npos) return command;
  size_t end = command.find_first_of(" \t", start);
  return command.substr(start, end == std::string::npos ? end : end - start);
}

// Why a printer command that ended with this wait status did not print.
PrinterFailure CommandFailure(const std::string& name, int status, bool quit_early) {
  std::string why;
  // 127 and 126 are the shell's exit statuses for a command that was not found and one that could
  // not be run.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    why = name + ": not found" + kWhatToDo;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 126) {
    why = name + ": cannot be run" + kWhatToDo;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    why = name + ": failed with exit status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    why = name + ": ended by signal " + std::to_string(WTERMSIG(status));
  } else {
    // Exit status 0 lands here. When quit_early is set, the command closed its input and exited
    // successfully before taking the whole report.
    why = name + (quit_early ? ": stopped reading the report" : ": failed");
  }
  return PrinterFailure(kDeviceFault, why);
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // Short writes are carried on from where they stopped, and EINTR is retried.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

class FileJob : public PrintJob {
 public:
  FileJob(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FileJob() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void Write(std::string_view bytes) override {
    if (int err = WriteAll(fd_, bytes)) Fail(err);
  }
  void Close() override {
    // fd_ is cleared before close, so the destructor never closes it a second time, even when
    // Close throws.
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) Fail(errno);
  }

 private:
  [[noreturn]] void Fail(int err) {
    throw PrinterFailure(ErrnoToCode(err), path_ + ": " + std::strerror(err));
  }
  int fd_;
  std::string path_;
};

// A pipe to a printer command. A command that quit early must not end the program through
// SIGPIPE: the signal is held back while writing and a pending one is taken away.
class CommandJob : public PrintJob {
 public:
  CommandJob(pid_t pid, int fd, std::string name) : pid_(pid), fd_(fd), name_(std::move(name)) {}
  ~CommandJob() override {
    if (fd_ >= 0) ::close(fd_);
    Reap();
  }

  void Write(std::string_view bytes) override {
    sigset_t pipe_only, old, pending;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigpending(&pending);
    // Checked before blocking: a SIGPIPE already pending from elsewhere is left alone, and only
    // one raised by this write is taken away.
    bool was_pending = sigismember(&pending, SIGPIPE) == 1;
    // With SIGPIPE blocked, a write to a closed pipe returns EPIPE and leaves the signal pending
    // instead of delivering it.
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
    int err = WriteAll(fd_, bytes);
    if (err == EPIPE && !was_pending) {
      struct timespec none = {0, 0};
      // The zero timeout only polls. The loop repeats on EINTR and stops once the pending signal
      // is taken or none is pending.
      while (sigtimedwait(&pipe_only, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (err == EPIPE) {
      // The command is gone: how it ended says why.
      ::close(fd_);
      fd_ = -1;
      throw CommandFailure(name_, Reap(), true);
    }
    if (err != 0) throw PrinterFailure(ErrnoToCode(err), name_ + ": " + std::strerror(err));
  }

  void Close() override {
    int fd = fd_;
    fd_ = -1;
    // Closing the write end gives the command end of input. Then it is waited for, and a close
    // failure or any nonzero or signalled end throws.
    bool closed = fd < 0 || ::close(fd) == 0;
    int status = Reap();
    if (!closed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      throw CommandFailure(name_, status, false);
    }
  }

 private:
  int Reap() {
    int status = 0;
    // Returns -1 without waiting once the child has been reaped, so a Close followed by the
    // destructor waits only once.
    if (pid_ <= 0) return -1;
    while (::waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) {
        status = -1;
        break;
      }
    }
    pid_ = -1;
    return status;
  }

  pid_t pid_;
  int fd_;
  std::string name_;
};

std::unique_ptr<PrintJob> OpenFile(const std::string& path) {
  // O_APPEND makes each print add to the file. O_CLOEXEC keeps the descriptor out of spawned
  // commands. O_NOCTTY stops a terminal device from becoming the controlling terminal. The mode
  // 0666 is reduced by the umask.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    int err = errno;
    throw PrinterFailure(ErrnoToCode(err), path + ": " + std::strerror(err));
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw PrinterFailure(75, path + ": is a directory");
  }
  return std::make_unique<FileJob>(fd, path);
}

std::unique_ptr<PrintJob> StartCommand(const std::string& command) {
  int fds[2];
  // Both ends are close-on-exec. The dup2 onto 0 gives the child a copy without that flag, so only
  // its standard input survives exec.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    int err = errno;
    throw PrinterFailure(ErrnoToCode(err), CommandName(command) + ": " + std::strerror(err));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // The command's messages would write over the screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // This must come after the open onto 1, so that standard error also goes to /dev/null.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  // These signals are reset to their default actions and the mask is cleared, so the command does
  // not inherit the program's ignored or blocked signals.
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM}) sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::string sh = "sh", dash_c = "-c", cmd = command;
  // argv needs writable char pointers, hence the local string copies.
  char* argv[] = {sh.data(), dash_c.data(), cmd.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  // posix_spawn returns an error number rather than setting errno. A command the shell cannot find
  // still starts here, and shows up later as exit status 127.
  if (rc != 0) {
    ::close(fds[1]);
    throw PrinterFailure(kDeviceFault,
                         CommandName(command) + ": cannot start: " + std::strerror(rc));
  }
  return std::make_unique<CommandJob>(pid, fds[1], CommandName(command));
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

class HostPrinter : public PrinterPort {
 public:
  explicit HostPrinter(std::string_view setting) {
    // Blanks are trimmed from both ends; an all-blank setting leaves setting_ empty, which means
    // lp.
    size_t first = setting.find_first_not_of(" \t");
    size_t last = setting.find_last_not_of(" \t");
    if (first != std::string_view::npos) setting_ = setting.substr(first, last - first + 1);
  }

  std::unique_ptr<PrintJob> Open() override {
    if (setting_.empty()) return StartCommand("lp");
    // "/dev/lp0" is opened as a file, "/usr/bin/lpr" runs as a command because it is executable,
    // and "/usr/bin/lpr -P x" runs as a command because it contains a blank.
    bool plain_path = setting_[0] == '/' && setting_.find_first_of(" \t") == std::string::npos;
    if (plain_path && !IsExecutableFile(setting_)) return OpenFile(setting_);
    return StartCommand(setting_);
  }

 private:
  std::string setting_;
};

class FakeJob : public PrintJob {
 public:
  FakeJob(FakePrinter& printer, size_t index) : printer_(printer), index_(index) {}
  void Write(std::string_view bytes) override {
    std::string& out = printer_.jobs[index_];
    // Once the total would pass write_limit, only the bytes up to the limit are kept before the
    // throw. With limit 10, 8 bytes held and a write of 5, 2 bytes are added. The min keeps the
    // count at zero when the job already holds more than the limit.
    if (printer_.fail_write != 0 && out.size() + bytes.size() > printer_.write_limit) {
      out += bytes.substr(0, printer_.write_limit - std::min(out.size(), printer_.write_limit));
      throw DosError(printer_.fail_write, "fake printer");
    }
    out += bytes;
  }
  void Close() override {
    // A failing Close leaves closed false for that job.
    if (printer_.fail_close != 0) throw DosError(printer_.fail_close, "fake printer");
    printer_.closed[index_] = true;
  }

 private:
  FakePrinter& printer_;
  size_t index_;
};

}  // namespace

std::unique_ptr<PrinterPort> MakeHostPrinter(const char* skprinter) {
  // A null SKPRINTER is treated like an empty one, which means lp.
  return std::make_unique<HostPrinter>(skprinter ? skprinter : "");
}

std::unique_ptr<PrintJob> FakePrinter::Open() {
  if (fail_open != 0) throw DosError(fail_open, "fake printer");
  // jobs and closed grow together, so a job's index points into both. Each FakeJob refers back to
  // this printer, so the printer must outlive its jobs.
  jobs.emplace_back();
  closed.push_back(false);
  return std::make_unique<FakeJob>(*this, jobs.size() - 1);
}

}  // namespace sk
