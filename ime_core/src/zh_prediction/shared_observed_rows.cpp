// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/shared_observed_rows.h"

#include <new>

namespace tavn {

namespace {

constexpr std::uint32_t kKindMask = 3;
constexpr std::uint32_t kFoundBit = 4;
constexpr int kCountShift = 3;

}  // namespace

std::size_t SharedObservedRows::home_of(ObservedRowKind kind, std::uint64_t key) {
  const std::uint64_t mixed = (key ^ (std::uint64_t{static_cast<std::uint32_t>(kind)} << 62)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
}

// Slots are written once, under the lock, their tag last: a reader that sees a tag sees the rest.
SharedObservedRows::Slot* SharedObservedRows::slot_of(Slot* slots, ObservedRowKind kind, std::uint64_t key) {
  const auto kind_tag = static_cast<std::uint32_t>(kind);
  std::size_t at = home_of(kind, key);
  for (;; at = (at + 1) & (kSlots - 1)) {
    const std::uint32_t tag = slots[at].tag.load(std::memory_order_acquire);
    if (tag == 0 || ((tag & kKindMask) == kind_tag && slots[at].key == key)) return &slots[at];
  }
}

// Takes no lock: a context kept while it looks is either seen whole or not yet, and a request
// that misses it checks the row itself, which gives the same row.
std::optional<KeptObservedRow> SharedObservedRows::find(ObservedRowKind kind, std::uint64_t key) const {
  Slot* slots = published_.load(std::memory_order_acquire);
  if (slots == nullptr) return std::nullopt;
  const Slot* slot = slot_of(slots, kind, key);
  const std::uint32_t tag = slot->tag.load(std::memory_order_acquire);
  if (tag == 0) return std::nullopt;
  if ((tag & kFoundBit) == 0) return KeptObservedRow{};
  return KeptObservedRow{true, RowSlice{slot->data, tag >> kCountShift}, slot->backoff_mass + slot->retained_mass,
                         slot->backoff_mass};
}

void SharedObservedRows::prefetch(ObservedRowKind kind, std::uint64_t key) const {
  const Slot* slots = published_.load(std::memory_order_relaxed);
  if (slots != nullptr) __builtin_prefetch(slots + home_of(kind, key));
}

void SharedObservedRows::keep(ObservedRowKind kind, std::uint64_t key, const KeptObservedRow& row) const {
  if (row.found && (row.entries.count > kMaxKeptEntries || row.full_mass < row.backoff_mass ||
                    row.full_mass - row.backoff_mass > kMaxKeptRetainedMass)) {
    return;
  }
  const std::lock_guard lock(mutex_);
  if (held_ == kHeldContextLimit) return;
  // A table that cannot be made leaves the requests to check their own rows.
  try {
    if (!slots_) {
      slots_ = TableArray<Slot>(kSlots);
      published_.store(slots_.get(), std::memory_order_release);
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  Slot* slot = slot_of(slots_.get(), kind, key);
  if (slot->tag.load(std::memory_order_relaxed) != 0) return;
  std::uint32_t tag = static_cast<std::uint32_t>(kind);
  slot->key = key;
  if (row.found) {
    slot->data = row.entries.data;
    slot->backoff_mass = row.backoff_mass;
    slot->retained_mass = static_cast<std::uint32_t>(row.full_mass - row.backoff_mass);
    tag |= kFoundBit | static_cast<std::uint32_t>(row.entries.count << kCountShift);
  }
  slot->tag.store(tag, std::memory_order_release);
  ++held_;
}

}  // namespace tavn
