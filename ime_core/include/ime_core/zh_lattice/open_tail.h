// SPDX-License-Identifier: Apache-2.0
#pragma once
// Words for the unfinished last syllable of a typed key string: the stored spellings that
// complete the typed spelling inside its last syllable (ni'ha -> ni'hao, ni'hang), from the
// engine's translit key list and from the learned readings, written as arcs into a row.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/zh_lattice/lattice_sources.h"
#include "ime_core/zh_lattice/row_arc_map.h"
#include "ime_core/zh_lattice/stable_runs.h"

namespace tavn {

struct TailCompletion {
  std::uint32_t word = 0;  // lexicon word id, or reading word id (bit 31 set)
  std::string_view spelling;  // in the lexicon or the learned readings
  double prior = 0.0;  // reading prior of (word, spelling)
  std::uint32_t entry = kNoKeyEntry;  // key entry of a lexicon completion
};

// Letters a completion adds beyond the typed text and the first letter of the unfinished syllable.
inline std::size_t extra_letters(std::size_t spelling_len, std::size_t typed_len) {
  return spelling_len > typed_len + 1 ? spelling_len - (typed_len + 1) : 0;
}

// The completions of typed among the key entries [lo, hi) and the reading spellings: reading
// completions first (the heaviest half of the limit when there are lexicon completions too), then
// lexicon completions by score; at most limit in all (none: unlimited). Fails with
// kLatticeCancelled or the text of a damaged lexicon read.
Result<std::vector<TailCompletion>> open_tail_completions(const LatticeSources& sources, std::string_view typed,
                                                          std::size_t lo, std::size_t hi, double letter_penalty,
                                                          std::optional<std::size_t> limit,
                                                          const CancelFlag* cancel);

// An open tail as the row search hands it over.
struct OpenTailArcs {
  std::string_view typed;  // the path's spelling, an apostrophe and the tail's letters
  std::uint16_t start = 0;  // the row's position
  std::uint16_t end = 0;    // the input length: a tail runs to the end of the input
  double base = 0.0;        // the path's score
  double letter_penalty = 0.0;
  std::size_t lo = 0;  // entry range of the path's prefix-index node
  std::size_t hi = 0;
  std::span<const std::uint16_t> ends;  // end positions of the path's syllables
  PathFlags flags;                      // cls is the class the arcs get
  SegmentChain segments;                // the path's segments and the tail's
};

// Writes one arc per completion into the map (16 completions at most away from position 0), the
// arcs' spellings placed in texts.
Result<void> emit_open_tail_arcs(const LatticeSources& sources, const OpenTailArcs& tail, RowArcMap& map,
                                 StableRuns<char>& texts, const CancelFlag* cancel);

}  // namespace tavn
