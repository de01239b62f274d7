// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/source_model_prediction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ime_core/engine/context_evidence.h"
#include "ime_core/engine/continuation_sources.h"
#include "ime_core/engine/personal_scoring.h"
#include "ime_core/engine/query_probability_context.h"
#include "ime_core/zh_segmentation/segmentation.h"
#include "query_support.h"

namespace tavn {

namespace {

constexpr std::string_view kMissingOrdering = "prediction ordering is prepared with the source assets";
constexpr std::string_view kEvidenceCancelled = "uncancellable prediction root";
constexpr std::string_view kContextCancelled = "uncancellable probability-context preparation";

// Weight of the model's distribution against the personal next words.
constexpr double kPersonalPrior = 7.0 / 3.0;

// Word text -> value, keyed by views into texts that outlive the query (lexicon, evidence, layer,
// continuation map), so building the pool copies no text.
using WordValues = std::unordered_map<std::string_view, double, TextHash, std::equal_to<>>;

using query_support::damaged;

// The words that must not be offered after this context, read in place from where they are kept.
class Exclusions {
 public:
  Exclusions(const EngineHandle& view, const ContextEvidence& evidence)
      : sets_{&evidence.blocked_phrases, &evidence.blocked_continuations, &evidence.blocked_word_continuations,
              &view.engine->assets.block.blocked_words,
              view.user_model ? &view.user_model->blocked_words : nullptr},
        rejected_(rejected_candidates(view)) {}

  bool contains(std::string_view word) const { return in_sets(word, sets_.size()) || rejected_.contains(word); }

  // Calls visit once for every distinct excluded word; stops at the first failure.
  template <class Visit>
  LexiconRead<void> for_each(Visit&& visit) const {
    for (std::size_t i = 0; i < sets_.size(); ++i) {
      if (sets_[i] == nullptr) continue;
      for (const std::string& word : *sets_[i]) {
        if (in_sets(word, i)) continue;
        if (auto done = visit(word); !done) return done;
      }
    }
    for (const std::string& word : rejected_) {
      if (in_sets(word, sets_.size())) continue;
      if (auto done = visit(word); !done) return done;
    }
    return {};
  }

 private:
  bool in_sets(std::string_view word, std::size_t first_n) const {
    for (std::size_t i = 0; i < first_n; ++i) {
      if (sets_[i] != nullptr && sets_[i]->contains(word)) return true;
    }
    return false;
  }

