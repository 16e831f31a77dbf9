// `sk100 check` (the real binary, no terminal) on an area of 50,000 files whose list has 9,999
// lines, against a floor of `ls -f` on the directory plus `cat` of the list, both processes.
// Counters: prog_ms and floor_ms (medians), ratio (target at most 1.5), and with strace
// meta_files (metadata calls on the area's files, target 0: the directory types them) and
// dir_reads (openings of the directory for reading, target 1). The names are in small letters
// and followed by dates inside the name field, as lists of real archives are.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/pty_run.h"
#include "bench/timing.h"

extern char** environ;

namespace sk::bench {
namespace {

constexpr int kFiles = 50000;
constexpr int kLines = 9999;
constexpr int kRuns = 15;

std::string FileName(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "f%06d.zip", i);
  return buf;
}

// Every fifth file, in the style of a public archive's list: the date right after the name,
// then a continuation line now and then.
std::string ListText() {
  std::string out;
  for (int i = 0; i < kLines; ++i) {
    if (i % 10 == 9) {
      out += "                 more about the file above\r\n";
      continue;
    }
    out += FileName(i * 5) + "  12/15/2010 06:34 PM  11258 Bytes\r\n";
  }
  return out;
}

// Runs a program with its output to /dev/null; `dir` its working directory, `env` extra
// variables. With `strace_out` under strace.
void Spawn(const std::vector<std::string>& args, const std::string& dir,
           const std::vector<std::string>& env, const std::string& strace_out = "") {
  std::vector<std::string> all = args;
  if (!strace_out.empty()) {
    all.insert(all.begin(), {"strace", "-f", "-qq", "-y", "-e",
                             "trace=%stat,%fstat,access,faccessat,faccessat2,openat,getdents64",
                             "-o", strace_out});
  }
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = env;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
}

void Check9999Among50000(benchmark::State& state) {
  Tree tree;
  tree.Files("FILES", kFiles, FileName);
  tree.Write("FILES/FILES.BBS", ListText());
  tree.Config({"C:\\FILES"});
  const std::string dir = tree.C("FILES");
  const std::string list = tree.C("FILES/FILES.BBS");
  const std::vector<std::string> env = {"SKDRIVES=C=" + tree.root() + "/c"};
  const char* binary = std::getenv("SK_BENCH_PROGRAM");
  const std::vector<std::string> check = {binary ? binary : SK_BENCH_BINARY, "check"};
  auto run = [&] { Spawn(check, tree.C("BBS"), env); };
  auto floor = [&] {
    Spawn({"ls", "-f", dir}, "", {});
    Spawn({"cat", list}, "", {});
  };
  run();
  floor();  // caches warm for both
  std::vector<double> prog, fl;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      prog.push_back(Seconds(run));
      fl.push_back(Seconds(floor));
    }
    state.SetIterationTime(Median(prog));
  }
  const double p = Median(prog), f = Median(fl), ratio = p / f;
  state.counters["prog_ms"] = p * 1000;
  state.counters["floor_ms"] = f * 1000;
  state.counters["ratio"] = ratio;
  std::string label = "target ratio <= 1.5 " + std::string(ratio <= 1.5 ? "met" : "NOT met");
  if (HaveStrace()) {
    const std::string out = tree.root() + "/strace.txt";
    Spawn(check, tree.C("BBS"), env, out);
    MetaCalls m = CountMetadataCalls(out, dir);
    state.counters["meta_files"] = static_cast<double>(m.in_dir);
    state.counters["dir_reads"] = static_cast<double>(m.dir_reads);
    label += m.in_dir == 0 ? ", no file's metadata" : ", metadata of files looked at";
    label += m.dir_reads == 1 ? ", one directory read" : ", directory read more than once";
  }
  state.SetLabel(label);
}
BENCHMARK(Check9999Among50000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sk::bench
