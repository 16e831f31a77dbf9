#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/errors.h"

namespace sk {

namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

int StartCode(int err) {
  return err == ENOMEM || err == EAGAIN ? 7 : 5;
}

// The signals a child must see with their default action: an ignored disposition survives exec.
constexpr int kChildDefaults[] = {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD};

[[noreturn]] void ChildSide(const ChildRequest& r, int report_fd) {
  for (int sig : kChildDefaults) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int err = 0;
  if (chdir(r.host_dir.c_str()) != 0) {
    err = errno;
  } else {
    setenv("PWD", r.host_dir.c_str(), 1);
    if (r.command.empty()) {
      execlp(r.shell.c_str(), r.shell.c_str(), static_cast<char*>(nullptr));
    } else {
      execl("/bin/sh", "sh", "-c", r.command.c_str(), static_cast<char*>(nullptr));
    }
    err = errno;
  }
  // Only reached when the child could not become the program: the parent learns why.
  while (write(report_fd, &err, sizeof err) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// The terminal's foreground goes back to us when an interactive child left it elsewhere.
void ReclaimTerminal() {
  if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) == getpgrp()) return;
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetpgrp(STDIN_FILENO, getpgrp());
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Waits for one key on the plain terminal; keys typed while the child ran do not count.
void PauseOnTerminal(const std::string& text) {
  if (!isatty(STDIN_FILENO)) return;
  WriteAll(STDOUT_FILENO, "\r\n" + text);
  struct termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  struct termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  tcflush(STDIN_FILENO, TCIFLUSH);
  char buf[64];
  for (;;) {
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  // The rest of a function key's sequence must not reach the program as keys of their own.
  struct pollfd pfd = {STDIN_FILENO, POLLIN, 0};
  while (poll(&pfd, 1, 30) > 0 && read(STDIN_FILENO, buf, sizeof buf) > 0) {
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  WriteAll(STDOUT_FILENO, "\r\n");
}

// While a child runs, Ctrl-C and Ctrl-\ on the terminal are the child's business.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &int_);
    sigaction(SIGQUIT, &ign, &quit_);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &int_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction int_ {
  }, quit_{};
};

}  // namespace

int RealProcessRunner::Run(const ChildRequest& r) {
  if (on_terminal_) {
    for (const auto& line : r.notice) WriteAll(STDOUT_FILENO, line + "\r\n");
  }
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw DosError(StartCode(errno), "pipe");
  IgnoreInterrupts quiet;
  pid_t pid = fork();
  if (pid < 0) {
    int err = errno;
    close(report[0]);
    close(report[1]);
    throw DosError(StartCode(err), "fork");
  }
  if (pid == 0) ChildSide(r, report[1]);
  close(report[1]);
  int child_err = 0;
  ssize_t got;
  do {
    got = read(report[0], &child_err, sizeof child_err);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      status = 0;
      break;
    }
  }
  if (on_terminal_) ReclaimTerminal();
  if (got == static_cast<ssize_t>(sizeof child_err)) {
    throw DosError(StartCode(child_err), std::string("cannot start: ") + std::strerror(child_err));
  }
  if (on_terminal_ && !r.pause_text.empty()) PauseOnTerminal(r.pause_text);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

int FakeProcessRunner::Run(const ChildRequest& r) {
  calls.push_back(r);
  if (fail_code != 0) throw DosError(fail_code, "child refused");
  return child ? child(r) : 0;
}

}  // namespace sk
