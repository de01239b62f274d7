#include "ime_core/zh_prediction/shared_row_groups.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <new>

namespace tavn {

// The slot that holds the row, or the free one where it would go.
SharedRowGroups::Slot* SharedRowGroups::slot_of(const std::uint8_t* row) const {
  // Rows start eight bytes apart at the least; the multiplier spreads neighbouring ones.
  const auto bits = std::bit_cast<std::uintptr_t>(row) >> 3;
  std::size_t at = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & (kSlots - 1);
  while (slots_[at].row != nullptr && slots_[at].row != row) at = (at + 1) & (kSlots - 1);
  return &slots_[at];
}

std::optional<std::span<const SharedRowGroups::Group>> SharedRowGroups::find(const RowSlice& row) const {
  const std::lock_guard lock(mutex_);
  if (!slots_) return std::nullopt;
  const Slot* slot = slot_of(row.data);
  if (slot->row == nullptr || slot->entries != row.count) return std::nullopt;
  return std::span<const Group>(slot->groups, slot->length);
}

void SharedRowGroups::keep(const RowSlice& row, const CharCounts& groups) const {
  const std::lock_guard lock(mutex_);
  if (row.data == nullptr || held_rows_ == kHeldRowLimit || groups.size() > group_limit_ - held_groups_) return;
  // A memo that cannot grow leaves the requests to their own groups.
  try {
    if (!slots_) slots_ = std::make_unique<Slot[]>(kSlots);
    Slot* slot = slot_of(row.data);
    if (slot->row != nullptr) return;
    const std::span<Group> room = blocks_.room_for(groups.size());
    std::ranges::copy(groups, room.begin());
    *slot = Slot{row.data, row.count, room.data(), room.size()};
  } catch (const std::bad_alloc&) {
    return;
  }
  ++held_rows_;
  held_groups_ += groups.size();
}

SharedPrefixGroups::Slot* SharedPrefixGroups::slot_of(std::string_view prefix) const {
  std::size_t at = std::hash<std::string_view>{}(prefix) & (kSlots - 1);
  while (slots_[at].key != nullptr && std::string_view(slots_[at].key, slots_[at].key_length) != prefix) {
    at = (at + 1) & (kSlots - 1);
  }
  return &slots_[at];
}

std::optional<SharedPrefixGroups::Kept> SharedPrefixGroups::find(std::string_view prefix) const {
  const std::lock_guard lock(mutex_);
  if (!slots_) return std::nullopt;
  const Slot* slot = slot_of(prefix);
  if (slot->key == nullptr) return std::nullopt;
  return slot->kept;
}

void SharedPrefixGroups::keep(std::string_view prefix, const PrefixGroup* group) const {
  const std::lock_guard lock(mutex_);
  const std::size_t length = group ? group->groups.size() : 0;
  if (prefix.empty() || held_prefixes_ == kHeldPrefixLimit || length > group_limit_ - held_groups_) return;
  try {
    if (!slots_) slots_ = std::make_unique<Slot[]>(kSlots);
    Slot* slot = slot_of(prefix);
    if (slot->key != nullptr) return;
    const std::span<char> key = keys_.room_for(prefix.size());
    std::ranges::copy(prefix, key.begin());
    Kept kept{group == nullptr, {}, 0, 0, 0};
    if (group) {
      const std::span<Group> room = blocks_.room_for(length);
      std::ranges::copy(group->groups, room.begin());
      kept = Kept{false, room, group->largest, group->lo, group->hi};
    }
    *slot = Slot{key.data(), key.size(), kept};
  } catch (const std::bad_alloc&) {
    return;
  }
  ++held_prefixes_;
  held_groups_ += length;
}

}  // namespace tavn
