// Short names (8.3 names, the name fields of list lines: at most 12 bytes) in an open-addressed
// table of 16-byte slots. A large directory streams past a table of a list's names at one or
// two slots per file, with no node of a hash map to chase and no copy of the name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace sk {

class NameTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // `fold`: a-z count as A-Z. `expected`: how many names will be kept (the table grows anyway).
  NameTable(bool fold, size_t expected = 0);

  // Whether a name can be kept: 1 to 12 bytes, no NUL.
  static bool Fits(std::string_view name);
  // The value kept for `name` (which Fits), made as kNone when the name is new.
  uint32_t& At(std::string_view name);
  // The value kept for `name`; null when it was never made (or cannot be kept).
  uint32_t* Find(std::string_view name) {
    return const_cast<uint32_t*>(static_cast<const NameTable*>(this)->Find(name));
  }
  const uint32_t* Find(std::string_view name) const {
    Slot k;
    if (name.empty() || name.size() > 12 || !KeyOf(name, &k)) return nullptr;
    const size_t h = Hash(k);
    // Most names of a large directory are not kept: a bit per name, in a filter small enough
    // to stay in the cache, turns most of them away before the table is touched.
    if (!(filter_[((h >> 32) / 64) & (filter_.size() - 1)] >> ((h >> 32) % 64) & 1)) return nullptr;
    const Slot& s = slots_[Probe(k, h)];
    return s.a == 0 ? nullptr : &s.value;
  }
  size_t size() const { return count_; }

 private:
  // A name's first eight bytes in `a` (never 0: a name is not empty), the rest in `b`.
  struct Slot {
    uint64_t a = 0;
    uint32_t b = 0;
    uint32_t value = kNone;
  };

  // False when the name holds a NUL (it would read as a shorter one).
  bool KeyOf(std::string_view name, Slot* k) const {
    char buf[12] = {};
    char no_nul = 1;
    for (size_t i = 0; i < name.size() && i < sizeof buf; ++i) {
      char c = name[i];
      no_nul &= static_cast<char>(c != 0);
      buf[i] = fold_ && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    std::memcpy(&k->a, buf, 8);
    std::memcpy(&k->b, buf + 8, 4);
    return no_nul != 0;
  }
  static size_t Hash(const Slot& k) {
    uint64_t h = (k.a ^ (k.b * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  // The slot holding `key`, or the empty one it would take.
  size_t Probe(const Slot& key, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.a == 0 || (s.a == key.a && s.b == key.b)) return i;
    }
  }
  void Mark(size_t hash) {
    filter_[((hash >> 32) / 64) & (filter_.size() - 1)] |= uint64_t{1} << ((hash >> 32) % 64);
  }
  void Grow();

  bool fold_;
  size_t count_ = 0;
  std::vector<Slot> slots_;
  std::vector<uint64_t> filter_;  // four bits for each slot
};

}  // namespace sk
