// SPDX-License-Identifier: Apache-2.0
#pragma once
// The end of a lattice row: irregular readings of words that plain paths found are dropped, the
// arcs of each span are ranked by path score, reading prior and word frequency, and each span
// keeps its best 12 arcs plus the multi-character, frequent single-character and protected
// words beyond them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/zh_lattice/lattice_arc.h"
#include "ime_core/zh_lattice/lattice_sources.h"
#include "ime_core/zh_lattice/row_arc_map.h"

namespace tavn {

inline constexpr std::size_t kArcsKeptPerSpan = 12;
// ln(1e-12): the frequency of a reading word, and the floor of every frequency.
inline constexpr double kFrequencyFloor = -27.631021115928547;

struct RowCandidate {
  const ArcDraft* arc = nullptr;
  std::uint32_t word = 0;
  std::uint32_t count = 0;  // lexicon count of a lexicon word
  double prior = 0.0;  // reading prior of (word, text)
  double freq = 0.0;   // log relative count of the word
  double merit = 0.0;  // (freq + prior) + score
};

// The arcs of one span as candidates, in the span's stored order.
class SpanCandidates {
 public:
  SpanCandidates(const LatticeSources& sources, const RowArcMap::Span& span)
      : sources_(sources), next_(span.arcs.begin()), end_(span.arcs.end()) {}

  // The next candidate, nothing at the end, or the text of a damaged lexicon read.
  Result<std::optional<RowCandidate>> next();

 private:
  const LatticeSources& sources_;
  std::vector<ArcTable::Entry>::const_iterator next_;
  std::vector<ArcTable::Entry>::const_iterator end_;
};

inline Result<std::optional<RowCandidate>> next_row_candidate(SpanCandidates& span) { return span.next(); }

// How many of the arcs a row finish appended came from the plain map, which it finishes first.
struct PlainArcCounts {
  std::uint32_t arcs = 0;
  std::uint32_t initial = 0;
};

// Ranks and prunes the row's arcs into row; when start is 0 every arc also goes, unpruned, to
// initial. The arcs' segment lists are placed in storage. Leaves both maps empty. Fails with
// kLatticeCancelled or the text of a damaged lexicon read.
Result<PlainArcCounts> finish_lattice_row(const LatticeSources& sources, RowArcMap& plain, RowArcMap& irregular,
                                std::uint16_t start, std::vector<LatticeArc>& row, std::vector<LatticeArc>& initial,
                                RowStorage& storage, const CancelFlag* cancel);

}  // namespace tavn
