// SPDX-License-Identifier: Apache-2.0
#pragma once
// A request's observed rows by context key. Every projection of every state asks for its rows
// again, nearly always finding them: a node-based map would divide by its bucket count and chase
// a node for each look-up, once per node it walks. Slots over a power of two hold each key and
// where its row is; the rows sit in a deque, whose entries stay in place as it grows, so that a
// row's address handed out stays good while the table lives.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <utility>
#include <vector>

#include "ime_core/zh_prediction/open_slots.h"

namespace tavn {

template <class Key, class Row>
class ContextRowTable {
 public:
  // `expected`: how many keys a long request stores, so that it rarely grows.
  explicit ContextRowTable(std::pmr::memory_resource* memory, std::size_t expected)
      : first_slots_(std::bit_ceil(expected * 4 / 3 + 1)), rows_(memory) {}

  // The key's row; null when the key has none.
  const Row* find(Key key) const {
    if (slots_.empty()) return nullptr;
    return slots_[slot_for(key)].row;
  }

  // Stores the row unless the key has one; either way the key's row. On a failed allocation
  // the table is as it was.
  const Row& emplace(Key key, Row row) {
    if ((rows_.size() + 1) * 4 > slots_.size() * 3) grow();
    Slot& slot = slots_[slot_for(key)];
    if (slot.row != nullptr) return *slot.row;
    rows_.push_back(std::move(row));
    slot = Slot{key, &rows_.back()};
    return rows_.back();
  }

  bool empty() const { return rows_.empty(); }
  std::size_t size() const { return rows_.size(); }

 private:
  struct Slot {
    Key key{};
    const Row* row = nullptr;  // null: free
  };

  // Context keys are word ids, or pairs of them, close together: the multiplier spreads them
  // and the fold brings its high bits down to the mask.
  static std::size_t hash_of(Key key) {
    const std::uint64_t h = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }

  // The slot that holds the key, or the free slot where it would go; the table is never full.
  std::size_t slot_for(Key key) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash_of(key) & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.row == nullptr || slot.key == key) return at;
    }
  }

  void grow() {
    double_open_slots(
        slots_, first_slots_, [](const Slot& slot) { return slot.row != nullptr; },
        [](const Slot& slot) { return hash_of(slot.key); });
  }

  std::size_t first_slots_;
  std::vector<Slot> slots_;  // empty or a power of two, at most three quarters used
  std::pmr::deque<Row> rows_;
};

}  // namespace tavn
