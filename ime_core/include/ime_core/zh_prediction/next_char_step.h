// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the kernels do around their forward pass over the trailing Chinese run of the context:
// which token a stretch of the run is, whether a next character with mass follows a probe, and,
// after the exact pass, the exact mass of the requested next character with the root mass it is
// a share of.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/exact_fraction.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/prefix_range.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

// A segment's token, and whether some vocabulary word begins with it: when none does, no longer
// segment from the same start is a vocabulary word either.
struct SegmentMatch {
  std::optional<HistoryToken> token;
  bool word_prefix = false;
};

// What the source knows of the words that strictly extend a segment: that none does, their group
// (the holder the source keeps it in), or nothing.
struct KnownExtensions {
  bool barren = false;
  const std::shared_ptr<const PrefixGroup>* group = nullptr;
};

// What the source knows now of the words that strictly extend the segment, a run of whole characters.
KnownExtensions segment_extensions(const PredictionSource& source, std::string_view segment);

// match_segment of a segment of whole characters whose first `shorter_bytes` are a shorter segment
// known to begin a vocabulary word and the rest one character, from what was known of the shorter
// segment's extensions.
PredictionResult<SegmentMatch> match_extension(PredictionSource& source, std::string_view segment,
                                               std::size_t shorter_bytes, const KnownExtensions& shorter,
                                               const CancelFlag* cancel);

// segment_token, telling also whether the segment begins a vocabulary word. With
// `vocabulary_possible` false, because a shorter segment from the same start begins none, only
// the request's external words are asked.
PredictionResult<SegmentMatch> match_segment(PredictionSource& source, std::string_view segment,
                                             bool vocabulary_possible, const CancelFlag* cancel);

// match_segment's answer from the vocabulary alone, as if the request had no external words.
PredictionResult<SegmentMatch> match_vocabulary(PredictionSource& source, std::string_view segment,
                                                const CancelFlag* cancel);
// The match with the request's external word equal to the segment, when the vocabulary gave no token.
SegmentMatch with_external_word(const PredictionSource& source, std::string_view segment, SegmentMatch match);

// The vocabulary word equal to the segment, else the request's external word, else nothing.
PredictionResult<std::optional<HistoryToken>> segment_token(PredictionSource& source, std::string_view segment,
                                                            const CancelFlag* cancel);

using NextCharacterMap = std::map<char32_t, ScaledInterval>;

// From `at` on, the first entry whose upper end is not zero; end() when there is none. Fails with
// "scaled interval endpoints are inverted" on a broken entry.
PredictionResult<NextCharacterMap::const_iterator> next_nonzero_interval(NextCharacterMap::const_iterator at,
                                                                         NextCharacterMap::const_iterator end);

// The exact forward masses of one run: map t holds the states reached after t characters.
using ForwardMap = std::map<LatticeState, ExactFraction>;

struct NextCharStep {
  ExactFraction mass;  // the requested character's
  ExactFraction root;  // R; the character's probability is mass / root
  std::size_t barrier = 0;
  bool open_positions_remain = false;
};

// Sums over the states at the end of the run and at every open position (barrier .. last - 1):
// the projections' masses of the requested character and their backoff to the base counts, and
// the root mass. `positions` are the run's character boundaries; `evidence` has one id per
// position, `maps` one forward map per position.
PredictionResult<NextCharStep> exact_next_char_step(PredictionSource& source, std::string_view run,
                                                    const std::vector<std::size_t>& positions,
                                                    const std::vector<std::uint64_t>& evidence,
                                                    const std::vector<ForwardMap>& maps, std::size_t barrier,
                                                    std::uint32_t requested, ExactBitBudget& budget,
                                                    const CancelFlag* cancel);

}  // namespace tavn
