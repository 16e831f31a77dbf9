// The real program on a pseudo-terminal, driven by a key script, and the trees it runs on.
// Nothing here calls the program's own code: the floors the benchmarks set beside it must not
// flatter it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace sk::bench {

// A directory tree under the temporary directory, removed at the end.
class Tree {
 public:
  Tree();
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  const std::string& root() const { return root_; }
  // Host path of a path below drive C: ("FILES/FILES.BBS").
  std::string C(const std::string& rel) const { return root_ + "/c/" + rel; }
  void Write(const std::string& rel, const std::string& bytes) const;
  // `count` one-byte files named by `name(i)` in C:/`dir`.
  template <typename NameFn>
  void Files(const std::string& dir, int count, NameFn name) const {
    for (int i = 0; i < count; ++i) Write(dir + "/" + name(i), "x");
  }
  // SK100.CNF in C:\BBS.
  void Config(const std::vector<std::string>& lines) const;

 private:
  std::string root_;
};

// Send `keys` once the text `wait` has appeared on the terminal since the last keys (escape
// sequences left out); an empty `wait` sends at once.
struct Step {
  std::string wait;
  std::string keys;
};

struct RunResult {
  double seconds = 0;    // from the start of the process to its end
  size_t tty_bytes = 0;  // written to the terminal
  // Per step: from sending its keys to the last output before the next keys (to the end of the
  // program for the last step).
  std::vector<double> step_seconds;
  std::string error;  // empty when the script ran to the end and the program exited
};

// Runs build/sk100 in C:\BBS of the tree on an 80 x 25 pseudo-terminal (TERM=xterm-256color)
// until it exits; SK_BENCH_PROGRAM names another binary to run. With `strace_out` it runs under
// strace, logging its metadata calls into that file (not for timing).
RunResult RunProgram(const Tree& tree, const std::vector<Step>& script,
                     const std::string& strace_out = "");

// Metadata calls (stat family, access) in an strace log: all of them, and those naming a file
// in `dir` other than the lists (*.BBS); -1 when the log cannot be read.
struct MetaCalls {
  long total = -1;
  long in_dir = -1;
  long dir_reads = -1;  // openings of `dir` or a directory below it for reading
};
MetaCalls CountMetadataCalls(const std::string& strace_out, const std::string& dir);

bool HaveStrace();

// Floors: plain system calls.
size_t ReadDirFloor(const std::string& dir);  // readdir of every name
std::string ReadFloor(const std::string& path);
// cp + fsync + rename: the bytes written to a temporary name beside `path` and renamed over it.
void ReplaceFloor(const std::string& path, const std::string& bytes);
// `grep -F -i -l needle files...` as a process.
void GrepFloor(const std::string& needle, const std::vector<std::string>& files);

double Median(std::vector<double> v);

}  // namespace sk::bench
