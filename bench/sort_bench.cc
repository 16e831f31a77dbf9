// The three sorts of an 800-entry list ("SortList/0..2": name, date, downloads).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sort.h"
#include "work/liststore.h"

namespace sk {
namespace {

// Every 40th of these lines is a section comment.
constexpr int kLines = 800;

// Deterministic filler text: file lines of the usual shape, some comments.
class Words {
 public:
  std::string Next() {
    static const char* words[] = {"utility", "game", "BBS",       "door",   "archive", "ANSI",
                                  "editor",  "menu", "Shareware", "update", "patch",   "viewer",
                                  "Windows", "DOS",  "network",   "modem",  "fax",     "driver"};
    // A linear congruential generator with the fixed seed 42, so every run builds the same list;
    // it uses bits above the 16th.
    seed_ = seed_ * 1103515245u + 12345u;
    return words[(seed_ >> 16) % (sizeof words / sizeof *words)];
  }
  unsigned Number() {
    // Shares the seed with Next, so interleaving the two calls changes both sequences.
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
    std::string line = i % 40 == 0
                           ? std::string(" ---- ") + w.Next() + " section ----"
                           : std::string(name) + "   [" + std::to_string(w.Number() % 100) + "] ";
    while (line.size() < 70) line += w.Next() + " ";
    out += line + "\r\n";
  }
  return out;
}

void SortList(benchmark::State& state) {
  Words w;
  ListStore list;
  std::string text = ListText(w);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    Entry e;
    e.Line = text.substr(start, end - start);
    e.Rec.DateText = " 7-04-94";
    // About half the entries share 940704, which gives the date sort many ties.
    e.Rec.DateKey = static_cast<int32_t>(w.Number() % 2 == 0 ? 940704 : w.Number());
    list.Entries.push_back(std::move(e));
    start = end + 2;
  }
  auto order = static_cast<SortOrder>(state.range(0));
  for (auto _ : state) {
    ListStore copy;
    // Each iteration sorts a fresh copy, and copying is kept out of the timing so that only
    // SortEntries is measured.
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