  std::array<const TextSet*, 5> sets_;
  const std::set<std::string, std::less<>>& rejected_;
};

// The context probability of any text: 0 outside the vocabulary.
LexiconRead<double> text_probability(const LexiconFile& lexicon, const ProbabilityContext& context,
                                     std::string_view text) {
  const auto found = find_word_id(lexicon, text);
  if (!found) return std::unexpected(found.error());
  if (!found->found) return 0.0;
  return context_word_probability(lexicon, context, found->id);
}

struct ContextCandidate {
  std::uint32_t id = 0;
  double probability = 0.0;
  std::string_view text;
};

// Higher probability first, equal ones by the smaller id.
bool more_probable(const ContextCandidate& a, const ContextCandidate& b) {
  if (a.probability != b.probability) return a.probability > b.probability;
  return a.id < b.id;
}

// A word the context names, unless excluded or improbable.
LexiconRead<std::optional<ContextCandidate>> context_candidate(std::uint32_t id, const Exclusions& excluded,
                                                               const EngineHandle& view,
                                                               const ProbabilityContext& context) {
  const LexiconFile& lexicon = view.engine->lexicon;
  const auto text = word_text(lexicon, id);
  if (!text) return std::unexpected(text.error());
  if (excluded.contains(*text)) return std::nullopt;
  const auto p = context_word_probability(lexicon, context, id);
  if (!p) return std::unexpected(p.error());
  if (!(*p > 0.0)) return std::nullopt;
  return ContextCandidate{id, *p, *text};
}

// Visits the ids the context's rows name: the lower-order row's, then those of the context's own
// row that the lower-order row lacks. Stops at the first failure.
template <class Visit>
LexiconRead<void> context_candidate_ids(const ProbabilityContext& context, Visit&& visit) {
  const WordWeights* lower = context.lower ? &context.lower->weights : nullptr;
  if (lower != nullptr) {
    for (const auto& [id, weight] : *lower) {
      if (auto done = visit(id); !done) return done;
    }
  }
  if (context.rule.kind == AdjustRule::Kind::None) return {};
  for (const auto& [id, weight] : context.rule.weights) {
    if (lower != nullptr && lower->contains(id)) continue;
    if (auto done = visit(id); !done) return done;
  }
  return {};
}

struct PoolMasses {
  double model_share = 0.0;  // what the context leaves to the words not excluded
  double base_share = 0.0;   // what the cache blend divides the blended model score by
  double personal = 0.0;     // the personal next words' masses together
  double cache = 0.0;        // the cache words' probabilities together
  double gamma = 0.0;
};

// The blended score of one pool word from its context probability and its values in the
// continuation, personal and cache maps (absent values are 0); nothing unless positive and finite.
std::optional<double> score_pool_word(double context_probability, double continuation, double personal, double cache,
                                      const PoolMasses& masses) {
  double s = context_probability;
  if (continuation > s) s = continuation;  // a NaN continuation never wins
  if (masses.personal > 0.0) {
    s = masses.model_share > 0.0
            ? (personal + kPersonalPrior * s / masses.model_share) / (masses.personal + kPersonalPrior)
            : personal / masses.personal;
  }
  if (masses.cache > 0.0) {
    const double base = masses.base_share > 0.0 ? s / masses.base_share : 0.0;
    s = masses.gamma * cache / masses.cache + (1.0 - masses.gamma) * base;
  }
  if (!(s > 0.0) || !std::isfinite(s)) return std::nullopt;
  return s;
}

// The masses the pool's scores are shared out by. The context's probability of the excluded words
// is taken from what it leaves; continuations above what the context gives their word add to it.
LexiconRead<PoolMasses> pool_masses(const LexiconFile& lexicon, const ProbabilityContext& context,
                                    const Exclusions& excluded, const WordValues& pool, const ScoreMap& continuations,
                                    const TextMap<double>& personal, const WordValues& cached, double gamma) {
  std::vector<double> terms;
  const auto collected = excluded.for_each([&](std::string_view word) -> LexiconRead<void> {
    const auto p = text_probability(lexicon, context, word);
    if (!p) return std::unexpected(p.error());
    terms.push_back(*p);
    return {};
  });
  if (!collected) return std::unexpected(collected.error());
  const double excluded_mass = ascending_sum(std::move(terms));

  terms.clear();
  for (const auto& [word, value] : continuations) {
    const auto it = pool.find(word);
    if (it == pool.end()) continue;  // excluded
    const double excess = value - it->second;
    if (excess > 0.0) terms.push_back(excess);
  }
  PoolMasses masses;
  masses.model_share = std::max(1.0 - excluded_mass, 0.0) + ascending_sum(std::move(terms));

  terms.clear();
  for (const auto& [word, mass] : personal) terms.push_back(mass);
  masses.personal = ascending_sum(std::move(terms));
  terms.clear();
  for (const auto& [word, s] : cached) terms.push_back(s);
  masses.cache = ascending_sum(std::move(terms));
  masses.base_share = masses.personal > 0.0 ? 1.0 : masses.model_share;
  masses.gamma = gamma;
  return masses;
}

template <class Values>
double value_or_zero(const Values& values, std::string_view word) {
  const auto it = values.find(word);
  return it == values.end() ? 0.0 : it->second;
}

}  // namespace

Result<ScoreMap> predict_from_source_model(const EngineHandle& view, std::span<const std::string> normalized_words,
                                           std::span<const std::string> segments, std::uint32_t limit) {
  const Engine& engine = *view.engine;
  const LexiconFile& lexicon = engine.lexicon;
  // Loading builds the ordering from every word of the lexicon; only an empty vocabulary has none.
  if (engine.prediction_order.empty() && lexicon.word_count > 0) return fail(std::string(kMissingOrdering));

  auto evidence = build_context_evidence(view, normalized_words, nullptr);
  if (!evidence) return fail(evidence.error() == kCancelled ? std::string(kEvidenceCancelled) : evidence.error());
  auto context = probability_context_for_words(view, segments);
  if (!context) return fail(context.error() == kCancelled ? std::string(kContextCancelled) : context.error());
  const Exclusions excluded(view, *evidence);

  // Pool word -> its context probability.
  WordValues pool;
  auto add_to_pool = [&](std::string_view word) -> LexiconRead<void> {
    if (pool.contains(word) || excluded.contains(word)) return {};
    const auto p = text_probability(lexicon, *context, word);
    if (!p) return std::unexpected(p.error());
    pool.emplace(word, *p);
    return {};
  };

  std::vector<ContextCandidate> named;
  const auto collected = context_candidate_ids(*context, [&](std::uint32_t id) -> LexiconRead<void> {
    const auto candidate = context_candidate(id, excluded, view, *context);
    if (!candidate) return std::unexpected(candidate.error());
    if (*candidate) named.push_back(**candidate);
    return {};
  });
  if (!collected) return damaged(collected.error());
  if (named.size() > limit) {
    std::nth_element(named.begin(), named.begin() + limit, named.end(), more_probable);
    named.resize(limit);
  }
  for (const ContextCandidate& candidate : named) pool.emplace(candidate.text, candidate.probability);

  std::uint32_t ordered = 0;
  for (std::size_t i = 0; i < engine.prediction_order.size() && ordered < limit; ++i) {
    const std::uint32_t id = engine.prediction_order[i];
    const auto text = word_text(lexicon, id);
    if (!text) return damaged(text.error());
    if (excluded.contains(*text)) continue;
    ++ordered;
    if (pool.contains(*text)) continue;
    const auto p = context_word_probability(lexicon, *context, id);
    if (!p) return damaged(p.error());
    pool.emplace(*text, *p);
  }

  const auto continuations = suffix_continuations(engine, segments);
  if (!continuations) return damaged(continuations.error());
  for (const auto& [word, value] : *continuations) {
    if (auto added = add_to_pool(word); !added) return damaged(added.error());
  }
  TextMap<double>& personal = evidence->personal_successors;
  std::erase_if(personal, [&](const auto& entry) { return excluded.contains(entry.first); });
  for (const auto& [word, mass] : personal) {
    if (auto added = add_to_pool(word); !added) return damaged(added.error());
  }

  WordValues cached;
  static const UserLayer kEmptyLayer;
  const UserLayer& layer = view.layer ? *view.layer : kEmptyLayer;
  if (view.cache_weight > 0.0 && layer.cache_total > 0.0) {
    auto record = [&](std::string_view word) -> LexiconRead<void> {
      if (cached.contains(word) || excluded.contains(word)) return {};
      const double s = cache_probability_in_context(engine, layer, word, *evidence);
      if (!(s > 0.0) || !std::isfinite(s)) return {};
      cached.emplace(word, s);
      return add_to_pool(word);
    };
    for (const auto& [word, mass] : layer.cache_words) {
      if (auto added = record(word); !added) return damaged(added.error());
    }
    for (const auto& [word, mass] : evidence->cache_successors) {
      if (auto added = record(word); !added) return damaged(added.error());
    }
  }

  const auto masses = pool_masses(lexicon, *context, excluded, pool, *continuations, personal, cached,
                                  view.cache_weight);
  if (!masses) return damaged(masses.error());

  ScoreMap scored;
  scored.reserve(pool.size());
  for (const auto& [word, probability] : pool) {
    const auto s = score_pool_word(probability, value_or_zero(*continuations, word), value_or_zero(personal, word),
                                   value_or_zero(cached, word), *masses);
    if (s) scored.emplace(std::string(word), *s);
  }
  return scored;
}

}  // namespace tavn
