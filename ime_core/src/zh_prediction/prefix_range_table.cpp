// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/prefix_range_table.h"

#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <utility>

#include "ime_core/zh_prediction/open_slots.h"
#include "ime_core/zh_prediction/prefix_entries.h"

namespace tavn {

namespace {

// Maps a prefix with an optional context to a range through an open-addressed hash table kept in
// three stores: slots_ holds hashes, lengths and positions, keys_ the key bytes back to back, and
// ranges_ the values. Lookups and insertions both probe through slot_for, which needs at least one
// free slot; emplace sees to that by growing before it probes. A hash handed in by a caller must
// be the one key_hash gives for the same key, otherwise the probe starts in the wrong place.
bool same_bytes(const char* kept, std::string_view text) {
  return text.empty() || std::memcmp(kept, text.data(), text.size()) == 0;
}

}  // namespace

std::size_t PrefixRangeTable::prefix_hash(std::string_view prefix) { return PrefixEntries::hash_of(prefix); }

// The prefix hash comes in ready made, so one prefix can be tried with several contexts without
// hashing it again. An absent context mixes in a fixed value; holds still tells it from an empty
// one by has_context.
std::size_t PrefixRangeTable::key_hash(std::size_t prefix_hash, std::optional<std::string_view> context) {
  const std::size_t h = prefix_hash;
  const std::size_t c = context ? std::hash<std::string_view>{}(*context) : 0x51ed270b27902a1bULL;
  return h ^ (c + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

bool PrefixRangeTable::holds(const Slot& slot, const PrefixRangeKeyView& key, std::size_t hash) const {
  if (slot.hash != hash || slot.prefix_length != key.prefix.size() || slot.has_context != key.context.has_value()) {
    return false;
  }
  // The lengths must match as well as the bytes: prefix "ab" with context "c" and prefix "a" with
  // context "bc" both lie in keys_ as "abc".
  if (key.context && slot.context_length != key.context->size()) return false;
  const char* kept = keys_.data() + slot.offset;
  return same_bytes(kept, key.prefix) && (!key.context || same_bytes(kept + slot.prefix_length, *key.context));
}

std::size_t PrefixRangeTable::slot_for(const PrefixRangeKeyView& key, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  // Stops only at a match or a free slot, so a full table would loop forever on an absent key. The
  // mask wraps the probe, from slot 63 to 0 in a table of 64, and works only for a power-of-two
  // size.
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.used || holds(slot, key, hash)) return at;
  }
}

const PrefixRangeRef* PrefixRangeTable::find(const PrefixRangeKeyView& key, std::size_t hash) const {
  // With no slots the mask in slot_for would wrap to the largest size_t and index past the end.
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[slot_for(key, hash)];
  return slot.used ? &ranges_[slot.range] : nullptr;
}

const PrefixRangeRef* PrefixRangeTable::find(const PrefixRangeKeyView& key) const {
  return find(key, key_hash(prefix_hash(key.prefix), key.context));
}

const PrefixRangeRef* PrefixRangeTable::emplace(const PrefixRangeKeyView& key, std::size_t hash,
                                                PrefixRangeRef range) {
  // Slots keep both lengths and the range's index in 32 bits; larger values would be cut silently
  // by the casts below.
  constexpr std::size_t kLongest = std::numeric_limits<std::uint32_t>::max();
  if (key.prefix.size() > kLongest || (key.context && key.context->size() > kLongest) || ranges_.size() >= kLongest) {
    throw std::bad_alloc();
  }
  // Keeps the table at most three quarters full: 64 slots take 48 entries and the 49th grows them
  // (196 > 192). It comes before the probe because growing moves the slots.
  if ((ranges_.size() + 1) * 4 > slots_.size() * 3) grow();
  Slot& slot = slots_[slot_for(key, hash)];
  // A key already present keeps its range and the new one is dropped; insert_or_assign is the way
  // to replace it.
  if (slot.used) return &ranges_[slot.range];
  ranges_.push_back(std::move(range));
  const std::size_t offset = keys_.size();
  // The context's append can throw after the prefix went in, so both stores are taken back to
  // their old sizes. The slot is written last and is still free at that point.
  try {
    keys_.append(key.prefix);
    if (key.context) keys_.append(*key.context);
  } catch (...) {
    keys_.resize(offset);
    ranges_.pop_back();
    throw;
  }
  slot = Slot{hash,
              offset,
              static_cast<std::uint32_t>(key.prefix.size()),
              static_cast<std::uint32_t>(key.context ? key.context->size() : 0),
              static_cast<std::uint32_t>(ranges_.size() - 1),
              key.context.has_value(),
              true};
  return &ranges_.back();
}

void PrefixRangeTable::insert_or_assign(const PrefixRangeKey& key, PrefixRangeRef range) {
  const PrefixRangeKeyView view{key.prefix, key.context ? std::optional<std::string_view>(*key.context) : std::nullopt};
  const std::size_t hash = key_hash(prefix_hash(view.prefix), view.context);
  // Replaces in place, since emplace would keep the old range.
  if (!slots_.empty()) {
    if (const Slot& slot = slots_[slot_for(view, hash)]; slot.used) {
      ranges_[slot.range] = std::move(range);
      return;
    }
  }
  emplace(view, hash, std::move(range));
}

void PrefixRangeTable::grow() {
  // Each slot carries its hash, so no key is read again, and its offset and index stay right
  // because keys_ and ranges_ do not move.
  double_open_slots(slots_, 64, [](const Slot& slot) { return slot.used; }, [](const Slot& slot) { return slot.hash; });
}

}  // namespace tavn
