// Locate over 238 areas of 800-line lists that finds nothing, timed side by side with
// `grep -F -i -c` on the same files and reported as the counter "ratio" (to stay at or below 2).
// Also the three sorts of an 800-entry list ("SortList/0..2": name, date, downloads).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "control/config.h"
#include "control/program.h"
#include "screen/areamenu.h"
#include "store/liststore.h"
#include "tests/support/fixture.h"
#include "tools/locate.h"
#include "tools/sort.h"

// Handed to posix_spawnp, so grep runs with this process's environment.
extern char** environ;

namespace sk {
namespace {

constexpr int kAreas = 238;
constexpr int kLines = 800;
// Neither the word table nor the generated names contain this text, so both searches read every
// line without stopping early.
const char* kNeedle = "QQ-NOT-THERE";

// Deterministic filler text: file lines of the usual shape, some comments.
class Words {
 public:
  // A linear congruential step from seed 42, taking bits above the lowest 16. Every run builds the
  // same lists. Next and Number share one seed, so their calls draw from a single sequence.
  std::string Next() {
    static const char* words[] = {"utility", "game", "BBS",       "door",   "archive", "ANSI",
                                  "editor",  "menu", "Shareware", "update", "patch",   "viewer",
                                  "Windows", "DOS",  "network",   "modem",  "fax",     "driver"};
    seed_ = seed_ * 1103515245u + 12345u;
    return words[(seed_ >> 16) % (sizeof words / sizeof *words)];
  }
  unsigned Number() {
    seed_ = seed_ * 1103515245u + 12345u;
    return (seed_ >> 16) % 100000;
  }

 private:
  unsigned seed_ = 42;
};

std::string ListText(Words& w) {
  std::string out;
  for (int i = 0; i < kLines; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "F%05u.ZIP", w.Number());
    // Every 40th line is a section comment. The others start with a name and a bracketed number
    // below 100, and each line is then padded with words to at least 70 characters.
    std::string line = i % 40 == 0
                           ? std::string(" ---- ") + w.Next() + " section ----"
                           : std::string(name) + "   [" + std::to_string(w.Number() % 100) + "] ";
    while (line.size() < 70) line += w.Next() + " ";
    out += line + "\r\n";
  }
  return out;
}

// Makes 238 directories, C:\AREAS\A001 to A238, each with a FILES.BBS. One Words runs across all
// of them, so the lists differ. hosts keeps the host paths for grep.
struct ManyAreas {
  ManyAreas() {
    Words w;
    std::vector<std::string> config;
    for (int a = 1; a <= kAreas; ++a) {
      char dir[32];
      std::snprintf(dir, sizeof dir, "C:\\AREAS\\A%03d", a);
      config.push_back(dir);
      std::string list = std::string(dir) + "\\FILES.BBS";
      f.Write(list, ListText(w));
      hosts.push_back(f.Host(list));
    }
    f.Config(config);
    Program& p = f.Start();
    p.StartDrive = "C:";
    p.StartDir = "C:\\BBS";
    LoadConfig(p);
    PaintMainScreen(p, 1);
  }
  test::Fixture f;
  std::vector<std::string> hosts;
};

// Static, so the areas are written and the program started only once for all iterations.
ManyAreas& Areas() {
  static ManyAreas areas;
  return areas;
}

void Grep(const std::vector<std::string>& files) {
  std::vector<std::string> args = {"grep", "-F", "-i", "-c", kNeedle};
  args.insert(args.end(), files.begin(), files.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // grep's per-file counts go to /dev/null; only its running time is measured.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
}

void LocateNothing(benchmark::State& state) {
  ManyAreas& a = Areas();
  Program& p = a.f.program();
  double locate = 0, grep = 0;
  for (auto _ : state) {
    locate += Seconds([&] {
      // Each iteration starts from a fresh menu state. The queued "x" closes the not-found
      // message, so LocateString returns without waiting for a key.
      p.menu = MenuState{};
      p.loc.ContinueLocate = true;
      p.loc.SearchText = kNeedle;
      a.f.console().Type(std::string_view("x"));  // the key that closes the not-found message
      LocateString(p);
      benchmark::DoNotOptimize(p.loc.LocateFound);
    });
    grep += Seconds([&] { Grep(a.hosts); });
  }
  // Ending on the last area with nothing found shows that every area was searched.
  if (p.menu.CurrentArea != kAreas || p.loc.LocateFound)
    state.SkipWithError("the search did not run over every area");
  state.counters["locate_ms"] = locate * 1000 / static_cast<double>(state.iterations());
  state.counters["grep_ms"] = grep * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = locate / grep;
}
BENCHMARK(LocateNothing)->Unit(benchmark::kMillisecond)->Iterations(10);

// Builds 800 entries from the generated lines. Each entry gets the same date text, and the date
// key is either 940704 or another pseudo-random number, so the date order meets many ties.
void SortList(benchmark::State& state) {
  Words w;
  ListStore list;
  std::string text = ListText(w);
  // The text ends with CRLF, so after the last line start equals the size and no empty entry is
  // made.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    Entry e;
    e.Line = text.substr(start, end - start);
    e.Rec.DateText = " 7-04-94";
    e.Rec.DateKey = static_cast<int32_t>(w.Number() % 2 == 0 ? 940704 : w.Number());
    list.Entries.push_back(std::move(e));
    start = end + 2;
  }
  auto order = static_cast<SortOrder>(state.range(0));
  for (auto _ : state) {
    ListStore copy;
    // Copying the entries is left out of the timing, so only the sort is measured.
    state.PauseTiming();
    copy.Entries = list.Entries;
    state.ResumeTiming();
    SortEntries(copy, copy.RecordCount(), order, '[', true);
    benchmark::DoNotOptimize(copy.Entries.data());
  }
}
BENCHMARK(SortList)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sk
