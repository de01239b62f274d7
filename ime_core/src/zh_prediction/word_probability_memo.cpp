#include "ime_core/zh_prediction/word_probability_memo.h"

#include <utility>

#include "ime_core/zh_prediction/open_slots.h"

namespace tavn {

namespace {

constexpr std::size_t kFirstCapacity = 256;

// splitmix64's finaliser over each part in turn: cheap, and spreads small ids over all bits.
std::uint64_t mix(std::uint64_t h, std::uint64_t part) {
  h ^= part + 0x9e3779b97f4a7c15ULL;
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
  return h ^ (h >> 31);
}

std::uint64_t hash_parts(std::uint64_t handle, std::uint64_t previous, std::uint64_t last, std::uint64_t word) {
  std::uint64_t h = mix(0, handle);
  h = mix(h, previous);
  h = mix(h, last);
  return mix(h, word);
}

}  // namespace

std::size_t WordProbabilityKeyHash::operator()(const WordProbabilityKey& key) const {
  return static_cast<std::size_t>(hash_parts(key.evidence_handle, history_token_bits(key.state.previous),
                                             history_token_bits(key.state.last), history_token_bits(key.word)));
}

WordProbabilityMemo::Slot WordProbabilityMemo::key_slot(const WordProbabilityKey& key) {
  return Slot{key.evidence_handle, history_token_bits(key.state.previous), history_token_bits(key.state.last),
              history_token_bits(key.word), {}};
}

bool WordProbabilityMemo::same_key(const Slot& a, const Slot& b) {
  return a.word == b.word && a.last == b.last && a.previous == b.previous && a.evidence_handle == b.evidence_handle;
}

std::size_t WordProbabilityMemo::find_slot(const Slot& key, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.word == kFree || same_key(slot, key)) return i;
  }
}

void WordProbabilityMemo::grow() {
  double_open_slots(
      slots_, kFirstCapacity, [](const Slot& slot) { return slot.word != kFree; },
      [](const Slot& slot) { return hash_parts(slot.evidence_handle, slot.previous, slot.last, slot.word); });
}

WordProbabilityMemo::Probe WordProbabilityMemo::probe(const WordProbabilityKey& key) {
  if (2 * (size_ + 1) > slots_.size()) grow();
  const Slot wanted = key_slot(key);
  const std::size_t index =
      find_slot(wanted, hash_parts(wanted.evidence_handle, wanted.previous, wanted.last, wanted.word));
  return Probe{index, slots_[index].word != kFree};
}

void WordProbabilityMemo::fill(Probe probe, const WordProbabilityKey& key, const ScaledInterval& value) {
  Slot& slot = slots_[probe.index];
  slot = key_slot(key);
  slot.value = value;
  ++size_;
}

void WordProbabilityMemo::clear() {
  slots_.clear();
  size_ = 0;
}

}  // namespace tavn
