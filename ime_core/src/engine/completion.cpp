// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/completion.h"

#include <algorithm>
#include <optional>

#include "ime_core/engine/completion_pool.h"
#include "ime_core/engine/completion_sources.h"
#include "ime_core/engine/context_evidence.h"
#include "ime_core/engine/context_tokens.h"
#include "ime_core/engine/latin_key_completion.h"
#include "ime_core/engine/learned_word.h"
#include "ime_core/engine/next_word_map.h"
#include "ime_core/engine/personal_scoring.h"
#include "ime_core/engine/phrase_completion.h"
#include "ime_core/engine/query_probability_context.h"
#include "ime_core/engine/stem_suffix_completion.h"
#include "ime_core/engine/word_probability.h"

namespace tavn {
namespace {

// Answers a typed query with ranked completions. The query and its context are first prepared as
// one CompletionContext, then a fixed series of sources fills a shared pool with scores and with
// sets of pinned and preferred texts. Followers blocked by the context lose their scores, the
// remaining scores are mixed with user and cache data, and ordering lifts at most two favoured
// texts to the front. A query that is empty after normalization goes to prediction from the
// context instead. The first source that fails ends the query with its error.
constexpr std::size_t kHeadPlaces = 2;

// The query runs its steps without a cancel flag, so a step that reports cancellation has broken
// that promise: its error names the step.
std::unexpected<std::string> uncancellable(std::string error, std::string_view step) {
  if (error == "cancelled") return std::unexpected(std::string(step));
  return std::unexpected(std::move(error));
}

Result<CompletionContext> prepare_context(const EngineHandle& view, std::string query,
                                          std::span<const std::string> context) {
  const Engine& engine = *view.engine;
  // The initializers go by position, so they must follow the member order of CompletionContext.
  CompletionContext q{view, engine, std::move(query), {}, std::nullopt, std::nullopt, {}, false};
  std::vector<std::string> words;
  words.reserve(context.size());
  for (const std::string& word : context) words.push_back(normalize_learned_word(engine, word));

  const bool source_model = engine.lexicon.version == 5;
  // Evidence is built from the whole words, so it has to come before they are moved into the
  // segments below. For other engines it stays empty, and blocking then falls back to the block
  // tables.
  if (engine.chinese && source_model) {
    auto evidence = build_context_evidence(view, words, nullptr);
    if (!evidence) return uncancellable(std::move(evidence.error()), "uncancellable completion root");
    q.evidence = std::move(*evidence);
  }
  if (source_model) {
    auto segments = tokenize_context(view, words, nullptr);
    if (!segments) {
      return uncancellable(std::move(segments.error()),
                           "uncontrolled Chinese context segmentation cannot be cancelled");
    }
    q.segments = std::move(*segments);
  } else {
    q.segments = std::move(words);
  }
  auto lowered = apply_capital_letter_rule(engine, std::move(q.query));
  if (!lowered) return std::unexpected(lowered.error());
  q.query = std::move(*lowered);

  // Continuations, probability and numeric context all read q.segments, so these steps must follow
  // the segmentation.
  auto continuations = next_word_map(view, q.segments);
  if (!continuations) return std::unexpected(continuations.error());
  q.continuations = std::move(*continuations);
  if (engine.chinese && source_model) {
    auto probability = probability_context_for_words(view, q.segments);
    if (!probability) {
      return uncancellable(std::move(probability.error()), "uncancellable probability-context preparation");
    }
    q.probability = std::move(*probability);
  }
  q.numeric = numeric_context(engine, q.segments);
  return q;
}

Result<void> run_sources(const CompletionContext& q, CompletionPool& pool) {
  using Source = Result<void> (*)(const CompletionContext&, CompletionPool&);
  static constexpr Source kBeforeTibetan[] = {
      complete_prefix_words, complete_continuations, complete_user_words,  complete_stem_suffix_forms,
      complete_phrases,      complete_phrase_codes,  complete_latin_keys, complete_phrase_start_words,
      complete_core_keys,
  };
  for (const Source source : kBeforeTibetan) {
    if (auto done = source(q, pool); !done) return done;
  }
  // Called outside the table, which holds only functions that return a Result.
  complete_tibetan_syllable(q, pool);
  if (auto done = complete_typo_variants(q, pool); !done) return done;
  return complete_overlays(q, pool);
}

// Followers the block list forbids after the context leave the pool (the sets may keep them;
// without a score they cannot reach the result).
void drop_blocked_followers(const CompletionContext& q, CompletionPool& pool) {
  // When evidence exists, its list alone decides, even if it is empty; the block tables are not
  // consulted.
  if (q.evidence) {
    for (const std::string& word : q.evidence->blocked_word_continuations) pool.scores.erase(word);
    return;
  }
  const auto& pairs = q.engine.assets.block.blocked_word_pairs;
  if (q.segments.empty() || pairs.empty()) return;
  const auto followers = pairs.find(q.segments.back());
  if (followers == pairs.end()) return;
  for (const std::string& word : followers->second) pool.scores.erase(word);
}

}  // namespace

// Returns at most count texts, by falling score except for the favoured head. With a, b, c, d in
// score order, c pinned and b and d preferred, the head is c, b and the result c, b, a, d.
std::vector<Prediction> order_completions(std::vector<Prediction> scored, const TextSet& preferred,
                                          const TextSet& pinned, std::uint32_t count) {
  std::sort(scored.begin(), scored.end(), score_descending);
  std::vector<std::size_t> head;
  if (!pinned.empty()) {
    for (std::size_t i = 0; i < scored.size(); ++i) {
      if (pinned.contains(scored[i].text)) {
        head.push_back(i);
        // Only the best-scored pinned text is lifted; the others keep their place by score.
        break;
      }
    }
  }
  if (!preferred.empty()) {
    for (std::size_t i = 0; i < scored.size() && head.size() < kHeadPlaces; ++i) {
      // A text that is both pinned and preferred takes one head place, leaving the other free.
      if (!head.empty() && head.front() == i) continue;
      if (preferred.contains(scored[i].text)) head.push_back(i);
    }
  }
  std::vector<Prediction> result;
  result.reserve(std::min<std::size_t>(count, scored.size()));
  for (const std::size_t i : head) {
    // The count also limits the head: a count of 1 returns just its first text, and 0 returns
    // nothing.
    if (result.size() == count) return result;
    result.push_back(std::move(scored[i]));
  }
  for (std::size_t i = 0; i < scored.size() && result.size() < count; ++i) {
    // Head positions must be skipped, since their texts have already been moved out.
    if (std::find(head.begin(), head.end(), i) == head.end()) result.push_back(std::move(scored[i]));
  }
  return result;
}

Result<std::vector<Prediction>> completion_root(const EngineHandle& view, std::string_view text,
                                                std::span<const std::string> context, std::uint32_t count) {
  std::string query = normalize_query_input(view.engine->lexicon.language, text);
  if (query.empty()) return prediction_root(view, context, count);

  auto q = prepare_context(view, std::move(query), context);
  if (!q) return std::unexpected(q.error());
  CompletionPool pool;
  if (auto done = run_sources(*q, pool); !done) return std::unexpected(done.error());
  drop_blocked_followers(*q, pool);

  // Only the scores are moved out; the pool's preferred and pinned sets are still needed for
  // ordering.
  std::vector<Prediction> scored = collect_scored_texts(std::move(pool.scores));
  const ContextEvidence* evidence = q->evidence ? &*q->evidence : nullptr;
  // Mixing has to come before ordering, because it changes the scores that the ranking uses.
  for (Prediction& candidate : scored) {
    candidate.score = mix_user_and_cache(view, candidate.text, candidate.score, q->segments, evidence);
  }
  return order_completions(std::move(scored), pool.preferred, pool.pinned, count);
}

}  // namespace tavn
