// Short names (8.3 names, the name fields of list lines: at most 12 bytes) in an open-addressed
// table of 16-byte slots. A large directory streams past a table of a list's names at one or
// two slots per file, with no node of a hash map to chase and no copy of the name.
#pragma once
#include <cstddef>
#include <cstdint>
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
  uint32_t* Find(std::string_view name);
  const uint32_t* Find(std::string_view name) const;
  size_t size() const { return count_; }

 private:
  // A name's first eight bytes in `a` (never 0: a name is not empty), the rest in `b`.
  struct Slot {
    uint64_t a = 0;
    uint32_t b = 0;
    uint32_t value = kNone;
  };

  Slot KeyOf(std::string_view name) const;
  size_t Probe(const Slot& key) const;  // the slot holding `key`, or the empty one it would take
  void Grow();

  bool fold_;
  size_t count_ = 0;
  std::vector<Slot> slots_;
};

}  // namespace sk
