// SPDX-License-Identifier: Apache-2.0
#pragma once
// The surfaces a search has recorded, found by their hash in one flat table: every evaluated node
// asks, and a set of strings would allocate a node and copy the text each time. The texts stay
// with their owner; the table keeps an index into it and compares the text on equal hashes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ime_core/zh_prediction/open_slots.h"

namespace tavn {

class SurfaceIndex {
 public:
  // Whether no recorded surface equals `surface`; if none does, records `index` for it.
  // surface_of(i) gives recorded surface i; `hash` is the surface's hash, whatever its function.
  template <class SurfaceOf>
  bool insert(std::string_view surface, std::uint64_t hash, std::uint32_t index, SurfaceOf surface_of) {
    if ((recorded_ + 1) * 4 > slots_.size() * 3) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (!slot.used) {
        slot = Slot{hash, index, true};
        ++recorded_;
        return true;
      }
      if (slot.hash == hash && surface_of(slot.index) == surface) return false;
    }
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t index = 0;
    bool used = false;
  };

  // Doubles the table; should the allocation fail, the table is left as it was.
  void grow() {
    double_open_slots(
        slots_, kFirstSlots, [](const Slot& slot) { return slot.used; },
        [](const Slot& slot) { return static_cast<std::size_t>(slot.hash); });
  }

  static constexpr std::size_t kFirstSlots = 1024;
  std::vector<Slot> slots_;
  std::size_t recorded_ = 0;
};

}  // namespace tavn
