#include "ime_core/zh_prediction/shared_row_groups.h"

#include <algorithm>
#include <bit>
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

// A row larger than a block gets a block of its own; the others share the last one.
std::span<SharedRowGroups::Group> SharedRowGroups::room_for(std::size_t groups) const {
  if (groups > kBlockGroups) {
    blocks_.push_back(std::make_unique<Group[]>(groups));
    return {blocks_.back().get(), groups};
  }
  if (kBlockGroups - block_used_ < groups) {
    blocks_.push_back(std::make_unique<Group[]>(kBlockGroups));
    block_used_ = 0;
  }
  Group* begin = blocks_.back().get() + block_used_;
  block_used_ += groups;
  return {begin, groups};
}

void SharedRowGroups::keep(const RowSlice& row, const CharCounts& groups) const {
  const std::lock_guard lock(mutex_);
  if (row.data == nullptr || held_rows_ == kHeldRowLimit || groups.size() > group_limit_ - held_groups_) return;
  // A memo that cannot grow leaves the requests to their own groups.
  try {
    if (!slots_) {
      slots_ = std::make_unique<Slot[]>(kSlots);
      blocks_.reserve(kHeldGroupLimit / kBlockGroups + 64);
    }
    Slot* slot = slot_of(row.data);
    if (slot->row != nullptr) return;
    const std::span<Group> room = room_for(groups.size());
    std::ranges::copy(groups, room.begin());
    *slot = Slot{row.data, row.count, room.data(), room.size()};
  } catch (const std::bad_alloc&) {
    return;
  }
  ++held_rows_;
  held_groups_ += groups.size();
}

}  // namespace tavn
