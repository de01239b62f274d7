// SPDX-License-Identifier: Apache-2.0
#pragma once
// The swap gate: which candidate leads a page. The best literal candidate (flag bit 0 clear)
// leads unless the best non-literal one within 1.0 below it beats it by a margin; the gate then
// fixes the anchor candidates published first. Candidates are searched with filters over the
// state's sentence and whole candidates.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/pinyin/pinyin_types.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

using OrderedTexts = std::set<std::string, std::less<>>;

// Required value of a candidate's flag bit 0 in a filter: clear, set, or either.
inline constexpr std::uint8_t kFlagBit0Clear = 0;
inline constexpr std::uint8_t kFlagBit0Set = 1;
inline constexpr std::uint8_t kFlagBit0Either = 2;

struct CandidateFilter {
  std::optional<std::string> text;  // equal bytes
  std::optional<std::string> keys;  // the readings without apostrophes, mapped to keys
  OrderedTexts excluded_texts;
  double rank_floor = 0.0;  // read only with an admission set
  std::shared_ptr<const OrderedTexts> admission_set;  // below the floor only these texts pass
  bool exclude_flagged = false;                       // flag bit 0 or 3 fails
  std::uint8_t required_flag_bit0 = kFlagBit0Either;
};

struct GateOutcome {
  std::vector<RealtimeCandidate> anchors;
  std::optional<RealtimeCandidate> chosen;
  std::optional<RealtimeCandidate> second;  // the challenger kept beside the leader
  bool exclude_flagged = false;
  std::uint8_t required_flag_bit0 = kFlagBit0Clear;  // Either once the gate opened
  OrderedTexts anchor_texts;
};

// Rank score descending (binary64 total order); a sentence before a whole; sentences by class,
// then path; wholes by first index.
bool candidate_before(const RealtimeCandidate& a, const RealtimeCandidate& b);

// The first two tests of a filter under the gate's outcome: the required flag bit 0, and flagged
// candidates when the outcome excludes them.
bool passes_gate_flag_test(const RealtimeCandidate& candidate, std::uint8_t required_flag_bit0,
                           bool exclude_flagged);

bool candidate_matches_filter(const RealtimeCandidate& candidate, const CandidateFilter& filter,
                              ChineseInputLayout layout);

RealtimeCandidate clone_realtime_candidate(const RealtimeCandidate& candidate);

// Runs the forward search first when the state has none, then the best passing sentence or whole
// candidate in candidate order (the first of equal ones).
Result<std::optional<RealtimeCandidate>> find_best_candidate(RealtimeState& state, const CandidateFilter& filter,
                                                             const CancelFlag* cancel);

// key_bytes: the current parse's keys without apostrophes.
Result<GateOutcome> apply_swap_gate(RealtimeState& state, std::string_view key_bytes, const CancelFlag* cancel);

// The score object of the gate's trace lines.
std::string format_score_record(const RealtimeCandidate& candidate);

}  // namespace tavn
