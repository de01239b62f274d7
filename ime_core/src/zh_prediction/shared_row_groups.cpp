// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/shared_row_groups.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <new>

namespace tavn {

// Keeps what requests have worked out about rows and prefixes, so that later ones can reuse it.
// Both tables are allocated at the first keep, probe linearly from a hashed slot, and do their
// lookups and writes under a mutex. For a row, the groups must be kept first; coefficients can
// then be attached once, for one full mass, and must match the groups in order. A full table, a
// spent limit or a failed allocation drops the new entry, and the request goes on without it.
bool coefficients_clean(std::span<const CharMass> coefficients) {
  return std::ranges::all_of(coefficients, [](const CharMass& entry) {
    return !entry.mass.is_zero() && check_scaled_interval(entry.mass).has_value();
  });
}

// The slot that holds the row, or the free one where it would go.
SharedRowGroups::Slot* SharedRowGroups::slot_of(const std::uint8_t* row) const {
  // Rows start eight bytes apart at the least; the multiplier spreads neighbouring ones.
  const auto bits = std::bit_cast<std::uintptr_t>(row) >> 3;
  // The mask acts as a modulus only while kSlots is a power of two. The probe stops at the row or
  // a free slot, so the held-row limit must stay below kSlots or a search for an absent row would
  // not end.
  std::size_t at = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & (kSlots - 1);
  while (slots_[at].row != nullptr && slots_[at].row != row) at = (at + 1) & (kSlots - 1);
  return &slots_[at];
}

// Callers hold mutex_. The entry count must match too, since two slices can start at the same
// address; a null row lands on a free slot and gives null.
const SharedRowGroups::Slot* SharedRowGroups::kept_slot(const RowSlice& row) const {
  if (!slots_) return nullptr;
  const Slot* slot = slot_of(row.data);
  if (slot->row == nullptr || slot->entries != row.count) return nullptr;
  return slot;
}

// An empty span means the row is known to have no groups, while nullopt means it was not kept. The
// span is read after the lock is gone, so kept groups must not move or change.
std::optional<std::span<const SharedRowGroups::Group>> SharedRowGroups::find(const RowSlice& row) const {
  const std::lock_guard lock(mutex_);
  const Slot* slot = kept_slot(row);
  if (slot == nullptr) return std::nullopt;
  return std::span<const Group>(slot->groups, slot->length);
}

std::optional<SharedRowGroups::Totals> SharedRowGroups::totals(const RowSlice& row) const {
  const std::lock_guard lock(mutex_);
  const Slot* slot = kept_slot(row);
  if (slot == nullptr || !slot->summed) return std::nullopt;
  return slot->totals;
}

std::optional<std::span<const CharMass>> SharedRowGroups::find_coefficients(const RowSlice& row,
                                                                          std::uint64_t full_mass) const {
  const std::lock_guard lock(mutex_);
  const Slot* slot = kept_slot(row);
  if (slot == nullptr || slot->coefficients == nullptr || slot->coefficient_mass != full_mass) return std::nullopt;
  return std::span<const CharMass>(slot->coefficients, slot->length);
}

// Gives totals and coefficients together under one lock, or nothing if either is absent or the
// mass differs.
std::optional<SharedRowGroups::KeptRoot> SharedRowGroups::find_root(const RowSlice& row,
                                                                  std::uint64_t full_mass) const {
  const std::lock_guard lock(mutex_);
  const Slot* slot = kept_slot(row);
  if (slot == nullptr || !slot->summed || slot->coefficients == nullptr || slot->coefficient_mass != full_mass) {
    return std::nullopt;
  }
  return KeptRoot{slot->totals, std::span<const CharMass>(slot->coefficients, slot->length), slot->coefficients_clean,
                  slot->upper_ends};
}

void SharedRowGroups::keep_coefficients(const RowSlice& row, std::uint64_t full_mass,
                                        std::span<const CharMass> coefficients) const {
  const std::lock_guard lock(mutex_);
  if (!slots_ || row.data == nullptr) return;
  Slot* slot = slot_of(row.data);
  // The first coefficients stay: a later call with another full mass is dropped. The held count
  // does not pass the limit, so the subtraction cannot wrap; with a limit of 100 and 90 held, 10
  // more fit and 11 do not.
  if (slot->row == nullptr || slot->entries != row.count || slot->coefficients != nullptr ||
      coefficients.size() != slot->length || coefficients.size() > coefficient_limit_ - held_coefficients_) {
    return;
  }
  // Readers pair coefficients with groups by position, so each character must agree.
  for (std::size_t i = 0; i < coefficients.size(); ++i) {
    if (coefficients[i].ch != slot->groups[i].first) return;
  }
  try {
    const std::span<CharMass> room = coefficient_blocks_.room_for(coefficients.size());
    const std::span<UpperEnd> ends = upper_end_blocks_.room_for(coefficients.size());
    std::ranges::copy(coefficients, room.begin());
    slot->coefficients = room.data();
    slot->coefficient_mass = full_mass;
    slot->coefficients_clean = coefficients_clean(coefficients);
    slot->upper_ends = keep_upper_ends(room, ends).value_or(KeptUpperEnds{});
  } catch (const std::bad_alloc&) {
    return;
  }
  held_coefficients_ += coefficients.size();
}

void SharedRowGroups::keep(const RowSlice& row, const CharCounts& groups) const {
  const std::lock_guard lock(mutex_);
  if (row.data == nullptr || held_rows_ == kHeldRowLimit || groups.size() > group_limit_ - held_groups_) return;
  // A memo that cannot grow leaves the requests to their own groups.
  try {
    if (!slots_) slots_ = TableArray<Slot>(kSlots);
    Slot* slot = slot_of(row.data);
    if (slot->row != nullptr) return;
    const std::span<Group> room = blocks_.room_for(groups.size());
    std::ranges::copy(groups, room.begin());
    Slot kept;
    kept.row = row.data;
    kept.entries = row.count;
    kept.groups = room.data();
    kept.length = room.size();
    kept.summed = true;
    for (const auto& [ch, count] : groups) {
      // Tested before adding: with a sum of 2^64 - 3, a count of 3 exceeds the 2 left. The groups
      // are still kept, but totals and find_root then refuse the row.
      if (count > ~std::uint64_t{0} - kept.totals.sum) {
        kept.summed = false;
        break;
      }
      kept.totals.sum += count;
      kept.totals.largest = std::max(kept.totals.largest, count);
    }
    *slot = kept;
  } catch (const std::bad_alloc&) {
    return;
  }
  // Counted only once the slot is written, so a refused or failed call uses up no limit.
  ++held_rows_;
  held_groups_ += groups.size();
}

// Low hash bits pick the slot and the high 32 bits are compared before the text, which spares most
// string comparisons on a collision.
SharedPrefixGroups::Slot* SharedPrefixGroups::slot_of(std::string_view prefix, std::size_t hash) const {
  const auto check = static_cast<std::uint32_t>(hash >> 32);
  std::size_t at = hash & (kSlots - 1);
  for (;; at = (at + 1) & (kSlots - 1)) {
    const Slot& slot = slots_[at];
    if (slot.key == nullptr) break;
    if (slot.hash == check && std::string_view(slot.key, slot.key_length) == prefix) break;
  }
  return &slots_[at];
}

std::optional<SharedPrefixGroups::Kept> SharedPrefixGroups::find(std::string_view prefix) const {
  return find(prefix, std::hash<std::string_view>{}(prefix));
}

// The hash must be std::hash of this same prefix, because keep files it under that value.
std::optional<SharedPrefixGroups::Kept> SharedPrefixGroups::find(std::string_view prefix, std::size_t hash) const {
  const std::lock_guard lock(mutex_);
  if (!slots_) return std::nullopt;
  const Slot* slot = slot_of(prefix, hash);
  if (slot->key == nullptr) return std::nullopt;
  return Kept{slot->barren, slot->group};
}

// A null group is kept as barren, so a later find can tell a prefix known to have no group from
// one not looked at yet.
void SharedPrefixGroups::keep(std::string_view prefix, const PrefixGroup* group) const {
  const std::size_t hash = std::hash<std::string_view>{}(prefix);
  const std::lock_guard lock(mutex_);
  const std::size_t length = group ? group->groups.size() : 0;
  if (prefix.empty() || prefix.size() > UINT32_MAX || held_prefixes_ == kHeldPrefixLimit ||
      length > group_limit_ - held_groups_) {
    return;
  }
  try {
    if (!slots_) {
      slots_ = TableArray<Slot>(kSlots);
      published_.store(slots_.get(), std::memory_order_release);
    }
    Slot* slot = slot_of(prefix, hash);
    if (slot->key != nullptr) return;
    const std::span<char> key = keys_.room_for(prefix.size());
    std::ranges::copy(prefix, key.begin());
    Slot kept{key.data(), static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(hash >> 32)};
    if (group) {
      // Starts are kept only when they name every group.
      std::pmr::vector<std::uint32_t> starts(&memory_);
      if (group->starts.size() == length && length > 0) starts.assign(group->starts.begin(), group->starts.end());
      // The slot holds this element's address, so groups_ must not relocate its elements as it
      // grows.
      kept.group = &groups_.emplace_back(
          PrefixGroup{CharCounts(group->groups, &memory_), group->largest, group->lo, group->hi, std::move(starts)});
    } else {
      kept.barren = true;
    }
    *slot = kept;
  } catch (const std::bad_alloc&) {
    return;
  }
  ++held_prefixes_;
  held_groups_ += length;
}

}  // namespace tavn
