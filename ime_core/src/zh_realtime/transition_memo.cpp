// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/transition_memo.h"

#include <algorithm>

namespace tavn {
namespace {

// Keeps transition scores across queries, keyed by a context number and a word. hold_for comes
// first and empties the memo when the engine view or the context texts differ; context_id and
// resolve then number contexts, and find and store work on those numbers. Words lead through an
// open-addressed table to blocks, each a list of context and score pairs with a filter and a
// cursor. Clearing makes earlier numbers and score pointers invalid.
constexpr std::size_t kFirstBlockSlots = 1024;
// A word is scored after a few dozen contexts in a composition: its list starts with room for
// some, rather than growing from one.
constexpr std::size_t kFirstBlockScores = 16;

// Every bit of the word reaches the low bits the mask keeps.
std::size_t slot_hash(std::uint64_t key) {
  key ^= key >> 30;
  key *= 0xBF58476D1CE4E5B9ULL;
  key ^= key >> 27;
  key *= 0x94D049BB133111EBULL;
  return static_cast<std::size_t>(key ^ (key >> 31));
}

// The filter bit of a context: the top eight bits of a multiplicative hash, so that the dense
// context numbers spread over all 256 bits.
std::uint32_t filter_bit(std::uint32_t context) { return (context * 0x9E3779B1u) >> 24; }

}  // namespace

bool TransitionMemo::hold_for(const EngineHandle& view, std::span<const std::string> context_texts) {
  if (engine_ == view.engine && layer_ == view.layer && user_model_ == view.user_model &&
      cache_weight_ == view.cache_weight && std::ranges::equal(context_texts_, context_texts)) {
    // store does not test the limit, so a query may pass it; the next hold_for then clears even
    // for an unchanged view.
    if (scores_ <= kKeptScoreLimit) return true;
  }
  clear();
  engine_ = view.engine;
  layer_ = view.layer;
  user_model_ = view.user_model;
  cache_weight_ = view.cache_weight;
  context_texts_.assign(context_texts.begin(), context_texts.end());
  return false;
}

// These go together, because slots hold positions in blocks_ and context numbers are positions in
// kept_contexts_. has_last_ has to drop as well, or last_block_ would name a block that is gone.
void TransitionMemo::clear() {
  contexts_ = HistoryIndex();
  resolved_ = HistoryIndex();
  kept_contexts_.clear();
  block_slots_.clear();
  blocks_.clear();
  has_last_ = false;
  scores_ = 0;
}

std::uint32_t TransitionMemo::context_id(const WordHistory& normalised, bool at_sentence_start) {
  const std::uint64_t known = contexts_.find(normalised, at_sentence_start);
  if (known != HistoryIndex::kAbsent) return static_cast<std::uint32_t>(known);
  // contexts_ and kept_contexts_ grow in step, so the size before the insert is the new entry's
  // position.
  const auto id = static_cast<std::uint32_t>(contexts_.size());
  contexts_.insert(normalised, at_sentence_start, id);
  KeptContext& kept = kept_contexts_.emplace_back();
  kept.normalised = normalised;
  return id;
}

std::uint32_t TransitionMemo::resolved_context(const WordHistory& history, bool at_sentence_start) const {
  const std::uint64_t known = resolved_.find(history, at_sentence_start);
  return known == HistoryIndex::kAbsent ? kNoContext : static_cast<std::uint32_t>(known);
}

void TransitionMemo::resolve(const WordHistory& history, bool at_sentence_start, std::uint32_t context) {
  // The first link for a history stays; keep_context may come again with one already there.
  if (resolved_.find(history, at_sentence_start) == HistoryIndex::kAbsent) resolved_.insert(history, at_sentence_start, context);
}

TransitionMemo::WordBlock* TransitionMemo::find_block(std::uint32_t word, bool add) {
  // Keeps the table at most half full, so the probe below meets an empty slot and ends: 512 blocks
  // fit 1024 slots, and the 513th doubles them.
  if (add && 2 * (blocks_.size() + 1) > block_slots_.size()) grow_block_slots();
  if (block_slots_.empty()) return nullptr;
  // Key 0 marks an empty slot, hence the plus one. Widening first keeps the largest word from
  // wrapping round to 0.
  const std::uint64_t key = std::uint64_t{word} + 1;
  const std::size_t mask = block_slots_.size() - 1;
  std::size_t i = slot_hash(key) & mask;
  while (block_slots_[i].first != key) {
    if (block_slots_[i].first == 0) {
      if (!add) return nullptr;
      block_slots_[i] = {key, static_cast<std::uint32_t>(blocks_.size())};
      blocks_.emplace_back().kept.reserve(kFirstBlockScores);
      break;
    }
    i = (i + 1) & mask;
  }
  last_word_ = word;
  last_block_ = block_slots_[i].second;
  has_last_ = true;
  return &blocks_[last_block_];
}

void TransitionMemo::grow_block_slots() {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> old = std::move(block_slots_);
  // Sizes are 1024 or a doubling of it, so size minus one works as a bit mask.
  block_slots_.assign(old.empty() ? kFirstBlockSlots : 2 * old.size(), {0, 0});
  const std::size_t mask = block_slots_.size() - 1;
  for (const auto& slot : old) {
    if (slot.first == 0) continue;
    std::size_t i = slot_hash(slot.first) & mask;
    while (block_slots_[i].first != 0) i = (i + 1) & mask;
    // Keys in the old table are distinct, so the first free slot will do; block positions carry
    // over unchanged.
    block_slots_[i] = slot;
  }
}

const double* TransitionMemo::find(std::uint32_t context, std::uint32_t word) {
  WordBlock* block = block_of(word, false);
  if (block == nullptr) return nullptr;
  const Kept* kept = block->kept.data();
  const std::size_t n = block->kept.size();
  // The cursor guesses that contexts are asked for in the order they were stored: with 4, 7, 9
  // held, a hit on 4 makes the search for 7 start at 7.
  const std::size_t from = block->next < n ? block->next : 0;
  const std::uint32_t bit = filter_bit(context);
  // A clear bit proves the context absent, while a set one may belong to another context and leads
  // to the scan. Context 1 has bit 158, which is bit 30 of filter word 2.
  if (from < n && kept[from].context != context && (block->filter[bit >> 6] >> (bit & 63) & 1) == 0) return nullptr;
  for (std::size_t i = from; i < n; ++i) {
    if (kept[i].context == context) {
      block->next = i + 1;
      // Points into the list, so a later store for this word may move the score.
      return &kept[i].score;
    }
  }
  for (std::size_t i = 0; i < from; ++i) {
    if (kept[i].context == context) {
      block->next = i + 1;
      return &kept[i].score;
    }
  }
  return nullptr;
}

// Appends without looking for the pair, so the caller must have missed in find first.
void TransitionMemo::store(std::uint32_t context, std::uint32_t word, double score) {
  WordBlock* block = block_of(word, true);
  const std::uint32_t bit = filter_bit(context);
  block->filter[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  block->kept.push_back({context, score});
  ++scores_;
}

}  // namespace tavn
