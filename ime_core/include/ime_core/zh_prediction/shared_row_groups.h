// SPDX-License-Identifier: Apache-2.0
#pragma once
// What prediction works out from the lexicon alone, kept for every request on one engine: the
// groups of observed rows after the empty prefix (the rows of common words are read by nearly
// every request, each naming thousands of words) and the groups of prefixes. The groups are copied into large blocks that live as long as
// the memo: small lists kept for good among a request's short-lived ones would leave the heap in
// fragments that every later allocation pays for. A memo stops taking entries once it holds a
// bounded number of groups.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ime_core/format/observed_row.h"
#include "ime_core/zh_prediction/char_masses.h"
#include "ime_core/zh_prediction/prefix_range.h"
#include "ime_core/zh_prediction/table_array.h"

namespace tavn {

// Lists copied into blocks that are only ever added to: what one hands out stays in place for as
// long as the blocks live. Not locked; its owner locks. The blocks are table memory: the lists of
// one search lie in many blocks, read a few entries each.
template <class T>
class FixedBlocks {
 public:
  static constexpr std::size_t kBlockLength = (std::size_t{2} << 20) / sizeof(T);

  std::span<T> room_for(std::size_t length) {
    // A list longer than a block gets a block of its own; the others share the one being filled,
    // which stays the one being filled.
    if (length > kBlockLength) {
      blocks_.emplace_back(length);
      return {blocks_.back().get(), length};
    }
    if (kBlockLength - used_ < length) {
      blocks_.emplace_back(kBlockLength);
      filling_ = blocks_.back().get();
      used_ = 0;
    }
    T* begin = filling_ + used_;
    used_ += length;
    return {begin, length};
  }

 private:
  std::vector<TableArray<T>> blocks_;
  T* filling_ = nullptr;
  std::size_t used_ = kBlockLength;  // of the block being filled
};

// Whether every coefficient is well-formed and none is zero: a list that is exactly these would
// pass the checks of a finished projection and lose nothing to them.
bool coefficients_clean(std::span<const CharMass> coefficients);

class SharedRowGroups {
 public:
  using Group = CharCounts::value_type;
  // Groups of at most this many characters are kept, over all rows together.
  static constexpr std::size_t kHeldGroupLimit = std::size_t{1} << 22;
  // Coefficients of at most this many characters are kept, over all rows together.
  static constexpr std::size_t kHeldCoefficientLimit = std::size_t{1} << 20;

  explicit SharedRowGroups(std::size_t group_limit = kHeldGroupLimit,
                           std::size_t coefficient_limit = kHeldCoefficientLimit)
      : group_limit_(group_limit), coefficient_limit_(coefficient_limit) {}
  // A copy of an index may carry other tables: it starts with nothing of the original's.
  SharedRowGroups(const SharedRowGroups& other)
      : group_limit_(other.group_limit_), coefficient_limit_(other.coefficient_limit_) {}
  SharedRowGroups& operator=(const SharedRowGroups&) = delete;

  // The groups kept for the row; they stay in place as long as the memo.
  std::optional<std::span<const Group>> find(const RowSlice& row) const;
  // Keeps a copy of the groups unless the row has some already or the memo is full.
  void keep(const RowSlice& row, const CharCounts& groups) const;

  // The sum of the kept groups' counts and the largest of them; absent when the row has no
  // groups kept or their sum does not fit in 64 bits.
  struct Totals {
    std::uint64_t sum = 0;
    std::uint64_t largest = 0;
  };
  std::optional<Totals> totals(const RowSlice& row) const;

  // Each kept group's count over the row's full mass, in the groups' order: every request whose
  // states reach a common word's row asks for them. Only for the full mass they were taken over.
  std::optional<std::span<const CharMass>> find_coefficients(const RowSlice& row, std::uint64_t full_mass) const;
  // Keeps them when the row's groups are kept, one per group, and the row has none yet.
  void keep_coefficients(const RowSlice& row, std::uint64_t full_mass, std::span<const CharMass> coefficients) const;

  // What a request reads for a kept row after the empty prefix, in one look-up: the totals, the
  // coefficients over the full mass, and whether every coefficient is well-formed and none zero
  // (found once, when they were kept, so that no request walks them to tell), with their upper
  // ends. Absent unless both the totals and coefficients for this full mass are kept.
  struct KeptRoot {
    Totals totals;
    std::span<const CharMass> coefficients;
    bool clean = false;
    KeptUpperEnds upper_ends;  // none when an exponent does not fit them
  };
  std::optional<KeptRoot> find_root(const RowSlice& row, std::uint64_t full_mass) const;

