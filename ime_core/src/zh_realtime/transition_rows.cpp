// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/transition_rows.h"

#include <algorithm>
#include <utility>

#include "ime_core/engine/engine.h"

namespace tavn {
namespace {

// Builds the chain of rows a word is scored against: a trigram row on top when the last two words
// have one, with the last word's bigram row or a half-weight sentence-start row as its parent.
// build_row_chain takes a history already passed through normalise_history, loads the parent with
// load_bigram_row, and shapes counts with count_row_model or scaled probabilities with
// probability_row. Parents found by last word are shared between chains through state.bigram_rows.
std::unexpected<std::string> cancelled() { return fail("cancelled"); }

std::unexpected<std::string> damaged(const LexiconDamage& damage) { return fail(describe_lexicon_damage(damage)); }

bool is_probability_model(const LexiconFile& lexicon) { return lexicon.probability_scale.has_value(); }

// Dereferences the optional, so is_probability_model must have held first.
double probability_scale(const LexiconFile& lexicon) { return static_cast<double>(*lexicon.probability_scale); }

// A probability row gives value / scale; its backoff mass is what the row leaves.
TransitionRow probability_row(RowSlice items, std::uint64_t sum, const LexiconFile& lexicon) {
  TransitionRow row;
  row.interpolation = RowInterpolation::Interpolating;
  row.kind = TransitionRowKind::Probabilities;
  row.items = items;
  row.scale = *lexicon.probability_scale;
  // Values that sum to 900 at a scale of 1000 leave 0.1 for the parent.
  row.backoff_mass = 1.0 - static_cast<double>(sum) / probability_scale(lexicon);
  row.weight = 1.0;
  row.probability_model = true;
  return row;
}

Result<std::uint64_t> row_sum(const PackedArray<std::uint64_t>& sums, std::uint64_t row, const char* table) {
  // A sums table with no entry for the row is reported as damage and not read past its end.
  if (row >= sums.size()) return damaged({table, row});
  return sums[row];
}

}  // namespace

// weight is the share this row has against its parent. discount matters just when discounted is
// set and context_count is not zero. Cancellation is looked at between passes over the items, not
// within one.
Result<TransitionRow> count_row_model(RowSlice items, double total, std::uint32_t context_count, bool discounted,
                                      double discount, double weight, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  TransitionRow row;
  row.items = items;
  row.weight = weight;
  if (!discounted || context_count == 0) {
    // At weight 1 an undiscounted row replaces its parent and backs off nothing; at 0.5, half goes
    // to the parent.
    row.interpolation = weight < 1.0 ? RowInterpolation::Interpolating : RowInterpolation::Replacing;
    row.backoff_mass = 1.0 - weight;
    row.kind = TransitionRowKind::PlainCounts;
    row.total = total;
    return row;
  }
  bool all_above = true;
  // If no value is below the discount, what is left follows from the total without a second pass.
  // One smaller value breaks that: 5, 3 and 1 with discount 1.5 would give 9 - 4.5 = 4.5, while
  // clamping each value gives 3.5 + 1.5 + 0 = 5.
  for (std::uint64_t i = 0; i < items.count; ++i) {
    if (static_cast<double>(items.entry(i).value) < discount) {
      all_above = false;
      break;
    }
  }
  if (is_cancelled(cancel)) return cancelled();
  double left = 0.0;
  if (all_above) {
    left = std::max(total - discount * static_cast<double>(items.count), 0.0);
  } else {
    for (std::uint64_t i = 0; i < items.count; ++i) {
      left += std::max(static_cast<double>(items.entry(i).value) - discount, 0.0);
    }
    if (is_cancelled(cancel)) return cancelled();
  }
  // The larger of the two divides: with 7.75 left, a total of 10 and a context count of 20, h is 1
  // - 7.75 / 20 = 0.6125.
  const double denominator = std::max(total, static_cast<double>(context_count));
  const double h = std::min(1.0, std::max(0.0, 1.0 - left / denominator));
  // What the weight withholds is added to the backoff: h of 0.6125 at weight 0.5 gives 0.30625 +
  // 0.5 = 0.80625.
  row.backoff_mass = weight == 1.0 ? h : weight * h + (1.0 - weight);
  row.interpolation = RowInterpolation::Interpolating;
  row.kind = TransitionRowKind::DiscountedCounts;
  row.discount = discount;
  // Keeps the divisor, not the plain total, so that the row's shares and its backoff mass rest on
  // the same number.
  row.total = denominator;
  return row;
}

Result<std::shared_ptr<const TransitionRow>> load_bigram_row(const Engine& engine, std::uint64_t row, double weight,
                                                             const CancelFlag* cancel) {
  const LexiconFile& lexicon = engine.lexicon;
  const auto items = bigram_row(lexicon, row);
  if (!items) return damaged(items.error());
  const auto sum = row_sum(engine.core.ngram_sums.bigram, row, "bigram row sums");
  if (!sum) return std::unexpected(sum.error());
  if (is_probability_model(lexicon)) {
    if (is_cancelled(cancel)) return cancelled();
    TransitionRow model = probability_row(*items, *sum, lexicon);
    // The same rule as for counts: a backoff of 0.1 at weight 0.5 becomes 0.5 + 0.05 = 0.55.
    if (weight != 1.0) model.backoff_mass = (1.0 - weight) + weight * model.backoff_mass;
    model.weight = weight;
    return std::make_shared<const TransitionRow>(std::move(model));
  }
  const auto stats = lexicon_extra_pair(lexicon, row);
  if (!stats) return damaged(stats.error());
  // A sum of 0 is raised to 1, so that the total can be divided by.
  const double total = static_cast<double>(std::max<std::uint64_t>(*sum, 1));
  const double discount = lexicon.has_kneser_ney ? lexicon.bigram_discount : 0.0;
  auto model = count_row_model(*items, total, stats->total, lexicon.has_kneser_ney, discount, weight, cancel);
  if (!model) return std::unexpected(std::move(model.error()));
  return std::make_shared<const TransitionRow>(std::move(*model));
}

// Drops the previous word unless the pair has a trigram row, since without one it changes no row.
// Histories A B and C B, with neither pair known, both become B alone and share a context. With no
// last word, the previous one goes too.
WordHistory normalise_history(const Engine& engine, const WordHistory& history) {
  if (history.previous && history.last &&
      pair_table_contains(engine.lexicon, *history.previous, *history.last).found) {
    return history;
  }
  return {std::nullopt, history.last};
}

Result<std::shared_ptr<const TransitionRow>> build_row_chain(TransitionState& state, const WordHistory& normalised,
                                                             const CancelFlag* cancel) {
  const Engine& engine = *state.query.engine;
  const LexiconFile& lexicon = engine.lexicon;
  const bool probability = is_probability_model(lexicon);

  // The parent: the last word's own bigram row, else the sentence-start row at half weight.
  std::shared_ptr<const TransitionRow> parent;
  bool through_sentence_start = false;
  // In a probability model a sentence-start last word takes the half-weight path below; in a count
  // model its row is loaded at full weight like that of other words.
  if (normalised.last && !(probability && *normalised.last == kSentenceStartWord)) {
    const std::uint32_t last = *normalised.last;
    if (const auto cached = state.bigram_rows.find(last); cached != state.bigram_rows.end()) {
      parent = cached->second;
    } else {
      if (const RowLookup found = bigram_context_row(lexicon, last); found.found) {
        auto row = load_bigram_row(engine, found.row, 1.0, cancel);
        if (!row) return row;
        parent = std::move(*row);
      }
      // A word without a bigram row is stored as null, so the search is not repeated. A failed
      // load has returned before this.
      state.bigram_rows.emplace(last, parent);
    }
  } else {
    through_sentence_start = true;
    if (const RowLookup found = bigram_context_row(lexicon, kSentenceStartWord); found.found) {
      // Not put in bigram_rows, where a count model may hold the same row at full weight under
      // kSentenceStartWord.
      auto row = load_bigram_row(engine, found.row, 0.5, cancel);
      if (!row) return row;
      parent = std::move(*row);
    }
  }

  TransitionRow chain;
  chain.interpolation = RowInterpolation::NoTopRow;
  if (normalised.previous && normalised.last) {
    if (const RowLookup pair = pair_table_contains(lexicon, *normalised.previous, *normalised.last); pair.found) {
      const auto items = trigram_row(lexicon, pair.row);
      if (!items) return damaged(items.error());
      const auto sum = row_sum(engine.core.ngram_sums.trigram, pair.row, "trigram row sums");
      if (!sum) return std::unexpected(sum.error());
      if (probability) {
        chain = probability_row(*items, *sum, lexicon);
      } else {
        const double total = static_cast<double>(std::max<std::uint64_t>(*sum, 1));
        if (lexicon.has_kneser_ney) {
          const auto stats = lexicon_extra_pair2(lexicon, pair.row);
          if (!stats) return damaged(stats.error());
          auto row = count_row_model(*items, total, stats->total, true, lexicon.trigram_discount, 1.0, cancel);
          if (!row) return std::unexpected(std::move(row.error()));
          chain = std::move(*row);
        } else {
          // Without Kneser-Ney the trigram counts replace the parent, as count_row_model decides
          // for an undiscounted row at weight 1.
          chain.interpolation = RowInterpolation::Replacing;
          chain.kind = TransitionRowKind::PlainCounts;
          chain.items = *items;
          chain.total = total;
          chain.weight = 1.0;
        }
      }
    }
  }
  // Read before the parent is moved away. It is true when the sentence-start path was taken and
  // the lexicon has no such row; a last word that merely lacks a bigram row does not set it.
  chain.no_context = through_sentence_start && parent == nullptr;
  chain.probability_model = probability;
  chain.parent = std::move(parent);
  return std::make_shared<const TransitionRow>(std::move(chain));
}

}  // namespace tavn
