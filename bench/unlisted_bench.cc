// The unlisted-file search on a large area: 50,000 files, 800 listed. Each operation is timed
// side by side with its floor, one reading of the directory plus writing the same lines, and
// reported as a ratio (the counter "ratio"); it should stay at or below 3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "bench/timing.h"
#include "control/program.h"
#include "control/sk100.h"
#include "ops/unlisted.h"
#include "store/loadlist.h"
#include "tests/support/fixture.h"

namespace sk {
namespace {

constexpr int kFiles = 50000;
constexpr int kListed = 800;
const char* kDir = "C:\\FILES";
const char* kList = "C:\\FILES\\FILES.BBS";
const char* kScratch = "D:\\SCRATCH.TXT";

std::string Name(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "U%05d.BIN", i);
  return buf;
}

// Built once: the area, its list and a program over it.
struct Area {
  Area() {
    f.Mkdir(kDir);
    for (int i = 0; i < kFiles; ++i)
      std::ofstream(f.Host(std::string(kDir) + "\\" + Name(i))) << "x";
    // Every 60th file is listed, so the unlisted ones are spread over the whole directory.
    for (int i = 0; i < kListed; ++i) list += Name(i * 60) + "     [00] listed\r\n";
    RestoreList();
    Program& p = f.Start();
    p.cfg.AreaCount = 1;
    p.cfg.Areas[1].Path = kDir;
    p.menu.CurrentArea = 1;
    p.store.CurrentDir = kDir;
  }
  void RestoreList() { f.Write(kList, list); }
  test::Fixture f;
  std::string list;
};

Area& TheArea() {
  static Area area;
  return area;
}

// The floor: one reading of the directory and one write of `lines`.
void Floor(Program& p, const std::string& lines) {
  benchmark::DoNotOptimize(p.dos.ListDir(kDir));
  p.dos.AppendFile(kScratch, lines);
}

// One pass of the search: the list's names, the scan that stops at fifteen, their lines.
void ScanFifteen(benchmark::State& state) {
  Area& a = TheArea();
  Program& p = a.f.program();
  double floor = 0, scan = 0;
  for (auto _ : state) {
    std::string lines;
    scan += Seconds([&] {
      p.store.OrphanSearchMode = true;
      LoadList(p);
      ListedNames listed(p.cfg, p.store.Entries);
      DiscardList(p);
      for (const DosEntry& e : ScanUnlisted(p, kDir, listed, 15)) lines += UnlistedLine(p, e.name);
      p.dos.AppendFile(kList, lines);
      p.store.OrphanSearchMode = false;
    });
    floor += Seconds([&] { Floor(p, lines); });
    state.PauseTiming();
    a.RestoreList();
    p.dos.Delete(kScratch);
    state.ResumeTiming();
  }
  state.counters["ratio"] = scan / floor;
}
BENCHMARK(ScanFifteen)->Unit(benchmark::kMillisecond)->Iterations(5);

// Append All: every unlisted file of the directory gets its line.
void AppendAll(benchmark::State& state) {
  Area& a = TheArea();
  Program& p = a.f.program();
  double floor = 0, append = 0;
  for (auto _ : state) {
    a.f.console().Type(std::string_view("x"));  // the key that dismisses the final message
    append += Seconds([&] {
      p.store.OrphanSearchMode = true;
      AppendAllUnlisted(p);
      p.store.OrphanSearchMode = false;
    });
    state.PauseTiming();
    std::string appended = p.dos.ReadFile(kList).substr(a.list.size());
    a.RestoreList();
    state.ResumeTiming();
    floor += Seconds([&] { Floor(p, appended); });
    state.PauseTiming();
    p.dos.Delete(kScratch);
    state.ResumeTiming();
  }
  state.counters["ratio"] = append / floor;
}
BENCHMARK(AppendAll)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace sk

// The benchmark binary gathers every file of bench/; a main of another file takes precedence.
__attribute__((weak)) int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
