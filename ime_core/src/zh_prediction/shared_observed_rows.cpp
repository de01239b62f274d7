#include "ime_core/zh_prediction/shared_observed_rows.h"

#include <new>

namespace tavn {

namespace {

constexpr std::uint32_t kKindBits = 3;
constexpr std::uint32_t kFoundBit = 4;
constexpr int kCountShift = 3;

}  // namespace

std::size_t SharedObservedRows::home_of(ObservedRowKind kind, std::uint64_t key) {
  const std::uint64_t mixed = (key ^ (std::uint64_t{static_cast<std::uint32_t>(kind)} << 62)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
}

SharedObservedRows::Slot* SharedObservedRows::slot_of(ObservedRowKind kind, std::uint64_t key) const {
  const auto kind_tag = static_cast<std::uint32_t>(kind);
  std::size_t at = home_of(kind, key);
  while (slots_[at].tag != 0 && ((slots_[at].tag & kKindBits) != kind_tag || slots_[at].key != key)) {
    at = (at + 1) & (kSlots - 1);
  }
  return &slots_[at];
}

std::optional<KeptObservedRow> SharedObservedRows::find(ObservedRowKind kind, std::uint64_t key) const {
  const std::lock_guard lock(mutex_);
  if (!slots_) return std::nullopt;
  const Slot* slot = slot_of(kind, key);
  if (slot->tag == 0) return std::nullopt;
  if ((slot->tag & kFoundBit) == 0) return KeptObservedRow{};
  return KeptObservedRow{true, RowSlice{slot->data, slot->tag >> kCountShift}, slot->backoff_mass + slot->retained_mass,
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
      slots_ = std::make_unique<Slot[]>(kSlots);
      published_.store(slots_.get(), std::memory_order_relaxed);
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  Slot* slot = slot_of(kind, key);
  if (slot->tag != 0) return;
  const std::uint32_t tag = static_cast<std::uint32_t>(kind);
  if (row.found) {
    *slot = Slot{key, row.entries.data, row.backoff_mass, static_cast<std::uint32_t>(row.full_mass - row.backoff_mass),
                 tag | kFoundBit | static_cast<std::uint32_t>(row.entries.count << kCountShift)};
  } else {
    *slot = Slot{key, nullptr, 0, 0, tag};
  }
  ++held_;
}

}  // namespace tavn
