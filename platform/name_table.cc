#include "platform/name_table.h"

#include <cstring>

namespace sk {

namespace {

size_t Hash(uint64_t a, uint32_t b) {
  uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h ^ (h >> 31));
}

}  // namespace

NameTable::NameTable(bool fold, size_t expected) : fold_(fold) {
  size_t cap = 16;
  while (cap < expected + expected / 2) cap <<= 1;
  slots_.resize(cap);
}

bool NameTable::Fits(std::string_view name) {
  return !name.empty() && name.size() <= 12 && name.find('\0') == std::string_view::npos;
}

NameTable::Slot NameTable::KeyOf(std::string_view name) const {
  char buf[12] = {};
  for (size_t i = 0; i < name.size() && i < sizeof buf; ++i) {
    char c = name[i];
    buf[i] = fold_ && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  Slot k;
  std::memcpy(&k.a, buf, 8);
  std::memcpy(&k.b, buf + 8, 4);
  return k;
}

size_t NameTable::Probe(const Slot& key) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(key.a, key.b) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.a == 0 || (s.a == key.a && s.b == key.b)) return i;
  }
}

void NameTable::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& s : old) {
    if (s.a != 0) slots_[Probe(s)] = s;
  }
}

uint32_t& NameTable::At(std::string_view name) {
  Slot k = KeyOf(name);
  size_t i = Probe(k);
  if (slots_[i].a == 0) {
    // At most two thirds full, so that a probe for a name never kept ends soon.
    if ((count_ + 1) * 3 > slots_.size() * 2) {
      Grow();
      i = Probe(k);
    }
    slots_[i].a = k.a;
    slots_[i].b = k.b;
    ++count_;
  }
  return slots_[i].value;
}

uint32_t* NameTable::Find(std::string_view name) {
  return const_cast<uint32_t*>(static_cast<const NameTable*>(this)->Find(name));
}

const uint32_t* NameTable::Find(std::string_view name) const {
  if (!Fits(name)) return nullptr;
  const Slot& s = slots_[Probe(KeyOf(name))];
  return s.a == 0 ? nullptr : &s.value;
}

}  // namespace sk
