#pragma once
// The arcs of one lattice row while it is built: per span (start, end), one arc per (word,
// class), replaced only by a better reading of the same word.
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ime_core/zh_lattice/lattice_arc.h"
#include "ime_core/zh_lattice/lattice_sources.h"

namespace tavn {

struct ArcDraft {
  SyllableEnds ends{};
  SegmentChain segments;
  std::shared_ptr<const std::string> text;  // null until the first reading is stored
  double score = -std::numeric_limits<double>::infinity();
  PathFlags flags;  // cls is the inner key's class
  std::uint8_t exact = 0;
};

class RowArcMap {
 public:
  struct Span {
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    // Keyed by (word << 8) | class.
    std::unordered_map<std::uint64_t, ArcDraft> arcs;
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
    return span.arcs.try_emplace(arc_key(word, cls)).first->second;
  }

  std::deque<Span>& spans() { return spans_; }
  bool empty() const { return spans_.empty(); }

 private:
  // A row has few spans (one per end position), so a short list beats a hash map; a deque keeps
  // each span in place while later spans are added.
  std::deque<Span> spans_;
};

enum class ArcMerge : std::uint8_t { keep, replace, tie };

// Compares a new reading (text, score) of a word with its stored arc: the same spelling wins
// with a strictly higher score, another spelling with a strictly higher score plus reading
// prior; `tie` when the compared values are equal in the total order of binary64.
ArcMerge compare_arc_reading(const LatticeSources& sources, std::uint32_t word, const ArcDraft& stored,
                             std::string_view text, double score);

}  // namespace tavn
