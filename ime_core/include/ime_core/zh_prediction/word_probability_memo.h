// SPDX-License-Identifier: Apache-2.0
#pragma once
// The request's word probabilities by (evidence handle, history state, word). The lattice asks
// for thousands of triples per request, so they are kept in one open-addressed table of plain
// keys: no allocation per entry, and a single block to free when the request ends.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/scaled_number.h"

namespace tavn {

// A word's probability after a history under one evidence context.
struct WordProbabilityKey {
  std::uint64_t evidence_handle = 0;
  LatticeState state;
  HistoryToken word;
  friend bool operator==(const WordProbabilityKey&, const WordProbabilityKey&) = default;
};

struct WordProbabilityKeyHash {
  std::size_t operator()(const WordProbabilityKey& key) const;
};

class WordProbabilityMemo {
 public:
  // Where a key's answer is kept, or the free slot it would take.
  struct Probe {
    std::size_t index = 0;
    bool known = false;
    std::uint64_t hash = 0;
  };

  // Makes room first, so that the free slot it names stays free and in place until filled and
  // filling it allocates nothing; throws std::bad_alloc when the room cannot be had.
  Probe probe(const WordProbabilityKey& key);
  // The same, with seed_of(key.evidence_handle, key.word) worked out by the caller.
  Probe probe(const WordProbabilityKey& key, std::uint64_t seed);
  // The part of a key's hash that its evidence handle and word make: the same for every state.
  static std::uint64_t seed_of(std::uint64_t evidence_handle, HistoryToken word);
  const ScaledInterval& value(Probe probe) const { return entries_[slots_[probe.index].entry].value; }
  // Asks the memory for the key's first slot ahead of its probe, so that the probes of several
  // keys known at once wait for their slots together; it changes nothing in the table.
  void prefetch(const WordProbabilityKey& key, std::uint64_t seed) const;
  // Stores the key's answer in the free slot its probe named, with no other change between.
  void fill(Probe probe, const WordProbabilityKey& key, const ScaledInterval& value);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear();

 private:
  // Tokens as history_token_bits, so that ids of non-word tokens do not count.
  struct Entry {
    std::uint64_t evidence_handle = 0;
    std::uint64_t previous = 0;
    std::uint64_t last = 0;
    std::uint64_t word = 0;
    ScaledInterval value;
  };
  // A slot holds only the key's hash and where its entry is: the probes, nearly all misses, walk
  // a table a quarter of the entries' size, and the entries are written one after another.
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t entry = kFree;
  };
  static constexpr std::uint32_t kFree = ~std::uint32_t{0};

  static Entry key_entry(const WordProbabilityKey& key);
  static bool same_key(const Entry& a, const Entry& b);
  static std::uint64_t hash_of(const WordProbabilityKey& key, std::uint64_t seed);
  std::size_t find_slot(const Entry& key, std::uint64_t hash) const;
  void grow();

  std::vector<Slot> slots_;       // a power of two in size, never more than half full
  std::vector<Entry> entries_;    // in the order they were filled
};

}  // namespace tavn
