// The real program (build/sk100) on a pseudo-terminal against floors built from plain system
// calls and standard tools, side by side in one run over the same trees and caches.
//
// Each benchmark runs a key script from start to exit and, in the same iteration, a baseline
// script on the same tree (start and quit, or open and quit for a save); the operation's time is
// the difference (for a save, that of the steps it takes; see Scenario::timed). Counters:
// prog_ms and floor_ms (medians), ratio, tty_bytes (what the operation wrote to the terminal
// beyond its baseline), meta_calls (stat and access calls beyond the baseline, from strace; -1
// without it), meta_files (those on the files of the area, not its lists) and dir_reads
// (directories opened and listed). The label states each target and whether it was met.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/pty_run.h"
#include "bench/timing.h"

namespace sk::bench {
namespace {

constexpr int kRuns = 15;  // medians of this many: single runs vary by a fifth on a busy machine

std::string Name(char prefix, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%06d.ZIP", prefix, i);
  return buf;
}

// `lines` list lines naming every `step`-th file of an area, with a comment now and then.
std::string ListOf(char prefix, int lines, int step) {
  std::string out;
  for (int i = 0; i < lines; ++i) {
    if (i % 100 == 99) {
      out += " ---- section " + std::to_string(i) + " ----\r\n";
      continue;
    }
    out += Name(prefix, (i * step) % 1000000) + " [00] description of file number " +
           std::to_string(i) + "\r\n";
  }
  return out;
}

const std::vector<Step> kIdle = {{"Home/End", "\x1b"}};

struct Scenario {
  const Tree* tree;
  std::vector<Step> script;
  std::vector<Step> baseline = kIdle;
  std::function<void()> floor;
  std::function<void()> restore = [] {};
  std::string dir;  // host directory of the area whose files' metadata calls are counted
  // When set, the operation is these steps of the script less these steps of the baseline
  // (see RunResult::step_seconds), not the whole run less the whole baseline: a save lasts a
  // millisecond beside an opening of the area that varies by more.
  std::vector<size_t> timed, base_timed;
};

double StepsTime(const RunResult& r, const std::vector<size_t>& steps) {
  double sum = 0;
  for (size_t i : steps) sum += i < r.step_seconds.size() ? r.step_seconds[i] : 0;
  return sum;
}

struct Targets {
  double ratio = 1.5;
  long tty_bytes = -1;   // at most, when >= 0
  long meta_calls = -1;  // at most, when >= 0
  long meta_files = -1;  // on the files of the area (not its lists), at most, when >= 0
};

void Measure(benchmark::State& state, const Scenario& s, const Targets& t) {
  std::vector<double> prog, floor, run_ms, base_ms;
  long bytes = 0;
  for (auto _ : state) {
    s.restore();
    RunResult base = RunProgram(*s.tree, s.baseline);
    s.restore();
    RunResult run = RunProgram(*s.tree, s.script);
    s.restore();
    double fl = Seconds(s.floor);
    if (!base.error.empty() || !run.error.empty()) {
      state.SkipWithError((run.error.empty() ? "baseline: " + base.error : run.error).c_str());
      return;
    }
    double op = s.timed.empty() ? run.seconds - base.seconds
                                : StepsTime(run, s.timed) - StepsTime(base, s.base_timed);
    prog.push_back(op);
    run_ms.push_back(run.seconds * 1000);
    base_ms.push_back(base.seconds * 1000);
    floor.push_back(fl);
    bytes = static_cast<long>(run.tty_bytes) - static_cast<long>(base.tty_bytes);
    state.SetIterationTime(std::max(op, 1e-6));
  }
  MetaCalls meta;
  if (HaveStrace()) {
    std::string out = s.tree->root() + "/strace.txt";
    s.restore();
    RunResult base = RunProgram(*s.tree, s.baseline, out);
    MetaCalls base_meta = CountMetadataCalls(out, s.dir);
    s.restore();
    RunResult run = RunProgram(*s.tree, s.script, out);
    MetaCalls run_meta = CountMetadataCalls(out, s.dir);
    s.restore();
    if (base.error.empty() && run.error.empty() && base_meta.total >= 0 && run_meta.total >= 0) {
      meta.total = run_meta.total - base_meta.total;
      meta.in_dir = run_meta.in_dir - base_meta.in_dir;
      meta.dir_reads = run_meta.dir_reads - base_meta.dir_reads;
    }
  }
  double p = Median(prog), f = Median(floor);
  double ratio = p / f;
  state.counters["prog_ms"] = p * 1000;
  state.counters["run_ms"] = Median(run_ms);
  state.counters["base_ms"] = Median(base_ms);
  state.counters["floor_ms"] = f * 1000;
  state.counters["ratio"] = ratio;
  state.counters["tty_bytes"] = static_cast<double>(bytes);
  state.counters["meta_calls"] = static_cast<double>(meta.total);
  state.counters["meta_files"] = static_cast<double>(meta.in_dir);
  state.counters["dir_reads"] = static_cast<double>(meta.dir_reads);
  char label[256];
  int n = std::snprintf(label, sizeof label, "ratio %.2f <= %.1f %s", ratio, t.ratio,
                        ratio <= t.ratio ? "met" : "MISSED");
  if (t.tty_bytes >= 0)
    n += std::snprintf(label + n, sizeof label - static_cast<size_t>(n), "; tty %ld <= %ld %s",
                       bytes, t.tty_bytes, bytes <= t.tty_bytes ? "met" : "MISSED");
  if (t.meta_calls >= 0)
    n += std::snprintf(label + n, sizeof label - static_cast<size_t>(n), "; meta %ld <= %ld %s",
                       meta.total, t.meta_calls,
                       meta.total >= 0 && meta.total <= t.meta_calls ? "met" : "MISSED");
  if (t.meta_files >= 0)
    std::snprintf(label + n, sizeof label - static_cast<size_t>(n), "; meta on files %ld <= %ld %s",
                  meta.in_dir, t.meta_files,
                  meta.in_dir >= 0 && meta.in_dir <= t.meta_files ? "met" : "MISSED");
  state.SetLabel(label);
}

// An area of `files` files with an 800-line list naming some of them (every 61st).
struct ListedArea {
  ListedArea(int files, int lines, int step, std::vector<std::string> extra_config = {}) {
    tree.Files("FILES", files, [](int i) { return Name('F', i); });
    list = ListOf('F', lines, step);
    extra_config.push_back("C:\\FILES");
    tree.Config(extra_config);
    Restore();
  }
  void Restore() const { tree.Write("FILES/FILES.BBS", list); }
  std::string Dir() const { return tree.C("FILES"); }
  std::string List() const { return tree.C("FILES/FILES.BBS"); }
  Tree tree;
  std::string list;
};

ListedArea& Area50k() {
  static ListedArea a(50000, 800, 61);
  return a;
}

const std::vector<Step> kOpenQuit = {
    {"Home/End", "\r"}, {"File Area", "\x1b"}, {"Home/End", "\x1b"}};
const std::vector<Step> kOpenSortSave = {{"Home/End", "\r"},
                                         {"File Area", "S"},
                                         {"Sort By Name", "Y"},
                                         {"Sorted By Name", "\x1b"},
                                         {"Home/End", "\x1b"}};

// Sorting and saving an 800-line list among 50,000 files, beyond opening it.
void SaveAmong50k(benchmark::State& state) {
  ListedArea& a = Area50k();
  Scenario s{&a.tree, kOpenSortSave, kOpenQuit,
             [&] { ReplaceFloor(a.List(), ReadFloor(a.List())); }, [&] { a.Restore(); }};
  s.dir = a.Dir();
  s.timed = {3};       // the save, with the menu painted again
  s.base_timed = {1};  // leaving without a save, the menu painted again
  Targets t;
  t.ratio = 2.0;
  t.meta_calls = 40;  // a few, whatever the size of the directory
  Measure(state, s, t);
}
BENCHMARK(SaveAmong50k)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor of an unlisted search: the directory and the list read, both sorted, compared.
size_t UnlistedFloor(const std::string& dir, const std::string& list) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    }
    closedir(d);
  }
  std::string bytes = ReadFloor(list);
  std::vector<std::string> listed;
  for (size_t at = 0; at < bytes.size();) {
    size_t eol = bytes.find("\r\n", at);
    if (eol == std::string::npos) eol = bytes.size();
    if (bytes[at] != ' ') listed.push_back(bytes.substr(at, std::min<size_t>(12, eol - at)));
    at = eol + 2;
  }
  for (auto& l : listed) l.erase(l.find_last_not_of(' ') + 1);
  std::sort(names.begin(), names.end());
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> unlisted;
  std::set_difference(names.begin(), names.end(), listed.begin(), listed.end(),
                      std::back_inserter(unlisted));
  return unlisted.size();
}

