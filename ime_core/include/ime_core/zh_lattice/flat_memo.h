// SPDX-License-Identifier: Apache-2.0
#pragma once
// A per-call memo from small fixed-size keys to values: open addressing over a flat list with a
// power-of-two table, so a lookup costs a multiply and a probe instead of a division and a node
// per entry. Values stay in place while more are added.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace tavn {

// Hash: a callable giving a well-mixed std::uint64_t for a key.
template <class Key, class Value, class Hash>
class FlatMemo {
 public:
  // The value of the key, or null.
  Value* find(const Key& key) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash{}(key) & mask;; i = (i + 1) & mask) {
      const std::uint32_t held = slots_[i];
      if (held == 0) return nullptr;
      if (entries_[held - 1].first == key) return &entries_[held - 1].second;
    }
  }

  // Adds a key that find did not find.
  Value& add(const Key& key, Value value) {
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Hash{}(key) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    entries_.emplace_back(key, std::move(value));
    slots_[i] = static_cast<std::uint32_t>(entries_.size());
    return entries_.back().second;
  }

  std::size_t size() const { return entries_.size(); }

 private:
  void grow() {
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      std::size_t i = Hash{}(entries_[e].first) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = static_cast<std::uint32_t>(e + 1);
    }
  }

  std::deque<std::pair<Key, Value>> entries_;
  std::vector<std::uint32_t> slots_;  // entry index + 1; 0 is empty
};

// Mixes a 64-bit key (the finaliser of splitmix64).
inline std::uint64_t mix_key(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// For memos keyed by where something lies: copies made once per source.
struct AddressHash {
  std::uint64_t operator()(const void* p) const { return mix_key(reinterpret_cast<std::uintptr_t>(p)); }
};

}  // namespace tavn
