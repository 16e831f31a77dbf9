/*
 * Builds throwaway directory trees that stand for drives C: and D:, runs the program on a
 * pseudo-terminal while typing scripted keys as their prompts appear, and provides the
 * plain-system-call floors the benchmarks compare it with. RunProgram strips escape sequences from
 * the output through PlainText so that a step's wait text can be matched, and times each step from
 * its keys to the last output before the next keys. When it runs the program under strace,
 * CountMetadataCalls reads the log afterwards and counts stat and access calls and directory
 * listings touching one host directory. A Tree must outlive every run on it, because its
 * destructor removes the whole root.
 */
#include "bench/pty_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace sk::bench {

namespace fs = std::filesystem;

// mkdtemp rewrites the trailing XXXXXX in place, so the template's buffer becomes the unique name;
// c/BBS exists from the start because RunProgram changes into it, and d backs drive D.
Tree::Tree() {
  std::string tmpl = (fs::temp_directory_path() / "sk100-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
  fs::create_directories(root_ + "/c/BBS");
  fs::create_directories(root_ + "/d");
}

Tree::~Tree() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

// The directories are created and the open retried only when the first open fails with ENOENT, so
// writing many files into an existing directory costs one open each. A single write must take
// every byte; a partial write throws instead of looping.
void Tree::Write(const std::string& rel, const std::string& bytes) const {
  std::string path = C(rel);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 && errno == ENOENT) {
    fs::create_directories(fs::path(path).parent_path());
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  if (fd < 0) throw std::runtime_error("cannot write " + path);
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    ::close(fd);
    throw std::runtime_error("short write " + path);
  }
  ::close(fd);
}

// Every line gets a CR LF ending, the last one included.
void Tree::Config(const std::vector<std::string>& lines) const {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  Write("BBS/SK100.CNF", text);
}

namespace {

// What a terminal shows as text: escape sequences left out, UTF-8 kept.
class PlainText {
 public:
  // A state machine whose state carries over between calls, so a sequence split across two reads
  // is still stripped. After ESC, '[' starts a CSI that ends at its final byte in 0x40..0x7e, ']'
  // starts an OSC ended by BEL or ESC, and '(' or ')' consumes one charset byte; any other byte
  // ends the escape. Control bytes other than newline are dropped and bytes of 128 and above are
  // kept. Example: "\x1b[2JHome" yields "Home".
  void Feed(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      char c = p[i];
      switch (state_) {
        case kText:
          if (c == '\x1b') {
            state_ = kEsc;
          } else if (static_cast<unsigned char>(c) >= 32 || c == '\n') {
            text_ += c;
          }
          break;
        case kEsc:
          state_ = c == '[' ? kCsi : c == ']' ? kOsc : c == '(' || c == ')' ? kCharset : kText;
          break;
        case kCsi:
          if (c >= 0x40 && c <= 0x7e) state_ = kText;
          break;
        case kOsc:
          if (c == '\a' || c == '\x1b') state_ = kText;
          break;
        case kCharset:
          state_ = kText;
          break;
      }
    }
  }
  // Searches all text gathered since the last Clear; RunProgram clears after each send, so a wait
  // text counts only if it appeared after the previous keys.
  bool Has(const std::string& s) const { return text_.find(s) != std::string::npos; }
  void Clear() { text_.clear(); }