// The unlisted search until its box of 15: 49,200 unlisted among 50,000.
void UnlistedBox(benchmark::State& state) {
  ListedArea& a = Area50k();
  Scenario s{&a.tree,
             {{"Home/End", "O"}, {"Append to", "\x1b"}, {"Home/End", "\x1b"}},
             kIdle,
             [&] { benchmark::DoNotOptimize(UnlistedFloor(a.Dir(), a.List())); },
             [&] { a.Restore(); }};
  s.dir = a.Dir();
  Targets t;
  t.meta_files = 15;  // one for each file shown
  Measure(state, s, t);
}
BENCHMARK(UnlistedBox)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// Append All: 20,007 unlisted files get their lines (15 from the box, the rest at once); the
// list starts 15 lines short of the line limit, so it can still be read after the box.
void AppendAll(benchmark::State& state) {
  static ListedArea a(20785, 785, 26);
  std::string appended;
  for (int i = 0; i < 20007; ++i) appended += Name('F', i) + " [00] \r\n";
  Scenario s{&a.tree,
             {{"Home/End", "O"},
              {"Append to", "Y"},
              {"Include default", "N"},
              {"There may be more", "A"},
              {"Press Any Key", "x"},
              {"Home/End", "\x1b"}},
             kIdle,
             [&] {
               benchmark::DoNotOptimize(UnlistedFloor(a.Dir(), a.List()));
               int fd = ::open(a.List().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
               if (fd >= 0) {
                 benchmark::DoNotOptimize(::write(fd, appended.data(), appended.size()));
                 ::close(fd);
               }
             },
             [&] { a.Restore(); }};
  s.dir = a.Dir();
  Measure(state, s, Targets{});
}
BENCHMARK(AppendAll)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opening an 800-line list among 200,000 files.
void OpenAmong200k(benchmark::State& state) {
  static ListedArea a(200000, 800, 241);
  Scenario s{&a.tree, kOpenQuit, kIdle, [&] {
               benchmark::DoNotOptimize(ReadDirFloor(a.Dir()));
               benchmark::DoNotOptimize(ReadFloor(a.List()));
             }};
  s.dir = a.Dir();
  Measure(state, s, Targets{});
}
BENCHMARK(OpenAmong200k)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// Locate over 238 areas of 800-line lists that finds nothing.
void LocateNothing(benchmark::State& state) {
  static Tree tree;
  static std::vector<std::string> lists;
  if (lists.empty()) {
    std::vector<std::string> config;
    for (int a = 1; a <= 238; ++a) {
      char dir[32];
      std::snprintf(dir, sizeof dir, "AREAS/A%03d", a);
      config.push_back(std::string("C:\\AREAS\\A") + (dir + 7));
      tree.Write(std::string(dir) + "/FILES.BBS", ListOf('F', 800, a));
      lists.push_back(tree.C(std::string(dir) + "/FILES.BBS"));
    }
    tree.Config(config);
  }
  const char* needle = "QQ-NOT-THERE";
  Scenario s{&tree,
             {{"Home/End", "L"},
              {"Enter String", std::string(needle) + "\r"},
              {"not found", "x"},
              {"Home/End", "\x1b"}},
             kIdle,
             [&] { GrepFloor(needle, lists); }};
  s.dir = tree.C("AREAS");
  Targets t;
  t.tty_bytes = 4096;
  Measure(state, s, t);
}
BENCHMARK(LocateNothing)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 9,999-line list among 50,000 files: loaded, sorted by name and saved. The browser shows
// the size and date of every listed file, so the floor also looks at each one (fstatat beside
// the directory's descriptor, the cheapest form); without those it costs a third less.
void Lists9999(benchmark::State& state) {
  static ListedArea a(50000, 9999, 5, {"MAXRECORDS: 9999"});
  Scenario s{&a.tree, kOpenSortSave, kIdle,
             [&] {
               benchmark::DoNotOptimize(ReadDirFloor(a.Dir()));
               std::string bytes = ReadFloor(a.List());
               std::vector<std::string> lines;
               int dir = ::open(a.Dir().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
               for (size_t at = 0; at < bytes.size();) {
                 size_t eol = bytes.find("\r\n", at);
                 lines.push_back(bytes.substr(at, eol + 2 - at));
                 if (bytes[at] != ' ') {
                   struct stat st;
                   std::string name = bytes.substr(at, bytes.find(' ', at) - at);
                   benchmark::DoNotOptimize(::fstatat(dir, name.c_str(), &st, 0));
                 }
                 at = eol + 2;
               }
               ::close(dir);
               std::sort(lines.begin(), lines.end());
               std::string out;
               for (const auto& l : lines) out += l;
               ReplaceFloor(a.List(), out);
             },
             [&] { a.Restore(); }};
  s.dir = a.Dir();
  Measure(state, s, Targets{});
}
BENCHMARK(Lists9999)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sk::bench
