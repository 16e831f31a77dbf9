// The peak memory of the real program holding an 800-line list of 256-character lines
// ("peak_MiB", to stay under 16).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bench/timing.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "tests/support/fixture.h"
#include "tests/support/tmux_session.h"

namespace sk {
namespace {

const char* kList = "C:\\FILES\\FILES.BBS";

// Returns the VmHWM value from /proc status, the process's peak resident memory in kB, or -1 when
// no such line is found.
long PeakKiB(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Skipped without tmux. The real program runs in the BBS directory with drives C and D mapped.
// After the main screen appears, Enter opens the area, and the peak is read while the list is
// held. Escape then leaves.
void PeakMemory(benchmark::State& state) {
  if (!testing::TmuxSession::Available()) {
    state.SkipWithError("tmux is not installed");
    return;
  }
  test::Fixture f;
  std::string list;
  // Each line is a blank and 255 copies of one letter, 256 characters before CRLF.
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

// Weak, so a main defined elsewhere in the same link takes its place.
__attribute__((weak)) int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
