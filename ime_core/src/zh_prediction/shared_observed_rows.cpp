#include "ime_core/zh_prediction/shared_observed_rows.h"

#include <new>

namespace tavn {

SharedObservedRows::Slot* SharedObservedRows::slot_of(ObservedRowKind kind, std::uint64_t key) const {
  const std::uint64_t mixed = (key ^ (static_cast<std::uint64_t>(kind) << 62)) * 0x9E3779B97F4A7C15ull;
  std::size_t at = static_cast<std::size_t>(mixed >> 40) & (kSlots - 1);
  while (slots_[at].kind != ObservedRowKind{} && (slots_[at].kind != kind || slots_[at].key != key)) {
    at = (at + 1) & (kSlots - 1);
  }
  return &slots_[at];
}

std::optional<KeptObservedRow> SharedObservedRows::find(ObservedRowKind kind, std::uint64_t key) const {
  const std::lock_guard lock(mutex_);
  if (!slots_) return std::nullopt;
  const Slot* slot = slot_of(kind, key);
  if (slot->kind == ObservedRowKind{}) return std::nullopt;
  return slot->row;
}

void SharedObservedRows::keep(ObservedRowKind kind, std::uint64_t key, const KeptObservedRow& row) const {
  const std::lock_guard lock(mutex_);
  if (held_ == kHeldContextLimit) return;
  // A table that cannot be made leaves the requests to check their own rows.
  try {
    if (!slots_) slots_ = std::make_unique<Slot[]>(kSlots);
  } catch (const std::bad_alloc&) {
    return;
  }
  Slot* slot = slot_of(kind, key);
  if (slot->kind != ObservedRowKind{}) return;
  *slot = Slot{kind, key, row};
  ++held_;
}

}  // namespace tavn
