// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/prior_set.h"

#include <algorithm>
#include <utility>


namespace tavn {

namespace {

// Builds the rows that adjust a word's lower-level probability for the words before it.
// build_level_row reads one bigram or trigram row and turns it into a PriorRow by one of two
// estimates, and the lookups after it find the row for a previous word, a pair or the sentence
// start. prepare_prior_set gathers these into one set, while adjust_rule_of gives a row its rule
// form. The initial prior is shared through the engine, bigram rows through the caller's cache.
constexpr double kInitialPriorWeight = 0.5;

struct NgramLevel {
  bool trigram;
  std::uint64_t position;
};

// The level's stored sum of row `position`, which the index builders keep in step with the rows.
LexiconRead<double> row_sum(const Engine& engine, NgramLevel level) {
  const auto& sums = level.trigram ? engine.core.ngram_sums.trigram : engine.core.ngram_sums.bigram;
  // A sum table shorter than the row tables is reported as damage instead of being read past its
  // end.
  if (level.position >= sums.size()) return std::unexpected(LexiconDamage{"ngram sums", level.position});
  return static_cast<double>(sums[level.position]);
}

// Stored values are probabilities times scale, and what the row leaves unassigned becomes the
// backoff. Values 300 and 200 at scale 1000 give 0.3, 0.2 and a backoff of 0.5.
PriorRow source_model_row(RowSlice entries, double sum, double scale, double weight) {
  PriorRow row;
  row.mode = 1;
  row.probabilities.reserve(entries.count);
  for (std::uint64_t i = 0; i < entries.count; ++i) {
    const RowEntry entry = entries.entry(i);
    row.probabilities.insert_or_assign(entry.word, static_cast<double>(entry.value) / scale * weight);
  }
  const double retained_backoff = 1.0 - sum / scale;
  // A smaller weight hands the rest to the lower level: weight 0.5 with a retained backoff of 0.5
  // gives 0.75, which together with the halved entries (0.25) still makes 1.
  row.backoff_weight = weight == 1.0 ? retained_backoff : weight * retained_backoff + (1.0 - weight);
  return row;
}

PriorRow count_row(RowSlice entries, double sum, double context_total, double discount, double weight) {
  PriorRow row;
  row.probabilities.reserve(entries.count);
  // Keeps the divisor above zero for an empty row.
  const double l = std::max(sum, 1.0);
  if (context_total != 0.0) {
    // Absolute discounting over the context's own total.
    const double m = std::max(l, context_total);
    bool all_reach_discount = true;
    double positive_parts = 0.0;
    for (std::uint64_t i = 0; i < entries.count; ++i) {
      const double v = entries.entry(i).value;
      if (v < discount) all_reach_discount = false;
      positive_parts += std::max(0.0, v - discount);
    }
    // If each count reaches the discount, the kept mass follows from the sum: counts 5 and 3 with
    // discount 0.75 give 8 - 1.5 = 6.5, and a context total of 10 leaves a backoff of 0.35. A
    // count below the discount is clamped at 0, so the short form would subtract too much and the
    // summed parts are used.
    const double g =
        all_reach_discount ? std::max(0.0, l - static_cast<double>(entries.count) * discount) : positive_parts;
    for (std::uint64_t i = 0; i < entries.count; ++i) {
      const RowEntry entry = entries.entry(i);
      row.probabilities.insert_or_assign(entry.word,
                                         std::max(0.0, static_cast<double>(entry.value) - discount) / m * weight);
    }
    const double b = std::min(1.0, std::max(0.0, 1.0 - g / m));
    row.mode = 1;
    row.backoff_weight = weight == 1.0 ? b : weight * b + (1.0 - weight);
    return row;
  }
  for (std::uint64_t i = 0; i < entries.count; ++i) {
    const RowEntry entry = entries.entry(i);
    // A zero count gets no entry, so in mode 0 the word keeps its lower probability instead of
    // being overridden with 0.
    if (entry.value > 0) {
      row.probabilities.insert_or_assign(entry.word, static_cast<double>(entry.value) / l * weight);
    }
  }
  // At full weight the row overrides the lower level; a smaller weight needs mode 1 to add the
  // lower level's share.
  row.mode = weight < 1.0 ? 1 : 0;
  row.backoff_weight = 1.0 - weight;
  return row;
}

// A lexicon with a probability_scale is read as a source model, others as counts with the level's
// discount. One position indexes the row, its sum and its context statistics, so the three have to
// stay aligned.
LexiconRead<PriorRow> build_level_row(const Engine& engine, NgramLevel level, double weight) {
  const LexiconFile& lexicon = engine.lexicon;
  const auto entries = level.trigram ? trigram_row(lexicon, level.position) : bigram_row(lexicon, level.position);
  if (!entries) return std::unexpected(entries.error());
  const auto sum = row_sum(engine, level);
  if (!sum) return std::unexpected(sum.error());
  if (lexicon.probability_scale) {
    return source_model_row(*entries, *sum, static_cast<double>(*lexicon.probability_scale), weight);
  }
  // Context statistics exist only with the Kneser-Ney tables; without them the total reads 0.
  const auto stats =
      level.trigram ? lexicon_extra_pair2(lexicon, level.position) : lexicon_extra_pair(lexicon, level.position);
  if (!stats) return std::unexpected(stats.error());
  const double discount = level.trigram ? lexicon.trigram_discount : lexicon.bigram_discount;
  return count_row(*entries, *sum, static_cast<double>(stats->total), discount, weight);
}

template <class T>
std::shared_ptr<const T> share(T value) {
  return std::make_shared<const T>(std::move(value));
}

}  // namespace

LexiconRead<PriorRow> build_prior_row(const Engine& engine, std::uint64_t bigram_position, double weight) {
  return build_level_row(engine, {false, bigram_position}, weight);
}

// Mode 1 interpolates: an entry of 0.3, backoff 0.35 and lower probability 0.2 give 0.37, and an
// unlisted word gets 0.07. Otherwise a listed value replaces the lower probability, and an
// unlisted word passes it through unscaled.
double prior_row_probability(const PriorRow& row, std::uint32_t word, double lower_probability) {
  const auto it = row.probabilities.find(word);
  if (row.mode == 1) return lower_probability * row.backoff_weight + (it == row.probabilities.end() ? 0.0 : it->second);
  return it == row.probabilities.end() ? lower_probability : it->second;
}

bool is_ordinary_previous_word(const LexiconFile& lexicon, bool previous_known, std::uint32_t previous) {
  // A count lexicon looks the marker up like any word.
  return previous_known && !(lexicon.probability_scale && previous == kSentenceStartWordId);
}

// An empty optional means that the word has no row, which is kept apart from a failed read.
LexiconRead<std::optional<PriorRow>> bigram_prior_row(const Engine& engine, std::uint32_t previous) {
  const RowLookup position = bigram_context_row(engine.lexicon, previous);
  if (!position.found) return std::optional<PriorRow>{};
  auto row = build_prior_row(engine, position.row, 1.0);
  if (!row) return std::unexpected(row.error());
  return std::optional<PriorRow>(std::move(*row));
}

// Needs both words; the position found in the pair table is also that of the trigram row.
LexiconRead<std::optional<PriorRow>> trigram_prior_row(const Engine& engine, bool previous2_known,
                                                       std::uint32_t previous2, bool previous_known,
                                                       std::uint32_t previous) {
  if (!previous2_known || !previous_known) return std::optional<PriorRow>{};
  const RowLookup pair = pair_table_contains(engine.lexicon, previous2, previous);
  if (!pair.found) return std::optional<PriorRow>{};
  auto row = build_level_row(engine, {true, pair.row}, 1.0);
  if (!row) return std::unexpected(row.error());
  return std::optional<PriorRow>(std::move(*row));
}

// Built on first use and then shared by later calls. Threads may build it at the same time, but
// the first one stored wins. A failed read stores nothing, so the next call tries again.
LexiconRead<std::shared_ptr<const InitialPrior>> initial_prior(const Engine& engine) {
  if (auto built = engine.initial_prior_set.load(std::memory_order_acquire)) return built;
  InitialPrior prior;
  // Without a row for the sentence start an InitialPrior with null members is still stored, and
  // callers test for that null.
  if (const RowLookup position = bigram_context_row(engine.lexicon, kSentenceStartWordId); position.found) {
    auto row = build_prior_row(engine, position.row, kInitialPriorWeight);
    if (!row) return std::unexpected(row.error());
    // The rule has to take a copy here, because the next line moves the row away.
    prior.rule = share(adjust_rule_of(*row));
    prior.row = share(std::move(*row));
  }
  std::shared_ptr<const InitialPrior> expected;
  auto fresh = share(std::move(prior));
  if (engine.initial_prior_set.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) return fresh;
  // The failed exchange has loaded the pointer stored by the other thread into expected.
  return expected;
}

LexiconRead<PriorSet> prepare_prior_set(const Engine& engine, bool previous2_known, std::uint32_t previous2,
                                        bool previous_known, std::uint32_t previous, PriorRowCache& cache) {
  PriorSet set;
  set.probability_model = engine.lexicon.probability_scale.has_value();
  if (is_ordinary_previous_word(engine.lexicon, previous_known, previous)) {
    if (const auto cached = cache.find(previous); cached != cache.end()) {
      set.bigram = cached->second;
    } else {
      auto row = bigram_prior_row(engine, previous);
      if (!row) return std::unexpected(row.error());
      if (*row) set.bigram = share(std::move(**row));
      // Null is cached as well, so a word without a row is not looked up twice.
      cache.insert_or_assign(previous, set.bigram);
    }
  } else {
    const auto prior = initial_prior(engine);
    if (!prior) return std::unexpected(prior.error());
    set.bigram = (*prior)->row;
    // Set only on the initial prior path; an ordinary word without a row also leaves bigram null
    // but keeps this flag unchanged.
    set.start_without_row = set.bigram == nullptr;
  }
  auto trigram = trigram_prior_row(engine, previous2_known, previous2, previous_known, previous);
  if (!trigram) return std::unexpected(trigram.error());
  set.trigram = std::move(*trigram);
  return set;
}

// Mirrors prior_row_probability, with the backoff weight as scale; an Override rule does not use
// that scale. The row comes by value so that callers can move its map in.
AdjustRule adjust_rule_of(PriorRow row) {
  AdjustRule rule;
  rule.kind = row.mode == 1 ? AdjustRule::Kind::ScaleAndAdd : AdjustRule::Kind::Override;
  rule.scale = row.backoff_weight;
  rule.weights = std::move(row.probabilities);
  return rule;
}

}  // namespace tavn
