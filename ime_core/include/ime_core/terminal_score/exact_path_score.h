// SPDX-License-Identifier: Apache-2.0
#pragma once
// The exact side of a decoder row: the exact value of a binary64, the exact terminal score of a
// retained path, the features a path uses, whether two rows still mean the same path, the solve's
// anchor weights seeded from the stored model, and whether a target is already the decoder's
// first published candidate and a complete row.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/user_model/choice_model.h"
#include "ime_core/user_model/exact_rational.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/retained_path.h"

namespace tavn {

using FeatureCounts = std::map<ChoiceFeature, std::uint64_t>;

// In lowest terms; a NaN or an infinity fails with "nonfinite exact input".
Result<Rat> rat_from_binary64(double x);

// A fixed form: its two parts added in binary64 (an overflow fails with the non-finite domain
// error), then taken exactly. Word by word: every part and term taken exactly and summed exactly.
Result<Rat> terminal_score(const RetainedPath& path);

// Word(word) gains 1, and Pair(previous, word) gains 1 when there is a previous word.
void count_path_feature(FeatureCounts& counts, const std::string& word, const std::optional<std::string>& previous);
FeatureCounts path_features(const RetainedPath& path);

// The same identity text, the same exact terminal score and the same feature counts.
Result<bool> same_path_semantics(const RetainedPath& a, const RetainedPath& b);

// Adds the stored weight of every feature the map does not hold yet, taken exactly; features the
// map holds keep their value. An error keeps what was inserted before it.
Result<void> seed_anchor_weights(std::map<ChoiceFeature, Rat>& anchor_weights, const ChoiceModel& model,
                                 FeatureCounts features);

// A copy that shares nothing that changes: the input traces it shares are immutable.
RetainedPath clone_scored_path(const RetainedPath& path);

// The first published record is the sealed record of text over the whole query, the first action
// is its action, and some complete row has its identity and its ordering score bits.
bool target_published(std::span<const std::optional<NativeChoice>> records,
                      std::span<const PublishedCandidate> actions, std::span<const RetainedPath> rows,
                      const RealtimeQuery& query, std::string_view text);

}  // namespace tavn
