#pragma once
// Every word that can begin the input, scored once from the start of the sentence: the whole-input
// candidates (a first word that covers every key) with their rank scores, and the partial ones.
#include <array>
#include <cstdint>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/transition_lookup.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

struct FirstWordScore {
  std::uint64_t arc = 0;  // index into the state's first-word arcs
  double raw_score = 0.0;
};

// A first word that covers a prefix of the keys.
struct PartialCandidate {
  PublishedCandidate display;
  std::uint64_t first_index = 0;  // position in the first-word scores
  double raw_score = 0.0;
  std::array<bool, 4> flag_bits{};
  std::uint8_t mode = 0;
  bool alternate = false;  // the arc's exact flag
};

struct FirstWordScores {
  std::vector<FirstWordScore> scores;  // in first-word order
  std::vector<RealtimeCandidate> whole;  // by rank score, best first
  std::vector<PartialCandidate> partial;
  std::vector<ExplanationRecord> explanations;  // only when the state explains
};

// Scores the state's first-word arcs; the whole-text sets go into the state. key_count counts the
// keys without apostrophes.
Result<void> realtime_scores(RealtimeState& state, FirstWordScores& out, std::uint64_t key_count,
                             const CancelFlag* cancel);

// True when arc a comes before arc b in first-word order at equal raw scores.
bool first_word_arc_before(const WordGraphArc& a, const WordGraphArc& b);

// The word's score after a history, for replaying a frozen choice path.
Result<double> choice_transition_score(TransitionState& state, const WordHistory& history, std::uint32_t word,
                                       bool at_sentence_start, const CancelFlag* cancel);

}  // namespace tavn
