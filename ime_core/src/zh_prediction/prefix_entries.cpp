// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/prefix_entries.h"

#include <cstring>
#include <limits>
#include <new>

#include "ime_core/zh_prediction/open_slots.h"
#include "ime_core/zh_prediction/prefix_range.h"

namespace tavn {

// Keeps what is known of each prefix text in an open-addressed table with linear probing. A slot
// holds the low 32 bits of the hash, the text's place in the shared texts_, and a state word that
// packs flags with an index into entries_. find only reads; mark_barren and entry add a missing
// text through filed, which makes room first. Probing needs a power-of-two slot count and at least
// one free slot, or the search for an unknown text would not end.
std::size_t PrefixEntries::slot_for(std::string_view text, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.used()) return at;
    if (slot.hash == static_cast<std::uint32_t>(hash) && slot.length == text.size() &&
        (text.empty() || std::memcmp(texts_.data() + slot.offset, text.data(), text.size()) == 0)) {
      return at;
    }
  }
}

PrefixEntries::Known PrefixEntries::find(std::string_view text, std::size_t hash) const {
  // With no slots the mask in slot_for would wrap around and index past the table.
  if (slots_.empty()) return {};
  const Slot& slot = slots_[slot_for(text, hash)];
  if (!slot.used()) return {};
  return Known{slot.barren(), slot.entry() == kNoEntry ? nullptr : &entries_[slot.entry()]};
}

PrefixEntries::Slot& PrefixEntries::filed(std::string_view text, std::size_t hash) {
  constexpr std::size_t kLongest = std::numeric_limits<std::uint32_t>::max();
  // Offsets and lengths are stored in 32 bits; subtracting from the limit keeps the test itself
  // from overflowing.
  if (text.size() > kLongest - texts_.size()) throw std::bad_alloc();
  // Keeps the table at most three quarters full: of 16 slots, the 12th text fits (48 > 48 is
  // false) and the 13th grows it (52 > 48). It must run before slot_for, as growing replaces the
  // slots, and an empty table always grows here.
  if ((size_ + 1) * 4 > slots_.size() * 3) grow();
  Slot& slot = slots_[slot_for(text, hash)];
  if (slot.used()) return slot;
  const std::size_t offset = texts_.size();
  texts_.append(text);
  // Written only after the append succeeded, so a throw leaves the slot free.
  slot = Slot{static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(offset),
              static_cast<std::uint32_t>(text.size()), kUsed | kNoEntry};
  ++size_;
  return slot;
}

bool PrefixEntries::mark_barren(std::string_view text, std::size_t hash) {
  Slot& slot = filed(text, hash);
  if (slot.barren()) return false;
  slot.state |= kBarren;
  return true;
}

PrefixEntries::Entry& PrefixEntries::entry(std::string_view text, std::size_t hash) {
  if (entries_.size() >= kNoEntry) throw std::bad_alloc();
  // The entry first: a slot filed without one is only a known text, and nothing reads it as more.
  if (!slots_.empty()) {
    if (const Slot& slot = slots_[slot_for(text, hash)]; slot.used() && slot.entry() != kNoEntry) {
      return entries_[slot.entry()];
    }
  }
  entries_.emplace_back();
  try {
    Slot& slot = filed(text, hash);
    // Clears the index bits, all set while there is no entry, and puts in the new position; the
    // used and barren flags survive.
    slot.state = (slot.state & ~kNoEntry) | static_cast<std::uint32_t>(entries_.size() - 1);
  } catch (...) {
    // Takes back the entry that no slot refers to, leaving entries_ as it was.
    entries_.pop_back();
    throw;
  }
  return entries_.back();
}

const std::shared_ptr<const PrefixRange>* PrefixEntries::unconditional(std::string_view text) const {
  const Known known = find(text);
  if (known.entry == nullptr || !known.entry->unconditional) return nullptr;
  return &known.entry->unconditional;
}

std::size_t PrefixEntries::groups() const {
  std::size_t n = 0;
  for (const Entry& entry : entries_) n += entry.group != nullptr;
  return n;
}

std::size_t PrefixEntries::unconditionals() const {
  std::size_t n = 0;
  for (const Entry& entry : entries_) n += entry.unconditional != nullptr;
  return n;
}

void PrefixEntries::grow() {
  const auto used = [](const Slot& slot) { return slot.used(); };
  // Slots are placed again from the stored 32 bits alone, without reading the texts; this agrees
  // with slot_for while the mask fits in 32 bits.
  const auto hash_of = [](const Slot& slot) { return std::size_t{slot.hash}; };
  if (slots_.empty()) texts_.reserve(kFirstSlots * 8);
  double_open_slots(slots_, kFirstSlots, used, hash_of);
}

}  // namespace tavn
