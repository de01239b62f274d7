// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/source_model.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "ime_core/base/utf8.h"

namespace tavn {

namespace {

// Answers a request's questions about the language model: the observed rows for a one- or
// two-token context, the exact integer form of evidence, blocked texts and word scores. A context
// row is sought in the query's own cache, then in the table shared between requests, then in the
// lexicon, where it is fully checked before it is kept. PredictionSource carries the caches, the
// scale and the counters through these steps. Failures travel back as status values, and long
// loops stop when the cancel flag is set.
constexpr std::uint64_t kObservedRowBytes = 88;
constexpr std::uint64_t kCachedRowBytes = 16;

std::unexpected<PredictionStatus> damaged(const LexiconDamage& damage) {
  return prediction_fail(describe_lexicon_damage(damage));
}

// External words and other tokens all map to the unknown word, so contexts that differ only in
// those share one row.
std::uint32_t context_key(HistoryToken target) {
  switch (target.kind) {
    case HistoryTokenKind::LexiconWord: return target.id;
    case HistoryTokenKind::SentenceStart: return kSentenceStartWordId;
    default: return kUnknownWordId;
  }
}

// A trigram context's key, as the row caches and the engine's table file it.
std::uint64_t pair_context_key(std::uint32_t first, std::uint32_t second) {
  // The first id fills the high half: first 2 and second 5 give 2 x 2^32 + 5 = 8589934597. Swapped
  // ids give a different key.
  return (std::uint64_t{first} << 32) | second;
}

bool needs_word_check(HistoryTokenKind kind) {
  return kind != HistoryTokenKind::SentenceStart && kind != HistoryTokenKind::OtherToken && kind != HistoryTokenKind::None;
}

// The observed row of one table's row r; `missing` when the engine or lexicon cannot give it.
PredictionResult<ObservedRowRef> observe_row(PredictionSource& state, bool trigram, std::uint64_t r,
                                             std::uint64_t full_mass, const CancelFlag* cancel) {
  const Engine& engine = *state.engine;
  const char* missing = trigram ? "missing observed trigram row" : "missing observed bigram row";
  const auto& sums = trigram ? engine.core.ngram_sums.trigram : engine.core.ngram_sums.bigram;
  if (!engine.lexicon.probability_scale || r >= sums.size()) return prediction_fail(missing);
  const auto slice = trigram ? trigram_row(engine.lexicon, r) : bigram_row(engine.lexicon, r);
  if (!slice) return prediction_fail(missing);
  return build_observed_row(state, *slice, sums[r], full_mass, cancel);
}

// The row of a bigram context (key: its word id) or a trigram context (key: first << 32 | second);
// null when the context has none. The engine's table answers for a context some request has
// looked up already; a row that fails its checks is never kept there.
PredictionResult<ObservedRowRef> context_row(PredictionSource& state, ObservedRowKind kind, std::uint64_t key,
                                             const CancelFlag* cancel) {
  if (state.shared_rows != nullptr) {
    if (const auto kept = state.shared_rows->find(kind, key)) {
      state.stats.shared_rows_reused.add();
      // A kept absence is an answer as well: the null row is returned without searching the
      // lexicon again.
      if (!kept->found) return ObservedRowRef{};
      state.stats.rows_found.add();
      if (is_cancelled(cancel)) return prediction_fail("cancelled");
      // A reused row is charged the same bytes as one built by build_observed_row, so the
      // accounting does not depend on which request came first.
      state.stats.bytes_accounted.add(kObservedRowBytes);
      return state.make_row(kept->entries, kept->full_mass, kept->backoff_mass);
    }
  }
  const LexiconFile& lexicon = state.engine->lexicon;
  const bool trigram = kind == ObservedRowKind::trigram;
  // For a bigram key the high half is zero and only second is used.
  const auto first = static_cast<std::uint32_t>(key >> 32);
  const auto second = static_cast<std::uint32_t>(key);
  ObservedRowRef row;
  if (trigram) {
    state.stats.trigram_context_searches.add();
  } else {
    state.stats.bigram_context_searches.add();
  }
  if (const RowLookup found = trigram ? pair_table_contains(lexicon, first, second) : bigram_context_row(lexicon, second);
      found.found) {
    state.stats.rows_found.add();
    // The sentence start row carries twice the mass; its retained part is still checked against one scale.
    const std::uint64_t full = !trigram && second == kSentenceStartWordId ? state.source_scale * 2 : state.source_scale;
    auto observed = observe_row(state, trigram, found.row, full, cancel);
    // Leaving here skips the keep below, so a damaged row is checked again by the next request
    // that needs it.
    if (!observed) return std::unexpected(observed.error());
    row = std::move(*observed);
  }
  if (state.shared_rows != nullptr) {
    state.shared_rows->keep(kind, key,
                            row ? KeptObservedRow{true, row->entries, row->full_mass, row->backoff_mass} : KeptObservedRow{});
  }
  return row;
}

// Finite and not negative: the values that have an exact evidence form.
bool is_evidence_value(double x) { return std::isfinite(x) && x >= 0.0; }
// x x 2^1074 = significand x 2^shift.
struct ExactParts {
  std::uint64_t significand;
  std::uint64_t shift;
};
// Both fields together give an exact integer: 1.0 has exponent field 1023, so it becomes 2^52 with
// shift 1022, which is 2^1074.
ExactParts exact_parts(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // The mask drops the sign bit, so -0.0, which passes is_evidence_value, comes out as plain zero.
  const std::uint64_t exponent = (bits >> 52) & 0x7FF;
  // Subnormals have no implicit leading bit and share the scale of exponent field 1, hence shift 0
  // for both. The smallest one, 2^-1074, gives 1.
  if (exponent == 0) return {fraction, 0};
  return {fraction | (std::uint64_t{1} << 52), exponent - 1};
}

}  // namespace

// Returns the word's text as a view, not a copy; for an external word it points into
// state.external_words and must not outlive that string. Kinds other than lexicon and external
// words fail here, which is why check_context_tokens filters with needs_word_check first.
PredictionResult<std::string_view> check_target_word_id(PredictionSource& state, HistoryTokenKind kind, std::uint32_t id) {
  if (kind == HistoryTokenKind::LexiconWord) {
    const LexiconFile& lexicon = state.engine->lexicon;
    if (id >= lexicon.word_count) return prediction_fail("invalid_target_word_id");
    state.stats.word_text_reads.add();
    const auto text = word_text(lexicon, id);
    if (!text) return damaged(text.error());
    return *text;
  }
  if (kind == HistoryTokenKind::ExternalWord) {
    if (id >= state.external_words.size()) return prediction_fail("invalid_external_word_id");
    return std::string_view(state.external_words[id]);
  }
  return prediction_fail("invalid_target_word_id");
}

// Goes through the text lookup and drops the result, so a lexicon word whose text cannot be read
// fails here even though its id is in range.
PredictionResult<void> check_target_token_slow(PredictionSource& state, HistoryTokenKind kind, std::uint32_t id) {
  if (auto text = check_target_word_id(state, kind, id); !text) return std::unexpected(text.error());
  return {};
}

// Finds the first id in [lo, hi) whose text is not less than key, or hi if there is none; an empty
// range returns lo. The words in the range must be in byte order. With lo 4 and hi 8, word 6 is
// read first; if it is less, word 7 is next, and if that is not less the result is 7.
PredictionResult<std::uint32_t> search_word_range(PredictionSource& state, std::string_view key, std::uint32_t lo,
                                                  std::uint32_t hi, const CancelFlag* cancel) {
  while (lo < hi) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    state.stats.vocabulary_search_steps.add();
    state.stats.word_text_reads.add();
    // Written this way because lo + hi could overflow 32 bits.
    const std::uint32_t mid = lo + (hi - lo) / 2;
    const auto word = word_text(state.engine->lexicon, mid);
    if (!word) return damaged(word.error());
    if (word->compare(key) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

namespace {

// What a row cache holds for a context without a row, and the trigram of a pair without a first token.
const ObservedRowRef kNoRow;

// The token checks of a context; its last position is always a token.
PredictionResult<void> check_context_tokens(PredictionSource& state, HistoryToken first, HistoryToken second) {
  if (second.kind == HistoryTokenKind::None) return prediction_fail("invalid_target_word_id");
  // An absent first token passes, since needs_word_check is false for None.
  for (const HistoryToken& target : {first, second}) {
    if (!needs_word_check(target.kind)) continue;
    if (auto checked = check_target_token(state, target.kind, target.id); !checked) return checked;
  }
  return {};
}

// The rows of a checked context from the query's caches, each looked up and stored on its first use.
PredictionResult<ObservedContextRowRefs> cached_context_rows(PredictionSource& state, HistoryToken first,
                                                             HistoryToken second, const CancelFlag* cancel) {
  const std::uint32_t k2 = context_key(second);
  if (is_cancelled(cancel)) return prediction_fail("cancelled");

  // Both pointers start at the shared null row, so callers can dereference them without a null
  // test.
  ObservedContextRowRefs rows{&kNoRow, &kNoRow};
  if (const ObservedRowRef* cached = state.bigram_rows.find(k2)) {
    state.stats.row_cache_hits.add();
    rows.bigram = cached;
  } else {
    state.stats.row_cache_misses.add();
    auto row = context_row(state, ObservedRowKind::bigram, k2, cancel);
    if (!row) return std::unexpected(row.error());
    // Checked before the store, so a cancelled query adds nothing to its own cache, though
    // context_row may already have filled the shared table.
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    // A null row is cached as well, so a context without a row is looked up once per query. The
    // trigram step below stores into a different cache, so it cannot move this entry before the
    // function returns.
    rows.bigram = &state.bigram_rows.emplace(k2, std::move(*row));
    state.stats.row_cache_stores.add();
    state.stats.bytes_accounted.add(kCachedRowBytes);
  }

  // A sentence start without a bigram row ends the lookup: no trigram is sought, even when there
  // is a first token.
  if (k2 == kSentenceStartWordId && !*rows.bigram) return ObservedContextRowRefs{&kNoRow, &kNoRow};
  if (first.kind == HistoryTokenKind::None) return rows;
  if (is_cancelled(cancel)) return prediction_fail("cancelled");

  const std::uint64_t pair_key = pair_context_key(context_key(first), k2);
  if (const ObservedRowRef* cached = state.trigram_rows.find(pair_key)) {
    state.stats.row_cache_hits.add();
    rows.trigram = cached;
    return rows;
  }
  state.stats.row_cache_misses.add();
  auto row = context_row(state, ObservedRowKind::trigram, pair_key, cancel);
  if (!row) return std::unexpected(row.error());
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  rows.trigram = &state.trigram_rows.emplace(pair_key, std::move(*row));
  state.stats.row_cache_stores.add();
  state.stats.bytes_accounted.add(kCachedRowBytes);
  return rows;
}

}  // namespace

// Unlike checked_observed_rows, this checks both tokens and returns the row references themselves,
// not pointers into the query's caches.
PredictionResult<ObservedContextRows> observed_trigram_row(PredictionSource& state, HistoryToken first,
                                                           HistoryToken second, const CancelFlag* cancel) {
  if (auto checked = check_context_tokens(state, first, second); !checked) return std::unexpected(checked.error());
  const auto rows = cached_context_rows(state, first, second, cancel);
  if (!rows) return std::unexpected(rows.error());
  return ObservedContextRows{*rows->bigram, *rows->trigram};
}

// Only a hint, with no effect on results. It must form its keys just as cached_context_rows does,
// or it would warm slots that the later lookups do not read.
void prefetch_state_rows(const PredictionSource& state, const StateMap& states) {
  if (state.shared_rows == nullptr) return;
  for (const auto& [s, mass] : states) {
    const std::uint32_t k2 = context_key(s.last);
    state.shared_rows->prefetch(ObservedRowKind::bigram, k2);
    if (s.previous.kind != HistoryTokenKind::None) {
      state.shared_rows->prefetch(ObservedRowKind::trigram, pair_context_key(context_key(s.previous), k2));
    }
  }
}

// The caller must already have checked both tokens; only a missing last token is caught here. The
// result points into the query's row caches, or at the shared null row.
PredictionResult<ObservedContextRowRefs> checked_observed_rows(PredictionSource& state, HistoryToken first,
                                                               HistoryToken second, const CancelFlag* cancel) {
  if (second.kind == HistoryTokenKind::None) return prediction_fail("invalid_target_word_id");
  return cached_context_rows(state, first, second, cancel);
}

// Walks the whole row once and accepts it only if its targets are known words in strictly rising
// order and its values add up to the stored retained mass. What the row does not retain of
// full_mass becomes its backoff mass: a full mass of 1000 with 900 retained leaves 100.
PredictionResult<ObservedRowRef> build_observed_row(PredictionSource& state, RowSlice entries,
                                                    std::uint64_t retained_mass, std::uint64_t full_mass,
                                                    const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  // Compared with one source scale even when full_mass is twice that, as it is for the sentence
  // start.
  if (retained_mass > state.source_scale) {
    return prediction_fail("stored retained coefficient mass exceeds source scale");
  }
  const std::uint64_t words = state.engine->lexicon.word_count;
  std::uint64_t sum = 0;
  for (std::uint64_t i = 0; i < entries.count; ++i) {
    // The first entry is covered by the check at the top of the function.
    if (i > 0 && is_cancelled(cancel)) return prediction_fail("cancelled");
    state.stats.row_entries_visited.add();
    const RowEntry entry = entries.entry(i);
    if (entry.word >= words) return prediction_fail("observed source row has a non-vocabulary target");
    // Strict order also rules out duplicates, as an equal id fails too.
    if (i > 0 && entry.word <= entries.entry(i - 1).word) {
      return prediction_fail("unordered or duplicate target in observed source row");
    }
    // A wrapped sum could equal the retained mass by chance, so the room left is tested before
    // adding.
    if (entry.value > ~std::uint64_t{0} - sum) return prediction_fail("observed coefficient sum overflow");
    sum += entry.value;
  }
  if (sum != retained_mass) return prediction_fail("retained mass differs from the full stored coefficient row");
  // This keeps the unsigned subtraction below from wrapping to a huge backoff mass.
  if (full_mass < retained_mass) return prediction_fail("negative source backoff mass");
  state.stats.rows_built.add();
  state.stats.bytes_accounted.add(kObservedRowBytes);
  return state.make_row(entries, full_mass, full_mass - retained_mass);
}

// Takes a rejected word's frequency off the remaining total and charges it to the character that
// follows the prefix in that word. The prefix must be shorter than the word. The limits must be
// sorted by code point, as they are searched by halving.
PredictionResult<void> check_unigram_filter(PredictionSource& state, std::uint32_t rejected_word,
                                            std::size_t prefix_bytes, std::span<const FrequencyLimit> limits,
                                            FilteredFrequencies& filtered, std::uint64_t& remaining_total,
                                            const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const LexiconFile& lexicon = state.engine->lexicon;
  state.stats.word_text_reads.add();
  const auto text = word_text(lexicon, rejected_word);
  if (!text) return damaged(text.error());
  if (prefix_bytes >= text->size()) return prediction_fail("rejected word is not a strict extension");
  std::string_view rest = text->substr(prefix_bytes);
  // A prefix that does not end on a character of the word leaves no next character to charge.
  if (utf8_sequence_length(rest) == 0) return prediction_fail("rejected word is not a strict extension");
  const char32_t next = next_code_point(rest);
  state.stats.unigram_filter_steps.add();
  state.stats.word_count_reads.add();
  const auto count = word_value_at(lexicon, rejected_word);
  if (!count) return damaged(count.error());
  const std::uint64_t f = *count;

  // Every check first, so that a failure changes neither the table nor the total.
  if (remaining_total < f) return prediction_fail("invalid filtered total frequency");
  std::uint64_t updated = 0;
  // A word of frequency zero needs no limit and adds no entry to the table.
  if (f > 0) {
    const auto current = filtered.find(next);
    const std::uint64_t before = current == filtered.end() ? 0 : current->second;
    if (f > ~std::uint64_t{0} - before) return prediction_fail("filtered frequency overflow");
    updated = before + f;
    const auto limit = std::lower_bound(limits.begin(), limits.end(), next,
                                        [](const FrequencyLimit& l, char32_t c) { return l.code_point < c; });
    // The total charged to a character may not pass its limit: with a limit of 10 and 7 already
    // charged, a word of frequency 4 makes 11 and fails. Rejecting one word twice can show up this
    // way.
    if (limit == limits.end() || limit->code_point != next || updated > limit->maximum) {
      return prediction_fail("duplicate or invalid unigram filter subtraction");
    }
  }
  remaining_total -= f;
  if (f > 0) {
    filtered[next] = updated;
    state.stats.filter_subtractions.add();
  }
  return {};
}

// The lexicon is asked first, so a text found in both places gets its lexicon id. A text found in
// neither is an error and does not become an unknown token.
PredictionResult<HistoryToken> check_catalog_evidence(PredictionSource& state, std::string_view text) {
  const auto found = find_word_id(state.engine->lexicon, text);
  if (!found) return damaged(found.error());
  if (found->found) return HistoryToken{HistoryTokenKind::LexiconWord, found->id};
  if (const auto it = state.external_word_index.find(text); it != state.external_word_index.end()) {
    return HistoryToken{HistoryTokenKind::ExternalWord, it->second};
  }
  return prediction_fail("evidence_target_missing_from_catalog");
}

bool is_blocked_text(const UserModel* model, const Engine& engine, std::string_view text) {
  const BlockTables& block = engine.assets.block;
  if (is_blocked_text(block, text)) return true;
  if (model == nullptr) return false;
  // The engine's table is asked with the text as given, but the user's sets with the folded form,
  // so a user's block can ignore case where the engine's does not.
  const std::string key = copy_text(model, text);
  return model->blocked_words.contains(key) || model->blocked_associations.contains(key);
}

bool is_blocked_text(const EngineView& view, std::string_view text) {
  return is_blocked_text(view.user_layer.get(), *view.engine, text);
}

// Gives x scaled by 2^1074, which makes every finite double a whole number and lets evidence be
// added without rounding.
PredictionResult<mpz_class> check_negative_evidence(double x, ExactBitBudget& budget, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (!is_evidence_value(x)) return prediction_fail("invalid_nonnegative_evidence");
  const ExactParts parts = exact_parts(x);
  // With no shift the significand is already the whole value, below 2^53, and it is returned
  // without touching the budget.
  if (parts.shift == 0) return exact_u64(parts.significand);
  return charge_exact_bits(exact_u64(parts.significand), budget, cancel, parts.shift);
}

// Uses the same 2^1074 scale as check_negative_evidence, but with no budget or cancel check. The
// size is still bounded: the largest shift is 2045, so the result has at most 2098 bits.
PredictionResult<mpz_class> check_personal_count(double x) {
  if (!is_evidence_value(x)) return prediction_fail("domain_error: personal count");
  const ExactParts parts = exact_parts(x);
  mpz_class value = exact_u64(parts.significand);
  mpz_mul_2exp(value.get_mpz_t(), value.get_mpz_t(), parts.shift);
  return value;
}

PredictionResult<void> add_exact_evidence(ExactBitBudget& budget, const CancelFlag* cancel, ExactEvidence& evidence,
                                          std::uint32_t kind, std::uint32_t id, double x, std::uint32_t dropped_bits) {
  auto value = check_negative_evidence(x, budget, cancel);
  if (!value) return std::unexpected(value.error());
  // Rounds down: 13 with two dropped bits becomes 3. A value below 2^dropped_bits becomes zero,
  // and the next line then returns success without creating an entry.
  if (dropped_bits > 0) mpz_fdiv_q_2exp(value->get_mpz_t(), value->get_mpz_t(), dropped_bits);
  if (sgn(*value) == 0) return {};
  // A new key starts from a zero value, so the first and later additions take the same path.
  const auto [entry, inserted] = evidence.try_emplace({kind, id});
  auto sum = charge_exact_bits_product(budget, cancel, entry->second, *value);
  if (!sum) {
    // A failed query keeps no entry that only this call made.
    if (inserted) evidence.erase(entry);
    return std::unexpected(sum.error());
  }
  // Assigned only once the charge has succeeded.
  entry->second = std::move(*sum);
  return {};
}

// Folds case only if the user model asks for it; without a model the text is copied unchanged.
// Lookups in the user's blocked sets need this form.
std::string copy_text(const UserModel* model, std::string_view text) {
  if (model != nullptr && model->case_fold) return lowercase_text(text);
  return std::string(text);
}

// Merges the engine's and the user's blocked associations. A phrase in both appears once, so the
// reserved size is an upper bound.
TextSet blocked_phrase_set(const TextSet& engine_blocked_associations, const UserModel* model) {
  TextSet phrases;
  phrases.reserve(engine_blocked_associations.size() + (model ? model->blocked_associations.size() : 0));
  phrases.insert(engine_blocked_associations.begin(), engine_blocked_associations.end());
  if (model != nullptr) phrases.insert(model->blocked_associations.begin(), model->blocked_associations.end());
  return phrases;
}

// Finds the word's own probability p in the distribution, if it has one, and combines it with
// lower_score, the caller's score to fall back on. The counts' mode decides both how the entry is
// found and how it is turned into p.
DistributionScore distribution_score(const NgramDistribution& distribution, std::uint32_t word, double lower_score,
                                     const CancelFlag* cancel) {
  std::optional<double> p;
  const auto& counts = distribution.counts;
  // Counts must be in rising word order here, or the search can miss the word. This mode divides
  // by total and uses neither denominator nor discount.
  if (distribution.mode == NgramCountMode::Sorted) {
    const auto it = std::lower_bound(counts.begin(), counts.end(), word,
                                     [](const auto& pair, std::uint32_t id) { return pair.first < id; });
    if (it != counts.end() && it->first == word) {
      p = static_cast<double>(it->second) / static_cast<double>(distribution.total) * distribution.multiplier;
    }
  } else {
    // Read from the back, so when a word occurs more than once the latest usable entry decides.
    for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
      // A cancelled scan returns the lower score with the flag set, so the caller must test the
      // flag before trusting the number.
      if (is_cancelled(cancel)) return {lower_score, true};
      if (it->first != word) continue;
      if (distribution.mode == NgramCountMode::Plain) {
        // A zero count is passed over and the scan goes on to earlier entries of the same word; in
        // the discounted mode a zero would end the scan with p = 0.
        if (it->second == 0) continue;
        p = static_cast<double>(it->second) / distribution.denominator * distribution.multiplier;
      } else {
        // A count of 3 with discount 0.75, denominator 10 and multiplier 1 gives 0.225. A count
        // below the discount gives 0, which still counts as found and blocks the fallback to
        // lower_score.
        p = std::max(static_cast<double>(it->second) - distribution.discount, 0.0) / distribution.denominator *
            distribution.multiplier;
      }
      break;
    }
  }
  DistributionScore result;
  // Interpolation adds the two, with an absent word giving p = 0; otherwise p replaces the lower
  // score. With p = 0.2, lower score 0.1 and weight 0.4, the results are 0.24 and 0.2.
  if (distribution.interpolation == 1) {
    result.score = lower_score * distribution.interpolation_weight + p.value_or(0.0);
  } else {
    result.score = p.value_or(lower_score);
  }
  result.cancelled = is_cancelled(cancel);
  return result;
}

}  // namespace tavn
