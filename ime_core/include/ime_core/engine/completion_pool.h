// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the sources of one completion query share: the pool of candidates with their raw scores
// and the two sets that may lift a candidate to the head of the list, and the values every
// source reads, computed once from the context before the sources run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/base/text_map.h"
#include "ime_core/engine/context_evidence.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/probability_context.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn {

// Option bytes of the handle that only the completion sources read.
inline constexpr std::size_t kOptionAbbreviations = 3;       // phrase codes
inline constexpr std::size_t kOptionTranslitLookup = 5;      // transliterated stems with suffix codes
inline constexpr std::size_t kOptionPhraseStarts = 7;        // always set by the engine manager

struct CompletionPool {
  ScoreMap scores;
  TextSet preferred;  // may be promoted into the first two places
  TextSet pinned;     // the best scored of these goes first

  // Enters at 0.0 when absent, then takes the value when it is greater; a NaN never replaces.
  void raise(std::string_view text, double value) { offer_score(scores, text, value); }
  // Enters at 0.0 when absent; the final mix gives the score.
  void touch(std::string_view text) { seed(text, 0.0); }
  // Enters at the value only when absent.
  void seed(std::string_view text, double value) {
    if (!scores.contains(text)) scores.emplace(std::string(text), value);
  }
  // Replaces whatever the text had.
  void store(std::string_view text, double value) {
    auto it = scores.find(text);
    if (it == scores.end()) scores.emplace(std::string(text), value);
    else it->second = value;
  }
  void prefer(std::string_view text) { preferred.emplace(text); }
  void pin(std::string_view text) { pinned.emplace(text); }
};

struct CompletionContext {
  const EngineHandle& view;
  const Engine& engine;
  std::string query;                    // the typed text, normalised
  std::vector<std::string> segments;    // the context words, cut into vocabulary words on a version 5 lexicon
  std::optional<ContextEvidence> evidence;             // zh over a version 5 lexicon only
  std::optional<ProbabilityContext> probability;       // zh over a version 5 lexicon only
  ScoreMap continuations;               // the words that may follow the context, with their scores
  bool numeric = false;                 // after a number or a Latin word: the numeric-context counts
};

// The continuation score of text, 0.0 when the context has none.
inline double continuation_score(const CompletionContext& q, std::string_view text) {
  const auto it = q.continuations.find(text);
  return it == q.continuations.end() ? 0.0 : it->second;
}

// The weight of word id under the context (the probability context, else the larger of its
// continuation score and the fallback). Fails with the lexicon's damage text.
Result<double> adjusted_probability(const CompletionContext& q, std::uint32_t id, double fallback);

}  // namespace tavn
