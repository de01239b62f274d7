// SPDX-License-Identifier: Apache-2.0
#pragma once
// The request's open-addressed tables (linear probing over a power-of-two number of slots) grow
// the same way.
#include <cstddef>
#include <utility>
#include <vector>

namespace tavn {

// Doubles the slots (or makes `first` of them, a power of two), moving every used slot to the
// first free slot from its hash: `used(slot)` tells a used slot, `hash(slot)` the hash it is filed
// under.
template <class Slot, class Used, class Hash>
void double_open_slots(std::vector<Slot>& slots, std::size_t first, Used used, Hash hash) {
  std::vector<Slot> larger(slots.empty() ? first : slots.size() * 2);
  const std::size_t mask = larger.size() - 1;
  for (Slot& slot : slots) {
    if (!used(slot)) continue;
    std::size_t at = hash(slot) & mask;
    while (used(larger[at])) at = (at + 1) & mask;
    larger[at] = std::move(slot);
  }
  slots.swap(larger);
}

}  // namespace tavn
