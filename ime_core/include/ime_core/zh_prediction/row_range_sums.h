// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sum and the largest character group of observed rows over prefix ranges, for one request:
// every node of a search projects its end states onto the same prefixes again. A node and a list
// per (row, prefix) would cost two allocations to keep each and a walk over scattered nodes to
// free them, so one open-addressed table holds them all, the prefixes end to end in one buffer.
// The table holds every row and range it keeps sums for, so that their addresses name them while
// it lives.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/format/observed_row.h"
#include "ime_core/zh_prediction/open_slots.h"
#include "ime_core/zh_prediction/prefix_range.h"

namespace tavn {

class RowRangeSums {
 public:
  struct Sums {
    std::uint64_t sum = 0;
    std::uint64_t largest = 0;
  };

  // The sums kept for the row over the range after the prefix; null when none are.
  const Sums* find(const ObservedRow* row, const PrefixRange* range, std::string_view prefix) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[slot_for(row, range, prefix, hash_of(row, range))];
    return slot.row ? &slot.sums : nullptr;
  }

  // Starts loading the slot where the row's sums over the range would be, for a find soon after.
  void prefetch(const ObservedRow* row, const PrefixRange* range) const {
    if (slots_.empty()) return;
    __builtin_prefetch(&slots_[hash_of(row, range) & (slots_.size() - 1)]);
  }

  // Keeps the sums of a (row, range, prefix) not kept yet. On a failed allocation it throws
  // std::bad_alloc and the table is as it was.
  void keep(const std::shared_ptr<const ObservedRow>& row, const PrefixRangeRef& range, std::string_view prefix,
            Sums sums) {
    // A prefix past what a slot can name is left unkept; it is worked out again when asked.
    if (prefix.size() > kLongestOffset || prefixes_.size() > kLongestOffset - prefix.size()) return;
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    Slot& slot = slots_[slot_for(row.get(), range.get(), prefix, hash_of(row.get(), range.get()))];
    if (slot.row) return;
    const std::size_t offset = prefixes_.size();
    prefixes_.append(prefix);
    try {
      holders_.emplace_back(row, range);
    } catch (...) {
      prefixes_.resize(offset);
      throw;
    }
    slot = Slot{row.get(), range.get(), static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(prefix.size()),
                sums};
    ++size_;
  }

  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kLongestOffset = UINT32_MAX;
  // A search keeps a few thousand sums: a table made this large at once is not grown and moved
  // over step by step on the way there.
  static constexpr std::size_t kFirstSlots = 4096;

  // The slots name their row and range by address only, so that a probe reads one small slot;
  // holders_ keeps what they name alive.
  struct Slot {
    const ObservedRow* row = nullptr;  // null: free
    const PrefixRange* range = nullptr;
    std::uint32_t offset = 0;  // of the prefix in prefixes_
    std::uint32_t length = 0;
    Sums sums;
  };

  // A range belongs to one prefix in practice, so the prefix is compared but not hashed.
  static std::size_t hash_of(const ObservedRow* row, const PrefixRange* range) {
    const auto a = reinterpret_cast<std::uintptr_t>(row) >> 3;
    const auto b = reinterpret_cast<std::uintptr_t>(range) >> 3;
    return static_cast<std::size_t>(((a * 0x9E3779B97F4A7C15ull) ^ b) * 0xC2B2AE3D27D4EB4Full >> 20);
  }

  // The slot that holds the key, or the free slot where it would go; the table is never full.
  std::size_t slot_for(const ObservedRow* row, const PrefixRange* range, std::string_view prefix,
                       std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (!slot.row) return at;
      if (slot.row == row && slot.range == range && slot.length == prefix.size() &&
          (prefix.empty() || std::memcmp(prefixes_.data() + slot.offset, prefix.data(), prefix.size()) == 0)) {
        return at;
      }
    }
  }

  // Twice the slots (a power of two), the entries moved over.
  void grow() {
    double_open_slots(
        slots_, kFirstSlots, [](const Slot& slot) { return slot.row != nullptr; },
        [](const Slot& slot) { return hash_of(slot.row, slot.range); });
  }

  std::vector<Slot> slots_;  // empty or a power of two, at most three quarters used
  std::string prefixes_;
  std::vector<std::pair<std::shared_ptr<const ObservedRow>, PrefixRangeRef>> holders_;
  std::size_t size_ = 0;
};

}  // namespace tavn