 private:
  // An open-addressed table made once, so that keeping a row allocates nothing small.
  static constexpr std::size_t kSlots = std::size_t{1} << 18;
  static constexpr std::size_t kHeldRowLimit = kSlots / 4 * 3;
  struct Slot {
    const std::uint8_t* row = nullptr;  // null: free
    std::uint64_t entries = 0;
    const Group* groups = nullptr;
    std::size_t length = 0;
    bool summed = false;  // the groups' counts sum within 64 bits
    Totals totals;
    const CharMass* coefficients = nullptr;  // null: none kept
    std::uint64_t coefficient_mass = 0;      // the full mass they were taken over
    bool coefficients_clean = false;         // each well-formed and none zero
    KeptUpperEnds upper_ends;                // the coefficients', when kept
  };
  Slot* slot_of(const std::uint8_t* row) const;
  // The row's slot when it holds groups for this row.
  const Slot* kept_slot(const RowSlice& row) const;

  std::size_t group_limit_;
  std::size_t coefficient_limit_;
  mutable std::mutex mutex_;
  mutable TableArray<Slot> slots_;
  mutable std::size_t held_rows_ = 0;
  mutable FixedBlocks<Group> blocks_;
  mutable std::size_t held_groups_ = 0;
  mutable FixedBlocks<CharMass> coefficient_blocks_;
  mutable FixedBlocks<UpperEnd> upper_end_blocks_;
  mutable std::size_t held_coefficients_ = 0;
};

// The groups of non-empty prefixes, for every request on one engine, and the prefixes no word
// extends; kept the same way as the rows' groups, whole, so that requests hold them in place.
class SharedPrefixGroups {
 public:
  static constexpr std::size_t kHeldGroupLimit = std::size_t{1} << 22;

  explicit SharedPrefixGroups(std::size_t group_limit = kHeldGroupLimit) : group_limit_(group_limit) {}
  SharedPrefixGroups(const SharedPrefixGroups& other) : group_limit_(other.group_limit_) {}
  SharedPrefixGroups& operator=(const SharedPrefixGroups&) = delete;

  struct Kept {
    bool barren = false;                 // nothing extends the prefix; no group
    const PrefixGroup* group = nullptr;  // in the memo's own memory, in place as long as the memo
  };
  std::optional<Kept> find(std::string_view prefix) const;
  // `hash` is std::hash<std::string_view> of the prefix, which a request's own tables file it under.
  std::optional<Kept> find(std::string_view prefix, std::size_t hash) const;
  // Starts loading the slot a prefix of this hash is probed from: a request that will ask the memo
  // does its own lookups meanwhile, and the memo is far larger than a core's caches.
  void prefetch(std::size_t hash) const {
    if (const Slot* slots = published_.load(std::memory_order_acquire)) __builtin_prefetch(&slots[hash & (kSlots - 1)]);
  }
  // Keeps the group, or null for a barren prefix, unless the prefix is known or the memo full.
  void keep(std::string_view prefix, const PrefixGroup* group) const;

 private:
  // Most prefixes a search asks about are barren: room for a few hundred thousand.
  static constexpr std::size_t kSlots = std::size_t{1} << 18;
  static constexpr std::size_t kHeldPrefixLimit = kSlots / 4 * 3;
  struct Slot {
    const char* key = nullptr;  // null: free
    std::uint32_t key_length = 0;
    std::uint32_t hash = 0;  // the high half of the key's hash, compared before the key
    const PrefixGroup* group = nullptr;
    bool barren = false;
  };
  Slot* slot_of(std::string_view prefix, std::size_t hash) const;

  std::size_t group_limit_;
  mutable std::mutex mutex_;
  mutable TableArray<Slot> slots_;
  mutable std::atomic<const Slot*> published_{nullptr};  // slots_ once made, for prefetch without the lock
  mutable std::size_t held_prefixes_ = 0;
  mutable FixedBlocks<char> keys_;
  // The kept groups and their lists, in large blocks of their own: every request reads them in
  // place, and nothing a request allocates lies among them.
  static constexpr std::size_t kFirstBlockBytes = std::size_t{1} << 20;
  mutable std::pmr::monotonic_buffer_resource memory_{kFirstBlockBytes, std::pmr::new_delete_resource()};
  mutable std::pmr::deque<PrefixGroup> groups_{&memory_};
  mutable std::size_t held_groups_ = 0;
};

}  // namespace tavn
