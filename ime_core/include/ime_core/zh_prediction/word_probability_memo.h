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
  };

  // Makes room first, so that the free slot it names stays free and in place until filled;
  // throws std::bad_alloc when the room cannot be had.
  Probe probe(const WordProbabilityKey& key);
  const ScaledInterval& value(Probe probe) const { return slots_[probe.index].value; }
  // Stores the key's answer in the free slot its probe named, with no other change between.
  void fill(Probe probe, const WordProbabilityKey& key, const ScaledInterval& value);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();

 private:
  // Tokens as history_token_bits, so that ids of non-word tokens do not count; a free slot's word
  // is a value those bits never take.
  struct Slot {
    std::uint64_t evidence_handle = 0;
    std::uint64_t previous = 0;
    std::uint64_t last = 0;
    std::uint64_t word = kFree;
    ScaledInterval value;
  };
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};

  static Slot key_slot(const WordProbabilityKey& key);
  static bool same_key(const Slot& a, const Slot& b);
  std::size_t find_slot(const Slot& key, std::size_t hash) const;
  void grow();

  std::vector<Slot> slots_;  // a power of two in size, never more than half full
  std::size_t size_ = 0;
};

}  // namespace tavn
