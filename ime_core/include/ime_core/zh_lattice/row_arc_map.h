// SPDX-License-Identifier: Apache-2.0
#pragma once
// The arcs of one lattice row while it is built: per span (start, end), one arc per (word,
// class), replaced only by a better reading of the same word.
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/zh_lattice/lattice_arc.h"

namespace tavn {

struct ArcDraft {
  SyllableEnds ends{};
  SegmentChain segments;
  std::string_view text;  // in the row search's own store; null until the first reading is stored
  double prior = 0.0;  // reading prior of (word, text), stored with the text
  std::uint32_t entry = kNoKeyEntry;  // the key entry text was read from, for remembered word facts
  double score = -std::numeric_limits<double>::infinity();
  PathFlags flags;  // cls is the inner key's class
  std::uint8_t exact = 0;
};

// The arcs of one span by key, in insertion order. Open addressing over a flat list: a row holds
// thousands of arcs, and a node per arc would cost an allocation each.
class ArcTable {
 public:
  using Entry = std::pair<std::uint64_t, ArcDraft>;

  // The arc of the key, created empty when absent.
  ArcDraft& find_or_add(std::uint64_t key);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Removes every arc, keeping the storage.
  void clear();
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  // Removes the arcs whose key the predicate accepts, keeping the order of the others.
  template <class Pred>
  void erase_keys_if(Pred pred) {
    std::erase_if(entries_, [&](const Entry& e) { return pred(e.first); });
    rehash(slots_.size());
  }

 private:
  void rehash(std::size_t slot_count);

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // entry index + 1; 0 is empty; a power of two in size
};

class RowArcMap {
 public:
  struct Span {
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    ArcTable arcs;  // keyed by (word << 8) | class
  };

  static constexpr std::uint64_t arc_key(std::uint32_t word, std::uint8_t cls) {
    return (std::uint64_t{word} << 8) | cls;
  }
  static constexpr std::uint32_t word_of(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 8); }

  // The span's arcs, created empty when absent.
  Span& span(std::uint16_t start, std::uint16_t end);
  Span* find_span(std::uint16_t start, std::uint16_t end);
  // The arc of (word, class) in the span, created empty when absent.
  static ArcDraft& arc(Span& span, std::uint32_t word, std::uint8_t cls) {
    return span.arcs.find_or_add(arc_key(word, cls));
  }

  // The spans in use, in the order they were first asked for.
  std::ranges::subrange<std::deque<Span>::iterator> spans() { return {spans_.begin(), spans_.begin() + live_}; }
  bool empty() const { return live_ == 0; }
  // Empties the map for the next row. The spans and their tables keep their storage: every row
  // of a query fills much the same number of arcs, and would otherwise grow them again.
  void clear();

 private:
  // A row has few spans (one per end position), so a short list beats a hash map; a deque keeps
  // each span in place while later spans are added.
  std::deque<Span> spans_;
  std::size_t live_ = 0;  // spans_[0, live_) are in use; the rest are empty and wait for reuse
};

enum class ArcMerge : std::uint8_t { keep, replace, tie };

// Compares a new reading (text with its reading prior, score) of a word with its stored arc: the
// same spelling wins with a strictly higher score, another spelling with a strictly higher score
// plus reading prior; `tie` when the compared values are equal in the total order of binary64.
ArcMerge compare_arc_reading(const ArcDraft& stored, std::string_view text, double prior, double score);

// The row search's rule: a better reading replaces the stored arc, and on a tie a path through
// a cross head (kind2) replaces one without.
bool search_reading_replaces(const ArcDraft& stored, std::string_view text, double prior, double score,
                             std::uint8_t kind2);

}  // namespace tavn
