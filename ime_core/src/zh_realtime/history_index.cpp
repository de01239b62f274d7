// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {
namespace {

constexpr std::uint32_t kUsed = 1;
constexpr std::size_t kFirstSlots = 64;

std::uint64_t words_of(const WordHistory& history) {
  return (std::uint64_t{history.previous.value_or(0)} << 32) | history.last.value_or(0);
}

std::uint32_t tag_of(const WordHistory& history, bool at_sentence_start) {
  return kUsed | (history.previous ? 2u : 0u) | (history.last ? 4u : 0u) | (at_sentence_start ? 8u : 0u);
}

// Every bit of both words and of the tag reaches the low bits the mask keeps: histories that
// share their last word and differ only in the previous one's high bits, or in the tag alone,
// would otherwise fall into one run of slots.
std::size_t slot_hash(std::uint64_t words, std::uint32_t tag) {
  std::uint64_t key = words ^ (std::uint64_t{tag} * 0x9E3779B97F4A7C15ULL);
  key ^= key >> 33;
  key *= 0xFF51AFD7ED558CCDULL;
  key ^= key >> 33;
  key *= 0xC4CEB9FE1A85EC53ULL;
  return static_cast<std::size_t>(key ^ (key >> 33));
}

}  // namespace

std::uint64_t HistoryIndex::find(const WordHistory& history, bool at_sentence_start) const {
  if (slots_.empty()) return kAbsent;
  const std::uint64_t words = words_of(history);
  const std::uint32_t tag = tag_of(history, at_sentence_start);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = slot_hash(words, tag) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.tag == 0) return kAbsent;
    if (slot.tag == tag && slot.words == words) return slot.index;
  }
}

void HistoryIndex::insert(const WordHistory& history, bool at_sentence_start, std::uint64_t index) {
  if (2 * (used_ + 1) > slots_.size()) grow();
  const std::uint64_t words = words_of(history);
  const std::uint32_t tag = tag_of(history, at_sentence_start);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = slot_hash(words, tag) & mask;
  while (slots_[i].tag != 0) i = (i + 1) & mask;
  slots_[i] = {words, tag, index};
  ++used_;
}

void HistoryIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.tag == 0) continue;
    std::size_t i = slot_hash(slot.words, slot.tag) & mask;
    while (slots_[i].tag != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace tavn