 private:
  enum { kText, kEsc, kCsi, kOsc, kCharset } state_ = kText;
  std::string text_;
};

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RunResult RunProgram(const Tree& tree, const std::vector<Step>& script,
                     const std::string& strace_out) {
  RunResult r;
  struct winsize ws = {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  std::string cwd = tree.root() + "/c/BBS";
  std::string drives = "C=" + tree.root() + "/c;D=" + tree.root() + "/d";
  double start = Now();
  int master = -1;
  // The child gets the slave side as its controlling terminal with the 80 x 25 size; the parent
  // keeps the master descriptor.
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    r.error = "forkpty failed";
    return r;
  }
  if (pid == 0) {
    // Exit codes 126 (chdir failed) and 127 (exec failed) reach the parent as "did not exit
    // cleanly".
    if (chdir(cwd.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("SKDRIVES", drives.c_str(), 1);
    setenv("SKESCDELAY", "1", 1);
    unsetenv("SKCNF");
    const char* binary = std::getenv("SK_BENCH_PROGRAM");
    if (!binary || !*binary) binary = SK_BENCH_BINARY;
    if (strace_out.empty()) {
      execl(binary, binary, static_cast<char*>(nullptr));
    } else {
      // -f follows child processes, and -y annotates descriptors with their paths, which
      // CountMetadataCalls relies on.
      execlp("strace", "strace", "-f", "-qq", "-y", "-e",
             "trace=%stat,%fstat,access,faccessat,faccessat2,openat,getdents64", "-o",
             strace_out.c_str(), binary, static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  PlainText plain;
  size_t step = 0;
  const double deadline = start + 60;
  char buf[65536];
  // A key is sent only after the terminal has been quiet for a while: the program drains keys
  // typed ahead of a prompt. That quiet time is the program waiting, not working, and is left
  // out of the time reported.
  const double quiet = 0.03;
  double last_output = start, idle = 0, sent = start;
  for (;;) {
    bool ready =
        step < script.size() && (script[step].wait.empty() || plain.Has(script[step].wait));
    // Keys go out only after output has been quiet for `quiet` seconds. The previous step's time
    // ends at the last output, not at the send, and the quiet wait is added to idle. Example:
    // output stops at 1.20 and keys go out at 1.23, so idle grows by 0.03.
    if (ready && Now() - last_output >= quiet) {
      const std::string& keys = script[step].keys;
      if (step > 0) r.step_seconds.push_back(std::max(0.0, last_output - sent));
      idle += Now() - last_output;
      sent = Now();
      if (::write(master, keys.data(), keys.size()) < 0) break;
      plain.Clear();
      ++step;
      continue;
    }
    struct pollfd pfd = {master, POLLIN, 0};
    // When ready, poll only until the quiet period would end (at least 1 ms), so the send is not
    // delayed; otherwise wait up to a second before checking the deadline again.
    int wait_ms =
        ready ? std::max(1, static_cast<int>((last_output + quiet - Now()) * 1000)) : 1000;
    int n = ::poll(&pfd, 1, wait_ms);
    if (n < 0 && errno == EINTR) continue;
    if (Now() > deadline) {
      r.error = "timed out waiting for \"" + (step < script.size() ? script[step].wait : "") + "\"";
      kill(pid, SIGKILL);
      break;
    }
    // The poll timed out; the loop checks readiness again.
    if (n == 0) continue;
    ssize_t got = ::read(master, buf, sizeof buf);
    if (got <= 0) break;  // EIO: the program has ended and closed the terminal
    r.tty_bytes += static_cast<size_t>(got);
    last_output = Now();
    plain.Feed(buf, static_cast<size_t>(got));
    // Without this check, the script would wait for its next prompt until the deadline.
    if (plain.Has("too large to read into memory")) {
      r.error = "the program refused the list as too large";
      kill(pid, SIGKILL);
      break;
    }
    // SK_BENCH_TRACE echoes the raw output to standard error.
    if (std::getenv("SK_BENCH_TRACE")) ::write(2, buf, static_cast<size_t>(got));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Covers the whole process, including the tail after the last keys, minus the quiet waits before
  // each send.
  r.seconds = Now() - start - idle;
  // The last step runs until the process has been reaped.
  if (step > 0) r.step_seconds.push_back(Now() - sent);
  ::close(master);
  // A timeout or refusal keeps its message; otherwise an early end comes before a bad exit status.
  if (r.error.empty() && step < script.size())
    r.error = "the program ended before \"" + script[step].wait + "\"";
  if (r.error.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    r.error = "the program did not exit cleanly";
  return r;
}

// Each strace line starts with a pid and spaces, and the call name runs from there to the first
// '('. Lines with "resumed>" are skipped.
MetaCalls CountMetadataCalls(const std::string& strace_out, const std::string& dir) {
  static const std::set<std::string, std::less<>> kinds = {"stat",       "lstat",     "fstat",
                                                           "newfstatat", "statx",     "fstatat64",
                                                           "access",     "faccessat", "faccessat2"};
  MetaCalls m;
  std::ifstream in(strace_out);
  // An unreadable log leaves every count at -1; a readable one starts them at 0.
  if (!in) return m;
  m.total = m.in_dir = m.dir_reads = 0;
  std::string line;
  // A file named by its full path, or (-y) by a name relative to a descriptor of `dir`.
  const std::string quoted = "\"" + dir + "/";
  const std::string relative = "<" + dir + ">, \"";
  // A prefix without a slash, so directories below `dir` match as well.
  const std::string opened = "\"" + dir;
  std::set<std::string> unread;  // "pid fd" of directories opened and not listed yet
  while (std::getline(in, line)) {
    size_t from = line.find_first_not_of("0123456789 ");
    size_t paren = line.find('(', from);
    if (from == std::string::npos || paren == std::string::npos ||
        line.find("resumed>") != std::string::npos)
      continue;
    std::string_view call(line.data() + from, paren - from);
    // A directory is read once per opening of it (or of one below it) that is then listed: an
    // opening only to sync the directory lists nothing.
    if (call == "openat") {
      // The key is the pid prefix plus the descriptor number, the text after "= " up to the '<' of
      // the path annotation.
      size_t eq = line.rfind("= ");
      std::string key =
          line.substr(0, from) +
          (eq == std::string::npos ? "" : line.substr(eq + 2, line.find('<', eq) - eq - 2));
      if (line.find(opened) != std::string::npos && line.find("O_DIRECTORY") != std::string::npos)
        unread.insert(key);
      else
        unread.erase(key);  // the descriptor now names something else
    }
    if (call == "getdents64") {
      // The descriptor of getdents64 runs from '(' to '<'. The erase succeeds only for the first
      // listing after an opening, so the repeated getdents64 calls of one listing count once.
      size_t lt = line.find('<', paren);
      if (lt != std::string::npos &&
          unread.erase(line.substr(0, from) + line.substr(paren + 1, lt - paren - 1)) > 0)
        ++m.dir_reads;
    }
    if (!kinds.count(call)) continue;
    // total counts every stat or access call, whatever path it names.
    ++m.total;
    size_t at = line.find(quoted), skip = quoted.size();
    if (at == std::string::npos) {
      at = line.find(relative);
      skip = relative.size();
    }
    if (at == std::string::npos) continue;
    size_t end = line.find('"', at + skip);
    std::string_view name(line.data() + at + skip, end - at - skip);
    // in_dir counts only names directly in `dir` (no slash) that are not lists ending in .BBS.
    if (!name.empty() && name.find('/') == std::string_view::npos && !name.ends_with(".BBS"))
      ++m.in_dir;
  }
  return m;
}

bool HaveStrace() {
  // Runs a shell; true only when strace -V exits with status 0.
  return std::system("strace -V >/dev/null 2>&1") == 0;
}

size_t ReadDirFloor(const std::string& dir) {
  size_t n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

std::string ReadFloor(const std::string& path) {
  std::string out;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // An unopenable file gives an empty string, the same as an empty file.
  if (fd < 0) return out;
  char buf[65536];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return out;
}

void ReplaceFloor(const std::string& path, const std::string& bytes) {
  // The temporary name sits beside `path`, so the rename replaces the file within one filesystem;
  // fsync comes before the rename.
  std::string temp = path + ".floor";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write " + temp);
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fsync(fd) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot write " + temp);
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error("rename " + temp);
}

void GrepFloor(const std::string& needle, const std::vector<std::string>& files) {
  std::vector<std::string> args = {"grep", "-F", "-i", "-l", needle};
  args.insert(args.end(), files.begin(), files.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // grep's standard output goes to /dev/null, and its exit status is ignored, so finding nothing
  // is not an error. When the spawn fails, nothing is waited for.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
}

// Takes a copy, so sorting leaves the caller's vector as it was. An empty vector gives 0; an even
// count averages the two middle values, e.g. {3,1,2,4} gives 2.5.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace sk::bench
