// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/word_probability_memo.h"

#include <algorithm>
#include <new>
#include <utility>

#include "ime_core/zh_prediction/open_slots.h"

namespace tavn {

namespace {

// A request's lattice asks a few thousand triples: a table made this large at once is not grown and
// copied half a dozen times on the way there, and is still small next to what the request reads.
constexpr std::size_t kFirstCapacity = 4096;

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

// The table's own hash mixes the evidence handle and the word first: a lattice carries one word
// under one handle across many states, and mixes that part once for all of them.
std::uint64_t state_hash(std::uint64_t seed, std::uint64_t previous, std::uint64_t last) {
  return mix(mix(seed, previous), last);
}

}  // namespace

std::uint64_t WordProbabilityMemo::seed_of(std::uint64_t evidence_handle, HistoryToken word) {
  return mix(mix(0, evidence_handle), history_token_bits(word));
}

std::size_t WordProbabilityKeyHash::operator()(const WordProbabilityKey& key) const {
  return static_cast<std::size_t>(hash_parts(key.evidence_handle, history_token_bits(key.state.previous),
                                             history_token_bits(key.state.last), history_token_bits(key.word)));
}

WordProbabilityMemo::Entry WordProbabilityMemo::key_entry(const WordProbabilityKey& key) {
  return Entry{key.evidence_handle, history_token_bits(key.state.previous), history_token_bits(key.state.last),
               history_token_bits(key.word), {}};
}

bool WordProbabilityMemo::same_key(const Entry& a, const Entry& b) {
  return a.word == b.word && a.last == b.last && a.previous == b.previous && a.evidence_handle == b.evidence_handle;
}

std::uint64_t WordProbabilityMemo::hash_of(const WordProbabilityKey& key, std::uint64_t seed) {
  return state_hash(seed, history_token_bits(key.state.previous), history_token_bits(key.state.last));
}

std::size_t WordProbabilityMemo::find_slot(const Entry& key, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    // The whole key is compared: equal hashes alone never make a hit.
    if (slot.entry == kFree || (slot.hash == hash && same_key(entries_[slot.entry], key))) return i;
  }
}

void WordProbabilityMemo::grow() {
  double_open_slots(
      slots_, kFirstCapacity, [](const Slot& slot) { return slot.entry != kFree; },
      [](const Slot& slot) { return slot.hash; });
}

WordProbabilityMemo::Probe WordProbabilityMemo::probe(const WordProbabilityKey& key) {
  return probe(key, seed_of(key.evidence_handle, key.word));
}

WordProbabilityMemo::Probe WordProbabilityMemo::probe(const WordProbabilityKey& key, std::uint64_t seed) {
  if (2 * (entries_.size() + 1) > slots_.size()) grow();
  if (entries_.size() == entries_.capacity()) {
    if (entries_.size() >= kFree) throw std::bad_alloc();
    entries_.reserve(std::max<std::size_t>(kFirstCapacity / 2, 2 * entries_.capacity()));
  }
  const Entry wanted = key_entry(key);
  const std::uint64_t hash = hash_of(key, seed);
  const std::size_t index = find_slot(wanted, hash);
  return Probe{index, slots_[index].entry != kFree, hash};
}

void WordProbabilityMemo::prefetch(const WordProbabilityKey& key, std::uint64_t seed) const {
  if (slots_.empty()) return;
  __builtin_prefetch(&slots_[hash_of(key, seed) & (slots_.size() - 1)]);
}

void WordProbabilityMemo::fill(Probe probe, const WordProbabilityKey& key, const ScaledInterval& value) {
  Entry entry = key_entry(key);
  entry.value = value;
  entries_.push_back(entry);  // within the capacity the probe made
  slots_[probe.index] = Slot{probe.hash, static_cast<std::uint32_t>(entries_.size() - 1)};
}

void WordProbabilityMemo::clear() {
  slots_.clear();
  entries_.clear();
}

}  // namespace tavn
