// Opening a large area: an 800-line list in a directory of 50,000 files, timed side by side with
// its floor (one reading of the directory and of the list file) and reported as the counter
// "ratio", which should stay at or below 3. Also the peak memory of the real program holding an
// 800-line list of 256-character lines ("peak_MiB", to stay under 16).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bench/timing.h"
#include "control/program.h"
#include "control/sk100.h"
#include "store/loadlist.h"
#include "tests/support/fixture.h"
#include "tests/support/tmux_session.h"

namespace sk {
namespace {

constexpr int kFiles = 50000;
const char* kDir = "C:\\FILES";
const char* kList = "C:\\FILES\\FILES.BBS";

std::string Name(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "F%05d.ZIP", i);
  return buf;
}

struct BigArea {
  BigArea() {
    f.Mkdir(kDir);
    for (int i = 0; i < kFiles; ++i)
      std::ofstream(f.Host(std::string(kDir) + "\\" + Name(i))) << "x";
    std::string list;
    // Names spread over the directory, a few missing, comments, and wildcard fields.
    for (int i = 0; i < 800; ++i) {
      if (i % 100 == 7) {
        list += " -- comment " + std::to_string(i) + "\r\n";
      } else if (i % 100 == 13) {
        list += "F4999?.ZIP   [00] a wildcard name field\r\n";
      } else {
        list += Name(i % 50 == 0 ? kFiles + i : i * 61) + "    [00] description of the file\r\n";
      }
    }
    f.Write(kList, list);
    Program& p = f.Start();
    p.cfg.AreaCount = 1;
    p.cfg.Areas[1].Path = kDir;
    p.store.CurrentDir = kDir;
  }
  test::Fixture f;
};

BigArea& Area() {
  static BigArea area;
  return area;
}

// What the load cannot do without: list the directory once and read the list once.
size_t Floor(const std::string& dir, const std::string& list) {
  size_t n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  std::ifstream in(list, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return n + ss.str().size();
}

void LoadBigList(benchmark::State& state) {
  BigArea& a = Area();
  Program& p = a.f.program();
  double load = 0, floor = 0;
  for (auto _ : state) {
    load += Seconds([&] {
      p.ReloadHeader = true;  // no progress texts
      LoadList(p);
      benchmark::DoNotOptimize(p.store.RecordCount());
      DiscardList(p);
    });
    floor += Seconds([&] { benchmark::DoNotOptimize(Floor(a.f.Host(kDir), a.f.Host(kList))); });
  }
  state.counters["ratio"] = load / floor;
}
BENCHMARK(LoadBigList)->Unit(benchmark::kMillisecond)->Iterations(7);

long PeakKiB(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

void PeakMemory(benchmark::State& state) {
  if (!testing::TmuxSession::Available()) {
    state.SkipWithError("tmux is not installed");
    return;
  }
  test::Fixture f;
  std::string list;
  for (int i = 0; i < 800; ++i)
    list += " " + std::string(255, static_cast<char>('a' + i % 26)) + "\r\n";
  f.Write(kList, list);
  f.Config({"C:\\FILES"});
  long peak = 0;
  for (auto _ : state) {
    testing::TmuxSession t("sh -c 'cd " + f.root() + "/c/BBS && SKDRIVES=\"C=" + f.root() +
                           "/c;D=" + f.root() + "/d\" SKESCDELAY=10 exec " SK_BENCH_BINARY "'");
    t.WaitFor("│Home/End│");
    t.Keys("Enter");
    t.WaitFor("[File Area]");
    peak = PeakKiB(t.Pid());
    t.Keys("Escape");
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace sk

__attribute__((weak)) int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
