/*
 * Drives a private tmux server through its command-line client: each key or query is one fork and
 * exec of tmux against the session's own socket, and the output comes back through a pipe. The
 * constructor writes a config file and starts a detached session named S, and every later call
 * targets S. The waits capture the pane every 20 ms until a condition holds or the deadline
 * passes. Recording pipes the pane's output to a file in the same temporary directory, which the
 * destructor removes after it kills the server.
 */
#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace sk::testing {
namespace {

constexpr auto kPollEvery = std::chrono::milliseconds(20);

// Splits on any whitespace, so runs of spaces give no empty words.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Runs a program with the given arguments, no shell, and returns what it printed.
std::string RunProgram(const std::vector<std::string>& argv, int* status = nullptr) {
  // The client must speak UTF-8 to report glyphs, and must not think it is nested.
  std::vector<std::string> env_store;
  // Drops every variable whose name starts with TMUX, and any LC_ALL, then appends LC_ALL=C.UTF-8.
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "TMUX", 4) != 0 && std::strncmp(*e, "LC_ALL=", 7) != 0) {
      env_store.emplace_back(*e);
    }
  }
  env_store.emplace_back("LC_ALL=C.UTF-8");
  std::vector<char*> envp, args;
  // These pointers point into env_store and argv_copy, which must stay alive until execvpe runs.
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (auto& a : argv_copy) args.push_back(a.data());
  args.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The pipe becomes stdout; stdin and stderr go to /dev/null, so tmux's error messages are not
    // captured.
    dup2(fds[1], STDOUT_FILENO);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  // The parent closes its write end, so read sees end of file once the child's copies close.
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int st = 0;
  // Retries on EINTR only.
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = st;
  return out;
}

template <typename Pred>
bool PollUntil(Pred done, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kPollEvery);
  }
}

}  // namespace

bool TmuxSession::Available() {
  // Runs tmux -V once per process and keeps the result in a function-local static.
  static const bool found = [] {
    int status = 0;
    RunProgram({"tmux", "-V"}, &status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return found;
}

TmuxSession::TmuxSession(const std::string& command, const Options& options) {
  char dir[] = "/tmp/sk100-tmux-XXXXXX";
  if (!mkdtemp(dir)) throw std::runtime_error("mkdtemp failed");
  dir_ = dir;
  // A socket of its own in the test's directory: a server per test, and nothing left behind.
  socket_ = dir_ + "/socket";
  std::string conf = dir_ + "/tmux.conf";
  // escape-time 0 passes Escape on at once, and remain-on-exit keeps a dead pane so that its
  // status can still be read.
  std::ofstream(conf) << "set -g default-terminal \"" << options.term << "\"\n"
                      << "set -sg escape-time 0\n"
                      << "set -g remain-on-exit on\n"
                      << "set -g status off\n";
  // env applies the Options assignments to the command, and exec replaces the pane's shell with
  // it.
  std::string shell = "exec env " + options.env + " " + command;
  Tmux({"-f", conf, "new-session", "-d", "-s", "S", "-x", std::to_string(options.cols), "-y",
        std::to_string(options.rows), shell});
}

TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"tmux", "-u", "-S", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv);
}

void TmuxSession::Keys(const std::string& names) {
  std::vector<std::string> args = {"send-keys", "-t", "S"};
  for (auto& n : Split(names)) args.push_back(n);
  Tmux(args);
}

void TmuxSession::Text(const std::string& text) {
  Tmux({"send-keys", "-t", "S", "-l", text});
}

void TmuxSession::Hex(const std::string& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "S", "-H"};
  for (auto& b : Split(bytes)) args.push_back(b);
  Tmux(args);
}

std::string TmuxSession::Screen(bool colours) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "S"};
  if (colours) args.push_back("-e");
  return Tmux(args);
}

std::string TmuxSession::Row(int row) {
  std::istringstream in(Screen());
  std::string line;
  for (int i = 1; std::getline(in, line); ++i) {
    if (i == row) {
      // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which erases the
      // whole line.
      line.erase(line.find_last_not_of(' ') + 1);
      return line;
    }
  }
  return {};
}

bool TmuxSession::WaitFor(const std::string& text, int timeout_ms) {
  return PollUntil([&] { return Screen().find(text) != std::string::npos; }, timeout_ms);
}

bool TmuxSession::WaitGone(const std::string& text, int timeout_ms) {
  return PollUntil([&] { return Screen().find(text) == std::string::npos; }, timeout_ms);
}

std::string TmuxSession::Format(const std::string& format) {
  std::string out = Tmux({"display-message", "-p", "-t", "S", format});
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TmuxSession::Cursor TmuxSession::GetCursor() {
  Cursor c;
  std::istringstream in(Format("#{cursor_x} #{cursor_y} #{cursor_flag}"));
  int flag = 0;
  in >> c.x >> c.y >> flag;
  c.visible = flag != 0;
  return c;
}

int TmuxSession::Pid() {
  return std::atoi(Format("#{pane_pid}").c_str());
}

std::optional<int> TmuxSession::DeadStatus() {
  std::istringstream in(Format("#{pane_dead} #{pane_dead_status}"));
  int dead = 0;
  std::string status;
  in >> dead >> status;
  // pane_dead_status is empty when a signal ended the command, so that case gives nullopt.
  if (!dead || status.empty()) return std::nullopt;
  return std::atoi(status.c_str());
}

// A live pane prints "0" and a dead pane whose end is not yet known prints "1", both of size 1;
// once the status or signal is known, for example "10", the size exceeds 1.
bool TmuxSession::WaitDead(int timeout_ms) {
  // tmux marks the pane dead when the terminal closes, and learns how it ended a little later.
  return PollUntil(
      [&] { return Format("#{pane_dead}#{pane_dead_status}#{pane_dead_signal}").size() > 1; },
      timeout_ms);
}

void TmuxSession::Resize(int cols, int rows) {
  Tmux({"resize-window", "-t", "S", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

void TmuxSession::Record() {
  // -O pipes only what the pane writes, and each Record call truncates the file again through
  // cat's redirection.
  Tmux({"pipe-pane", "-O", "-t", "S", "cat > " + dir_ + "/output"});
}

std::string TmuxSession::Output() {
  std::ifstream in(dir_ + "/output", std::ios::binary);
  // A file that does not exist yet reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TmuxSession::WaitForOutput(const std::string& bytes, int timeout_ms) {
  return PollUntil([&] { return Output().find(bytes) != std::string::npos; }, timeout_ms);
}

}  // namespace sk::testing
