// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/next_word_map.h"

#include <algorithm>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/query_probability_context.h"
#include "ime_core/engine/word_probability.h"

namespace tavn {

namespace {

// Scores the words that may follow the given words and returns them as a map from text to score.
// next_word_map starts from base_next_word_map, adds followers of numbers when the last word is
// numeric, and retries without a suffix when the map is still empty. base_next_word_map reads a
// version 5 lexicon through its probability rules; for others it runs word_stage on the last word
// and then pair_stage on the last two. Both stages offer into the same map, and damaged lexicon
// data ends the query with an error text.
constexpr double kWordStageWeight = 0.4;
// In an indirect context, a successor without a positive lower-order weight starts from this part
// of its unigram share.
constexpr double kBackoffFloor = 0.15;

std::unexpected<std::string> damaged(const LexiconDamage& damage) {
  return std::unexpected(describe_lexicon_damage(damage));
}

double unigram_share(const LexiconFile& lexicon, std::uint32_t count) {
  // The floor of 1 keeps a lexicon with a zero total from dividing by zero.
  return static_cast<double>(count) / static_cast<double>(std::max<std::uint64_t>(lexicon.total_count, 1));
}

// Null means the rule does not weigh the id, which differs from a weight of zero. The pointer
// leads into the rule's own map and is valid only while that entry exists.
const double* weight_of(const AdjustRule& rule, std::uint32_t id) {
  auto it = rule.weights.find(id);
  return it == rule.weights.end() ? nullptr : &it->second;
}

// A row total of the engine's n-gram sums; the sums are built from the same lexicon, so a row
// without one is damaged data.
LexiconRead<double> row_total(const PackedArray<std::uint64_t>& totals, std::uint64_t row, const char* table) {
  if (row >= totals.size()) return std::unexpected(LexiconDamage{table, row});
  // A row that sums to zero is divided by 1, so its zero entries score 0 and not NaN.
  return static_cast<double>(std::max<std::uint64_t>(totals[row], 1));
}

// Both ids begin as the sentence start, so context_ids can leave them alone when there are too few
// words.
struct ContextIds {
  bool found = false;  // the last word is the sentence start or a vocabulary word
  std::uint32_t last = kSentenceStartWordId;
  bool found_previous = false;
  std::uint32_t previous = kSentenceStartWordId;
};

LexiconRead<ContextIds> context_ids(const Engine& engine, std::span<const std::string> words) {
  ContextIds ids;
  if (words.empty()) {
    // Without words the sentence start is the last word. found_previous stays false, so only the
    // word stage runs.
    ids.found = true;
    return ids;
  }
  auto last = lookup_word_id(engine, words.back());
  if (!last) return std::unexpected(last.error());
  ids.found = last->found;
  ids.last = last->id;
  if (words.size() == 1) {
    // A single word has the sentence start before it, which counts as found, so the pair stage can
    // look up that pair.
    ids.found_previous = true;
    return ids;
  }
  auto previous = lookup_word_id(engine, words[words.size() - 2]);
  if (!previous) return std::unexpected(previous.error());
  ids.found_previous = previous->found;
  ids.previous = previous->id;
  return ids;
}

// Candidates of a lexicon whose rows are probabilities: every word either rule of the context
// weighs, at its context probability.
Result<ScoreMap> probability_row_words(const EngineHandle& view, std::span<const std::string> words) {
  const LexiconFile& lexicon = view.engine->lexicon;
  auto context = probability_context_for_words(view, words);
  if (!context) return std::unexpected(context.error());
  ScoreMap scores;
  auto add_words_of = [&](const AdjustRule& rule) -> Result<void> {
    for (const auto& [id, weight] : rule.weights) {
      auto p = context_word_probability(lexicon, *context, id);
      if (!p) return damaged(p.error());
      // The negated test drops NaN as well as zero and negative values.
      if (!(*p > 0.0)) continue;
      auto text = word_text(lexicon, id);
      if (!text) return damaged(text.error());
      // A word weighed by both rules is computed from the full context each time, so the second
      // write does not depend on which rule led to it.
      scores.insert_or_assign(std::string(*text), *p);
    }
    return {};
  };
  if (context->lower) {
    if (auto done = add_words_of(*context->lower); !done) return std::unexpected(done.error());
  }
  if (context->rule.kind != AdjustRule::Kind::None) {
    if (auto done = add_words_of(context->rule); !done) return std::unexpected(done.error());
  }
  return scores;
}

// The word-stage score of a successor of the Chinese engine: its lower-order weight.
std::optional<double> chinese_word_stage(const ProbabilityContext& context, double p0, std::uint32_t id) {
  if (!context.lower) return std::nullopt;
  const AdjustRule& lower = *context.lower;
  if (lower.kind == AdjustRule::Kind::ScaleAndAdd) {
    const double x = scaled_weight_for_id(lower, id, p0);
    if (x > 0.0) return kWordStageWeight * x;
  } else if (lower.kind == AdjustRule::Kind::Override) {
    const double* w = weight_of(lower, id);
    if (w && *w > 0.0) return kWordStageWeight * *w;
  }
  // No score here only means the word stage offers nothing; the pair stage may still offer the
  // same word.
  return std::nullopt;
}

// The pair-stage score of a successor of the Chinese engine: the lower-order value under the
// context's own rule.
std::optional<double> chinese_pair_stage(const ProbabilityContext& context, double p0, std::uint32_t id) {
  double lower_value = p0;
  if (context.direct) {
    if (context.lower) lower_value = scaled_weight_for_id(*context.lower, id, p0);
  } else {
    // With p0 = 0.02 the start value is 0.003. A lower Override weight of 0.01 then replaces it,
    // while a weight of zero leaves the 0.003 in place.
    lower_value = kBackoffFloor * p0;
    if (context.lower) {
      const AdjustRule& lower = *context.lower;
      if (lower.kind == AdjustRule::Kind::ScaleAndAdd) {
        const double x = scaled_weight_for_id(lower, id, p0);
        if (x > 0.0) lower_value = x;
      } else if (lower.kind == AdjustRule::Kind::Override) {
        const double* w = weight_of(lower, id);
        if (w && *w > 0.0) lower_value = *w;
      }
    }
  }
  switch (context.rule.kind) {
    case AdjustRule::Kind::None:
      return std::nullopt;
    case AdjustRule::Kind::Override:
      // An Override weight is taken as it is, without lower_value. A weight of zero is returned
      // too, and offer_word later drops it.
      if (const double* w = weight_of(context.rule, id)) return *w;
      return std::nullopt;
    case AdjustRule::Kind::ScaleAndAdd:
      // Only this kind uses lower_value: the rule's scaling is applied to it in place of the plain
      // unigram share.
      return scaled_weight_for_id(context.rule, id, lower_value);
  }
  return std::nullopt;
}

Result<void> offer_word(const LexiconFile& lexicon, ScoreMap& scores, std::uint32_t id, double score) {
  // Zero, negative and NaN scores are dropped without an error, so the stages need not check their
  // own results.
  if (!(score > 0.0)) return {};
  auto text = word_text(lexicon, id);
  if (!text) return damaged(text.error());
  offer_score(scores, *text, score);
  return {};
}

// The score comes from one of three sources: the lower rule of a Chinese context, the discounted
// estimate of a Kneser-Ney lexicon, or the plain share of the row total. The context pointer is
// null for engines that are not Chinese.
Result<void> word_stage(const Engine& engine, const ProbabilityContext* context, std::uint32_t last,
                        ScoreMap& scores) {
  const LexiconFile& lexicon = engine.lexicon;
  const RowLookup row = bigram_context_row(lexicon, last);
  // A last word without successors is a normal case and not damage, so the map stays as it was.
  if (!row.found) return {};
  auto successors = bigram_row(lexicon, row.row);
  if (!successors) return damaged(successors.error());
  auto total = row_total(engine.core.ngram_sums.bigram, row.row, "bigram row totals");
  if (!total) return damaged(total.error());
  for (std::uint64_t i = 0; i < successors->count; ++i) {
    const RowEntry entry = successors->entry(i);
    std::optional<double> score;
    if (engine.chinese) {
      auto count = word_value_at(lexicon, entry.word);
      if (!count) return damaged(count.error());
      if (context) score = chinese_word_stage(*context, unigram_share(lexicon, *count), entry.word);
    } else if (lexicon.has_kneser_ney) {
      // The count is already at hand from this row, and passing it on spares a second scan of the
      // row for each successor.
      auto estimate = discounted_successor_estimate(lexicon, last, entry.word, true, entry.value);
      if (!estimate) return damaged(estimate.error());
      score = *estimate;
    } else {
      // A successor with count 3 in a row that sums to 12 scores 0.4 x 3 / 12 = 0.1.
      score = kWordStageWeight * entry.value / *total;
    }
    if (score) {
      if (auto done = offer_word(lexicon, scores, entry.word, *score); !done) return done;
    }
  }
  return {};
}

Result<void> pair_stage(const Engine& engine, const ProbabilityContext* context, std::uint32_t previous,
                        std::uint32_t last, ScoreMap& scores) {
  const LexiconFile& lexicon = engine.lexicon;
  // The row found for the pair indexes the trigram row, its total and its discount statistics
  // alike, so these must all use pair.row.
  const RowLookup pair = pair_table_contains(lexicon, previous, last);
  if (!pair.found) return {};
  auto successors = trigram_row(lexicon, pair.row);
  if (!successors) return damaged(successors.error());
  auto total = row_total(engine.core.ngram_sums.trigram, pair.row, "trigram row totals");
  if (!total) return damaged(total.error());
  auto stats = lexicon_extra_pair2(lexicon, pair.row);
  if (!stats) return damaged(stats.error());
  const double discount = lexicon.trigram_discount;
  for (std::uint64_t i = 0; i < successors->count; ++i) {
    const RowEntry entry = successors->entry(i);
    std::optional<double> score;
    if (engine.chinese) {
      auto count = word_value_at(lexicon, entry.word);
      if (!count) return damaged(count.error());
      if (context) score = chinese_pair_stage(*context, unigram_share(lexicon, *count), entry.word);
    } else if (lexicon.has_kneser_ney) {
      // The estimate below divides by this total, so a row with a zero total offers nothing.
      if (stats->total == 0) continue;
      // The entry's value counts the three-word sequence, so it cannot serve as the two-word
      // count. Passing false makes the function search the row of the last word for it.
      auto estimate = discounted_successor_estimate(lexicon, last, entry.word, false, 0);
      if (!estimate) return damaged(estimate.error());
      double lower = 0.0;
      if (*estimate) {
        lower = **estimate;
      } else {
        // The estimate is empty when the last word has no successor row or a zero total there; the
        // unigram probability then takes its place.
        auto unigram = unigram_probability(engine, entry.word, false);
        if (!unigram) return damaged(unigram.error());
        lower = *unigram;
      }
      const double n = stats->total;
      // With value 5, discount 0.75, total 10, distinct 4 and lower 0.1, this gives 4.25 / 10 + (3
      // / 10) x 0.1 = 0.455. What the discount takes from the counts is passed to the lower order.
      score = std::max(entry.value - discount, 0.0) / n + (stats->distinct * discount / n) * lower;
    } else {
      // There is no 0.4 here, so 3 out of 12 scores 0.25 against 0.1 for the same share in the
      // word stage.
      score = entry.value / *total;
    }
    if (score) {
      if (auto done = offer_word(lexicon, scores, entry.word, *score); !done) return done;
    }
  }
  return {};
}

// The followers of a stem in the stem bigram table, when the stem has any with a count.
bool offer_stem_followers(const StemBigramTable& table, std::string_view stem, ScoreMap& scores) {
  const auto key = table.find_key(stem);
  if (!key) return false;
  const auto [first, end] = table.record_range(*key);
  std::uint64_t total = 0;
  for (std::size_t j = first; j < end; ++j) {
    const std::uint64_t count = table.record_at(j).value;
    // The sum stops at the largest value instead of wrapping round to a small total that would
    // inflate the scores.
    total = count > UINT64_MAX - total ? UINT64_MAX : total + count;
  }
  // Returning false lets the caller go on to another suffix, and it keeps the division below from
  // meeting zero.
  if (total == 0) return false;
  const double f = static_cast<double>(total);
  for (std::size_t j = first; j < end; ++j) {
    // A follower with count 5 of a total of 10 scores 5 x 0.4 / 10 x 0.4 x 0.6 = 0.048.
    const StemBigramRecord record = table.record_at(j);
    // count x 0.4 / F x 0.4 x 0.6, in that order.
    offer_score(scores, record.text, static_cast<double>(record.value) * 0.4 / f * 0.4 * 0.6);
  }
  return true;
}

// A vocabulary word with a successor row.
LexiconRead<bool> has_successor_row(const Engine& engine, std::string_view word) {
  auto found = find_word_id(engine.lexicon, word);
  if (!found) return std::unexpected(found.error());
  return found->found && bigram_context_row(engine.lexicon, found->id).found;
}

// The retry on the last word without a suffix: the stem's own successors, else its followers in
// the stem bigram table.
Result<void> stripped_suffix_words(const EngineHandle& view, std::span<const std::string> words, ScoreMap& scores) {
  const Engine& engine = *view.engine;
  const std::string& last = words.back();
  if (last == "<s>") return {};
  auto own_row = has_successor_row(engine, last);
  if (!own_row) return damaged(own_row.error());
  // A word with successors of its own is not cut, even when none of them received a score.
  if (*own_row) return {};
  const std::size_t length = count_chars(last);
  for (const std::string& suffix : engine.assets.suffix.matches) {
    // Lengths are compared in characters, and the stem must keep at least two. A suffix of two
    // characters is refused on a word of three and allowed on a word of four.
    if (count_chars(suffix) + 1 >= length || !last.ends_with(suffix)) continue;
    // The cut is in bytes, unlike the length test above. ends_with has matched exactly these
    // bytes, so the stem ends where the suffix begins.
    const std::string_view stem = std::string_view(last).substr(0, last.size() - suffix.size());
    auto stem_row = has_successor_row(engine, stem);
    if (!stem_row) return damaged(stem_row.error());
    if (*stem_row) {
      // Only the last word changes, so the earlier words still give the stem its pair context.
      std::vector<std::string> stem_words(words.begin(), words.end());
      stem_words.back() = std::string(stem);
      // Calling the base function and not next_word_map keeps the retry from starting another
      // retry.
      auto stem_scores = base_next_word_map(view, stem_words);
      if (!stem_scores) return std::unexpected(stem_scores.error());
      for (auto& [text, score] : *stem_scores) scores.insert_or_assign(text, kWordStageWeight * score);
      // The first suffix whose stem has a successor row ends the search, even if that stem yielded
      // no scores. The order of the suffix list therefore decides between several matches.
      return {};
    }
    if (offer_stem_followers(engine.stem_bigram_table, stem, scores)) return {};
  }
  return {};
}

}  // namespace

// An empty optional means there is no basis for an estimate: no Kneser-Ney data, no row for a, or
// a zero total. The unexpected case is kept for damaged data. With use_given false, given_count is
// ignored and the count of b is read from the row of a.
LexiconRead<std::optional<double>> discounted_successor_estimate(const LexiconFile& lexicon, std::uint32_t a,
                                                                 std::uint32_t b, bool use_given,
                                                                 std::uint32_t given_count) {
  if (!lexicon.has_kneser_ney) return std::optional<double>{};
  const RowLookup row = bigram_context_row(lexicon, a);
  if (!row.found) return std::optional<double>{};
  auto stats = lexicon_extra_pair(lexicon, row.row);
  if (!stats) return std::unexpected(stats.error());
  if (stats->total == 0) return std::optional<double>{};
  std::uint32_t count = given_count;
  if (!use_given) {
    auto successors = bigram_row(lexicon, row.row);
    if (!successors) return std::unexpected(successors.error());
    // If b is not in the row the count stays 0, and the result is the lower-order part alone.
    count = 0;
    for (std::uint64_t i = 0; i < successors->count; ++i) {
      const RowEntry entry = successors->entry(i);
      if (entry.word == b) {
        count = entry.value;
        break;
      }
    }
  }
  auto continuation = continuation_count(lexicon, b);
  if (!continuation) return std::unexpected(continuation.error());
  const double lower = lexicon.bigram_type_total == 0
                           ? 0.0
                           : static_cast<double>(*continuation) / static_cast<double>(lexicon.bigram_type_total);
  const double n = stats->total;
  const double discount = lexicon.bigram_discount;
  // With count 3, discount 0.75, total 9, distinct 3 and lower 0.02, this gives 2.25 / 9 + (2.25 /
  // 9) x 0.02 = 0.255. The max keeps a count below the discount from turning negative.
  return std::optional<double>{std::max(count - discount, 0.0) / n + (stats->distinct * discount / n) * lower};
}

Result<ScoreMap> base_next_word_map(const EngineHandle& view, std::span<const std::string> words) {
  const Engine& engine = *view.engine;
  // This return comes before the id lookup and the count stages, which are not used for such a
  // lexicon.
  if (engine.lexicon.version == 5) return probability_row_words(view, words);

  auto ids = context_ids(engine, words);
  if (!ids) return damaged(ids.error());
  // An unknown last word gives an empty map and no error, which is what lets next_word_map go on
  // to the suffix retry.
  if (!ids->found) return ScoreMap{};
  std::optional<ProbabilityContext> context;
  if (engine.chinese) {
    auto prepared = probability_context_for_ids(view, ids->found_previous, ids->previous, ids->last);
    if (!prepared) return std::unexpected(prepared.error());
    context = std::move(*prepared);
  }
  // The pointer refers to the local context above, so the stages may use it only during their
  // calls.
  const ProbabilityContext* pc = context ? &*context : nullptr;
  ScoreMap scores;
  if (auto done = word_stage(engine, pc, ids->last, scores); !done) return std::unexpected(done.error());
  // An unknown word before the last one only costs the pair stage; the scores of the word stage
  // remain.
  if (ids->found_previous) {
    if (auto done = pair_stage(engine, pc, ids->previous, ids->last, scores); !done) {
      return std::unexpected(done.error());
    }
  }
  return scores;
}

Result<ScoreMap> next_word_map(const EngineHandle& view, std::span<const std::string> words) {
  auto scores = base_next_word_map(view, words);
  if (!scores) return scores;
  const Engine& engine = *view.engine;
  const NumberBigrams& numbers = engine.number_bigrams;
  if (view.options[kOptionNumberAssociation] && !words.empty() && !numbers.list.empty() &&
      is_numeric_token(words.back())) {
    const double total = static_cast<double>(numbers.total);
    for (const auto& [text, count] : numbers.list) {
      // A follower counted 20 times in a total of 100 scores 20 x 0.4 / 100 = 0.08.
      offer_score(*scores, text, static_cast<double>(count) * kWordStageWeight / total);
    }
  }
  // Followers of numbers count as results, so the retry runs only when they and both stages gave
  // nothing. The check for words matters because the retry reads the last one.
  if (scores->empty() && view.options[kOptionMorph] && !words.empty() && !engine.assets.suffix.matches.empty()) {
    if (auto done = stripped_suffix_words(view, words, *scores); !done) return std::unexpected(done.error());
  }
  return scores;
}

}  // namespace tavn
