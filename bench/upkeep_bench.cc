// The nightly upkeep commands of the real program (build/sk100) over 238 areas of 800-line
// lists, against floors made of the standard tools on the same tree (they never call our
// code): `allfiles` against find | sort of every file's name, size and date beside a reading
// of every list; `dupes --content` against find | sort of the sizes and sha256sum of the same
// candidates (every file that shares its size with another). Counters: prog_ms and floor_ms
// (medians), ratio; the label states the target (at most 1.5 times the floor) and whether it
// was met.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/timing.h"

namespace {

constexpr int kAreas = 238;
constexpr int kLines = 800;
constexpr int kRuns = 5;
constexpr double kTarget = 1.5;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Shell(const std::string& cmd) {
  return std::system(cmd.c_str());
}

// 238 areas of 800 listed files each, sizes from 32 to 1,055 bytes; one file in nine has the
// contents of a file in another area.
class UpkeepTree {
 public:
  UpkeepTree() {
    char tmpl[] = "/tmp/sk100-upkeep-XXXXXX";
    root_ = mkdtemp(tmpl);
    ::mkdir((root_ + "/c").c_str(), 0755);
    ::mkdir((root_ + "/c/BBS").c_str(), 0755);
    ::mkdir((root_ + "/c/AREAS").c_str(), 0755);
    std::string config = "BOARDNAME: Benchmark Board\r\n";
    for (int a = 1; a <= kAreas; ++a) {
      char dir[32];
      std::snprintf(dir, sizeof dir, "A%03d", a);
      config += std::string("C:\\AREAS\\") + dir + "\r\n";
      const std::string host = root_ + "/c/AREAS/" + dir;
      ::mkdir(host.c_str(), 0755);
      std::string list;
      for (int i = 0; i < kLines; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d%04d.ZIP", a, i);
        const unsigned seed = (i % 9 == 0) ? static_cast<unsigned>(i) : a * 100003u + i;
        const size_t size = 32 + (seed * 2654435761u >> 7) % 1024;
        std::string bytes(size, '\0');
        unsigned x = seed * 747796405u + 2891336453u;
        for (char& ch : bytes) {
          x = x * 1664525u + 1013904223u;
          ch = static_cast<char>(x >> 24);
        }
        Write(host + "/" + name, bytes);
        list += std::string(name) + " [" + std::to_string(i % 100) + "] File number " +
                std::to_string(i) + " of area " + dir + "\r\n";
        if (i % 4 == 0) list += "                  a second line of its description\r\n";
      }
      Write(host + "/FILES.BBS", list);
    }
    Write(root_ + "/c/BBS/SK100.CNF", config);
  }
  ~UpkeepTree() { Shell("rm -rf '" + root_ + "'"); }

  const std::string& root() const { return root_; }
  std::string Areas() const { return root_ + "/c/AREAS"; }

  // The program's batch command, its output to /dev/null; the exit status.
  int Run(const std::vector<std::string>& args) const {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("SKDRIVES", ("C=" + root_ + "/c").c_str(), 1);
      if (chdir((root_ + "/c/BBS").c_str()) != 0) _exit(3);
      int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> argv = {const_cast<char*>(SK_BENCH_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(SK_BENCH_BINARY, argv.data());
      _exit(3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static void Write(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    ::close(fd);
  }

  std::string root_;
};

UpkeepTree& Tree() {
  static UpkeepTree tree;
  return tree;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args, int want_status,
             const std::string& floor) {
  UpkeepTree& t = Tree();
  std::vector<double> prog, base;
  // One untimed pass of each warms the page cache for both.
  t.Run(args);
  Shell(floor);
  for (auto _ : state) {
    int status = 0;
    double p = sk::Seconds([&] { status = t.Run(args); });
    if (status != want_status) state.SkipWithError("unexpected exit status");
    double f = sk::Seconds([&] { Shell(floor); });
    prog.push_back(p);
    base.push_back(f);
    state.SetIterationTime(p);
  }
  const double p = Median(prog), f = Median(base);
  state.counters["prog_ms"] = p * 1000;
  state.counters["floor_ms"] = f * 1000;
  state.counters["ratio"] = p / f;
  char label[96];
  std::snprintf(label, sizeof label, "target ratio <= %.1f: %s", kTarget,
                p / f <= kTarget ? "met" : "NOT MET");
  state.SetLabel(label);
}

// The whole all-files list, written into a file.
void AllFiles(benchmark::State& state) {
  UpkeepTree& t = Tree();
  const std::string out = t.root() + "/ALLFILES.TXT";
  const std::string floor = "cd '" + t.Areas() +
                            "' && find . -type f -printf '%h %f %s %TY-%Tm-%Td\\n' | sort > '" +
                            t.root() + "/floor.txt' && cat */FILES.BBS > /dev/null";
  Measure(state, {"allfiles", "--output", out}, 0, floor);
}
BENCHMARK(AllFiles)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// Duplicates by name and content: every file shares its size with others, so all are read.
void DupesContent(benchmark::State& state) {
  UpkeepTree& t = Tree();
  const std::string floor = "cd '" + t.Areas() +
                            "' && find . -type f -printf '%s %p\\n' | sort -n > /dev/null && "
                            "find . -type f -name 'F*.ZIP' -print0 | xargs -0 sha256sum | "
                            "sort > /dev/null";
  Measure(state, {"dupes", "--content"}, 1, floor);
}
BENCHMARK(DupesContent)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
