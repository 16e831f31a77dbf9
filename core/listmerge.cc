#include "core/listmerge.h"

#include <iterator>
#include <list>
#include <unordered_map>
#include <vector>

#include "core/blocks.h"
#include "core/listfile.h"
#include "core/textlines.h"

namespace sk {
namespace {

// One line, or one description block with its lines joined by "\n", and the key it is
// compared by.
struct Unit {
  std::string text;
  std::string key;
};

// The loader pads a short line to 13 characters; on disk the same line may be unpadded.
std::string_view KeyOf(std::string_view line) {
  if (line.size() > 13) return line;
  size_t end = line.find_last_not_of(' ');
  return line.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

std::vector<Unit> UnitsOf(std::string_view text, bool multiline) {
  const std::vector<std::string> lines = SplitLines(std::string(text));
  std::vector<std::string_view> views(lines.begin(), lines.end());
  std::vector<Unit> units;
  for (const LineBlock& b : SplitBlocks(views, multiline)) {
    Unit u;
    for (size_t i = b.first; i < b.first + b.count; ++i) {
      if (i > b.first) {
        u.text += '\n';
        u.key += '\n';
      }
      u.text += lines[i];
      u.key += KeyOf(lines[i]);
    }
    units.push_back(std::move(u));
  }
  return units;
}

using Counts = std::unordered_map<std::string, long>;

Counts CountOf(const std::vector<Unit>& units) {
  Counts c;
  for (const Unit& u : units) ++c[u.key];
  return c;
}

}  // namespace

std::string MergeLists(std::string_view base, std::string_view ours, std::string_view theirs,
                       bool multiline) {
  const std::vector<Unit> b = UnitsOf(base, multiline);
  const std::vector<Unit> o = UnitsOf(ours, multiline);
  const std::vector<Unit> t = UnitsOf(theirs, multiline);
  const Counts in_base = CountOf(b);
  const Counts in_theirs = CountOf(t);

  std::list<Unit> result(o.begin(), o.end());
  // What they removed goes from ours where ours still has it; the last copies go first.
  for (const auto& [key, n] : in_base) {
    auto found = in_theirs.find(key);
    long removed = n - (found == in_theirs.end() ? 0 : found->second);
    for (auto it = result.end(); removed > 0 && it != result.begin();) {
      --it;
      if (it->key != key) continue;
      it = result.erase(it);
      --removed;
    }
  }

  // Theirs in order: a unit beyond the count base has of it is one they added.
  Counts budget = in_base;
  Counts seen;  // occurrences of each key met so far in theirs
  std::vector<std::list<Unit>::iterator> placed(t.size(), result.end());
  std::vector<bool> added(t.size(), false);
  for (size_t i = 0; i < t.size(); ++i) {
    long& left = budget[t[i].key];
    if (left > 0) {
      --left;
    } else {
      added[i] = true;
    }
  }
  for (size_t i = 0; i < t.size(); ++i) {
    ++seen[t[i].key];
    if (!added[i]) continue;
    auto at = result.end();  // else at the end
    if (i == 0) {
      at = result.begin();
    } else if (added[i - 1]) {
      at = std::next(placed[i - 1]);
    } else {
      // The predecessor as it occurs in theirs: its n-th copy in ours, or the last one.
      const std::string& key = t[i - 1].key;
      long want = seen[key] - 1, n = 0;
      auto last = result.end();
      for (auto it = result.begin(); it != result.end(); ++it) {
        if (it->key != key) continue;
        last = it;
        if (n++ == want) break;
      }
      if (last != result.end()) at = std::next(last);
    }
    placed[i] = result.insert(at, t[i]);
  }

  std::string_view eol = LineEndOf(ours.empty() ? theirs : ours);
  std::string out;
  for (const Unit& u : result) {
    for (char c : u.text) {
      if (c == '\n') {
        out += eol;
      } else {
        out += c;
      }
    }
    out += eol;
  }
  return out;
}

}  // namespace sk
