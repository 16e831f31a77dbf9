/*
 * Sets up and grows a NameTable. The slot count is always a power of two, which the Probe and
 * filter masks depend on. At finds or adds a slot, growing first whenever the table would pass
 * two-thirds full. Grow doubles the slots and puts every kept name back.
 */
#include "platform/name_table.h"

namespace sk {

NameTable::NameTable(bool fold, size_t expected) : fold_(fold) {
  size_t cap = 16;
  while (cap < expected + expected / 2) cap <<= 1;
  slots_.resize(cap);
  // One 64-bit word for every 16 slots, with a minimum of one word.
  filter_.resize(cap / 16);
}

bool NameTable::Fits(std::string_view name) {
  return !name.empty() && name.size() <= 12 && name.find('\0') == std::string_view::npos;
}

void NameTable::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  // The filter word index depends on the table size, so the filter is cleared and rebuilt as names
  // are put back.
  filter_.assign(slots_.size() / 16, 0);
  for (const Slot& s : old) {
    if (s.a == 0) continue;
    size_t h = Hash(s);
    slots_[Probe(s, h)] = s;
    Mark(h);
  }
}

uint32_t& NameTable::At(std::string_view name) {
  Slot k;
  KeyOf(name, &k);
  const size_t h = Hash(k);
  size_t i = Probe(k, h);
  if (slots_[i].a == 0) {
    // At most two thirds full, so that a probe for a name never kept ends soon.
    if ((count_ + 1) * 3 > slots_.size() * 2) {
      Grow();
      // Growth moves every slot, so the index must be probed again.
      i = Probe(k, h);
    }
    slots_[i].a = k.a;
    slots_[i].b = k.b;
    Mark(h);
    ++count_;
  }
  return slots_[i].value;
}

}  // namespace sk
