// SPDX-License-Identifier: Apache-2.0
#pragma once
// Scores of whole paths of words: how far a path's split falls behind the split the segmentation
// prefers, the bonuses for runs of single characters that spell one known word, the terminal
// terms of whole candidates and native choices, and a retained choice re-scored word by word from
// the rows its query left in the transition state.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/base/text_map.h"
#include "ime_core/terminal_score/terminal_terms.h"
#include "ime_core/zh_personal_evidence/personal_evidence.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/transition_state.h"
#include "ime_core/zh_realtime/word_graph.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace tavn {

// Subtracted from a sentence of single characters that is not a whole-input word.
inline constexpr double kSingleCharacterPenalty = 1.8;
inline constexpr double kSingleCharacterBonusStep = 3.5;

struct PathLanguageTerm {
  bool cancelled = false;
  double value = 0.0;  // at most 0
};

PathLanguageTerm path_language_term(const Engine& engine, std::span<const std::string_view> texts,
                                    const CancelFlag* cancel);

// What a caller that scores many paths of one engine keeps from path to path.
struct PathLanguageScratch {
  SegmentationMemo segmentation;
  std::string joined;
  std::vector<std::uint32_t> counts;
};

// The same term, with the scratch's memo and buffers.
PathLanguageTerm path_language_term(const Engine& engine, std::span<const std::string_view> texts,
                                    const CancelFlag* cancel, PathLanguageScratch& scratch);

// Digit keys: single characters that join to a lexicon word.
double joined_word_bonus(const Engine& engine, std::uint32_t layout, std::uint8_t mode_or, std::uint8_t flags_or,
                         std::span<const std::string_view> texts);

// Letter keys: single characters whose readings confirm the joined word.
double spelled_word_bonus(const TransitionQueryContext& query, std::uint32_t layout, std::uint8_t mode_or,
                          std::uint8_t flags_or, std::span<const std::string_view> texts,
                          std::span<const std::string_view> readings, std::span<const std::uint8_t> modes,
                          std::span<const std::uint8_t> flags);

// The most single_character_bonus gives a path of this many words under the layout.
double single_character_bonus_ceiling(std::uint32_t layout, std::size_t words);

// Both bonuses of one path; a sum that is not finite fails with the non-finite domain error.
Result<double> single_character_bonus(const TransitionQueryContext& query, std::uint32_t layout, std::uint8_t mode_or,
                                      std::uint8_t flags_or, std::span<const std::string_view> texts,
                                      std::span<const std::string_view> readings, std::span<const std::uint8_t> modes,
                                      std::span<const std::uint8_t> flags);

// A registered reading of the word, or the transliteration table listing the word under ";" and
// the initials.
bool reading_confirms_word(const TransitionQueryContext& query, std::string_view word, std::string_view reading,
                           std::string_view initials);

TerminalTerms whole_candidate_terms(const TransitionQueryContext& query, std::uint32_t layout, bool exact,
                                    std::uint8_t mode, std::uint8_t flags, std::string_view reading,
                                    std::string_view text, bool characters_only);

// Only asked whether they hold a text, once per sentence the forward search ranks.
using WholeWordTexts = TextSet;

// The whole-input word texts the realtime scores keep: [1] is read when bit 0 of a path's flags
// is set, [0] when it is clear. A missing set counts as empty.
struct WholeWordSets {
  const WholeWordTexts* by_flag[2] = {nullptr, nullptr};
};

Result<TerminalTerms> native_choice_terms(const TransitionState& state, const WholeWordSets& whole_words,
                                          std::uint32_t layout, const NativeChoice& choice,
                                          const CancelFlag* cancel);

struct RetainedSegmentScore {
  std::string text;
  std::optional<std::string> previous_text;
  double score = 0.0;
  double bonus = 0.0;
};

struct RetainedScores {
  TerminalTerms terms;
  std::vector<RetainedSegmentScore> segments;
  bool whole = false;
};

// The realtime state's whole-text sets: the unflagged set for paths with flag bit 0 clear, the
// set of all whole texts for paths with it set.
WholeWordSets whole_word_sets(const RealtimeState& state);

Result<TerminalTerms> native_choice_terms(const RealtimeState& state, std::uint32_t layout, const NativeChoice& choice,
                                          const CancelFlag* cancel);

// Reads only what the query built: a history without a cached row chain or a later segment
// without cached context evidence fails instead of building it.
Result<RetainedScores> retained_transition_scores(const TransitionState& state, const WholeWordSets& whole_words,
                                                  std::uint32_t layout, const NativeChoice& choice,
                                                  const CancelFlag* cancel);

Result<RetainedScores> retained_transition_scores(const RealtimeState& state, std::uint32_t layout,
                                                  const NativeChoice& choice, const CancelFlag* cancel);

// The context evidence stored for the last word (an absent word has its own entry), or null.
PersonalEvidenceRef cached_context_evidence(const PersonalEvidenceStore& store, std::optional<std::uint32_t> last_word);

}  // namespace tavn
