// SPDX-License-Identifier: Apache-2.0
#include "ime_core/ordered_chunks/pair_table.h"

#include <utility>

#include "ime_core/zh_realtime/transition_lookup.h"
#include "ime_core/zh_realtime/word_score.h"

namespace tavn {

// Scores every word against every context and returns one flat table, word by word.
// pair_table_parallel first prepares each word's inputs in sequence, then ordered_chunks_run
// scores chunks of them, and the chunk results are joined. A cancel or an error discards all
// scores. With 3 contexts, the score of word 2 in context 1 is at 2 * 3 + 1 = 7.
Result<std::vector<double>> ordered_chunks_run(std::span<const WordTransitionInputs> words,
                                               std::span<const TransitionContext* const> contexts,
                                               const TransitionState& state, const CancelFlag* cancel) {
  static const PersonalEvidence no_evidence;
  const PersonalEvidence& query = state.evidence.query ? *state.evidence.query : no_evidence;
  ComposingLogMemo logs;  // one per chunk: chunks run in parallel
  std::vector<double> scores;
  scores.reserve(words.size() * contexts.size());
  for (const WordTransitionInputs& word : words) {
    for (const TransitionContext* context : contexts) {
      if (is_cancelled(cancel)) return fail("cancelled");
      auto score = composed_word_score(query, state.no_word_weights, *context, word, cancel, &logs);
      if (!score) return std::unexpected(std::move(score.error()));
      scores.push_back(*score);
    }
  }
  return scores;
}

Result<std::vector<double>> pair_table_parallel(TransitionState& state,
                                                std::span<const TransitionContext* const> contexts,
                                                std::span<const std::uint32_t> words, const CancelFlag* cancel,
                                                std::size_t workers) {
  std::vector<WordTransitionInputs> items;
  items.reserve(words.size());
  for (const std::uint32_t word : words) {
    if (is_cancelled(cancel)) return fail("cancelled");
    // Takes the state as mutable, so this step finishes before the chunks start reading the same
    // state.
    auto inputs = word_transition_inputs(state, word);
    if (!inputs) return std::unexpected(std::move(inputs.error()));
    items.push_back(*inputs);
  }
  std::vector<double> table;
  if (items.empty()) return table;
  // The chunks get the state through a const reference, as they share it.
  const TransitionState& reading = state;
  auto chunks = ordered_chunks(
      std::span<const WordTransitionInputs>(items),
      [&](std::span<const WordTransitionInputs> chunk) { return ordered_chunks_run(chunk, contexts, reading, cancel); },
      workers);
  if (!chunks) return std::unexpected(std::move(chunks.error()));
  table.reserve(items.size() * contexts.size());
  // Appending in the returned order keeps the rows in line with `words`.
  for (const auto& chunk : *chunks) table.insert(table.end(), chunk.begin(), chunk.end());
  // Counted once after all chunks have succeeded, so a failed or cancelled run adds nothing.
  state.counters.transition_calls += items.size() * contexts.size();
  return table;
}

}  // namespace tavn
