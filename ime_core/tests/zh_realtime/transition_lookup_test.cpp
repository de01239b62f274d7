// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/transition_lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/transition_rows.h"
#include "transition_fixture.h"

namespace tavn {
namespace {

using namespace testdata;

// Word histories are turned into transition contexts, and the tests check the rows, scores and
// personal evidence that hang on them. A lookup reduces the history to what the lexicon can tell
// apart, then reuses or builds the context and returns its index in the state. A score needs that
// index, so the lookup comes first. Contexts, rows and evidence are cached in the state and shared
// by pointer, which is why many checks compare pointers and cache sizes. A failed lookup is
// reported here as a test failure and gives index 0.
std::uint64_t lookup(Fixture& f, WordHistory h, bool at_start = false) {
  auto index = word_transition_lookup(f.state, h, at_start, nullptr);
  EXPECT_TRUE(index.has_value()) << index.error();
  return index.value_or(0);
}

TEST(WordTransitionLookup, HistoriesOutsideTrigramContextsShareOneContext) {
  Fixture f(count_tables());
  // The lexicon has no trigram context (c, b) or (d, b), so both histories come down to b alone.
  // Only (a, b) keeps its first word.
  const auto cb = lookup(f, {C, B});
  const auto db = lookup(f, {D, B});
  const auto ab = lookup(f, {A, B});
  EXPECT_EQ(cb, db);
  EXPECT_NE(cb, ab);
  EXPECT_EQ(f.state.contexts.size(), 2u);
  EXPECT_EQ(f.context(cb).rows, f.context(db).rows);
  // The bigram row of b is built once and shared under the trigram context too.
  EXPECT_EQ(f.context(ab).rows->parent, f.context(cb).rows->parent);
  // Without a trigram row the context's own row is only a shell, and the counts are in its parent,
  // the bigram row of b.
  EXPECT_EQ(f.context(cb).rows->interpolation, RowInterpolation::NoTopRow);
  const TransitionRow& top = *f.context(ab).rows;
  EXPECT_EQ(top.interpolation, RowInterpolation::Replacing);
  EXPECT_EQ(top.kind, TransitionRowKind::PlainCounts);
  // The counts after (a, b) are c 2 and d 1, which add up to 3.
  EXPECT_EQ(top.total, 3.0);
  EXPECT_EQ(top.items.count, 2u);
  EXPECT_EQ(f.context(cb).text, "b");
  EXPECT_EQ(f.state.bigram_rows.size(), 1u);
  // Each history as asked is remembered once, beside the two contexts; asking again finds it.
  EXPECT_EQ(f.state.interned.size(), 2u);
  EXPECT_EQ(f.state.resolved.size(), 3u);
  EXPECT_EQ(lookup(f, {D, B}), cb);
  EXPECT_EQ(lookup(f, {A, B}), ab);
  EXPECT_EQ(f.state.resolved.size(), 3u);
  EXPECT_EQ(f.state.contexts.size(), 2u);
}

TEST(WordTransitionLookup, SentenceStartFlagMakesItsOwnContext) {
  Fixture f(count_tables());
  const auto inside = lookup(f, {std::nullopt, B});
  const auto start = lookup(f, {std::nullopt, B}, true);
  EXPECT_NE(inside, start);
  EXPECT_EQ(f.context(inside).text, "b");
  EXPECT_EQ(f.context(start).text, "left");
  // At the sentence start, text and evidence come from the state and not from the last word. The
  // rows depend on the history alone, so both contexts share them.
  EXPECT_EQ(f.context(start).evidence, f.state.evidence.sentence_start);
  EXPECT_NE(f.context(inside).evidence, f.state.evidence.sentence_start);
  EXPECT_EQ(f.context(inside).rows, f.context(start).rows);
  EXPECT_EQ(lookup(f, {std::nullopt, B}, true), start);
}

TEST(WordTransitionLookup, SentenceStartRowWeights) {
  {
    Fixture f(count_tables());
    const TransitionRow& none = *f.context(lookup(f, {})).rows;
    ASSERT_NE(none.parent, nullptr);
    // An empty history falls back on the sentence start row at half weight. Plain counts leave
    // nothing over within the row, so the lower order gets exactly the other half.
    EXPECT_EQ(none.parent->weight, 0.5);
    EXPECT_EQ(none.parent->interpolation, RowInterpolation::Interpolating);
    EXPECT_EQ(none.parent->backoff_mass, 0.5);
    EXPECT_FALSE(none.no_context);
    // A count model reads the marker as a word: its row at full weight, cached under it.
    const TransitionRow& marker = *f.context(lookup(f, {std::nullopt, S})).rows;
    EXPECT_EQ(marker.parent->weight, 1.0);
    EXPECT_EQ(marker.parent->interpolation, RowInterpolation::Replacing);
    EXPECT_TRUE(f.state.bigram_rows.contains(S));
  }
  {
    Fixture f(probability_tables());
    const TransitionRow& marker = *f.context(lookup(f, {std::nullopt, S})).rows;
    EXPECT_EQ(marker.parent->weight, 0.5);
    // The start row claims 0.25 and leaves 0.75. Half of that plus the half held back by the
    // weight gives 0.875.
    EXPECT_EQ(marker.parent->backoff_mass, 0.5 + 0.5 * (1.0 - 250000000.0 / 1e9));
    // A probability model does not read the marker as a word, so it takes the same half-weight
    // path as an empty history and no row is cached under S.
    EXPECT_FALSE(f.state.bigram_rows.contains(S));
    const TransitionRow& ab = *f.context(lookup(f, {A, B})).rows;
    EXPECT_EQ(ab.kind, TransitionRowKind::Probabilities);
    EXPECT_EQ(ab.backoff_mass, 1.0 - 600000000.0 / 1e9);
    EXPECT_TRUE(ab.probability_model);
    // b has no bigram row of its own: the top row stands over nothing, but b is a context word.
    EXPECT_EQ(ab.parent, nullptr);
    EXPECT_FALSE(ab.no_context);
    const TransitionRow& a = *f.context(lookup(f, {std::nullopt, A})).rows;
    // The row of a claims 0.3 + 0.1, so 0.6 is left for the lower order.
    EXPECT_EQ(a.parent->backoff_mass, 1.0 - 400000000.0 / 1e9);
  }
  {
    Fixture f(count_tables(false));
    // Without a start row an empty history has nothing to stand on. The word c has no bigram row
    // either, but it still counts as context.
    EXPECT_TRUE(f.context(lookup(f, {})).rows->no_context);
    EXPECT_FALSE(f.context(lookup(f, {std::nullopt, C})).rows->no_context);
  }
}

TEST(CountRowModel, DiscountingLeavesTheUnclaimedMassToTheLowerOrder) {
  struct Case {
    std::vector<std::uint32_t> counts;
    double total;
    // When discounting applies, this is the least value the divisor can take: with counts adding
    // to 10, a value of 4 leaves the divisor at 10 and 16 raises it to 16. Zero turns discounting
    // off.
    std::uint32_t contexts;
    bool discounted;
    double weight;
    RowInterpolation interpolation;
    TransitionRowKind kind;
    double backoff;
    double row_total;
  };
  // This hides the word id D for the rest of the test.
  const double D = 0.75;
  // For the first row, 10 - 0.75 * 3 = 7.75 is kept out of 10, so 0.225 goes to the lower order.
  // At weight 0.5 that becomes 0.5 * 0.225 + 0.5 = 0.6125. With the zero count the kept sum is
  // 2.25 + 0 + 1.25 = 3.5, where the short formula would give 2.75 by discounting a count that has
  // nothing to give.
  const Case cases[] = {
      // Every count above D: 1 - max(T - D n, 0) / max(T, m).
      {{3, 5, 2}, 10.0, 4, true, 1.0, RowInterpolation::Interpolating, TransitionRowKind::DiscountedCounts,
       1.0 - (10.0 - D * 3) / 10.0, 10.0},
      {{3, 5, 2}, 10.0, 16, true, 1.0, RowInterpolation::Interpolating, TransitionRowKind::DiscountedCounts,
       1.0 - (10.0 - D * 3) / 16.0, 16.0},
      // A count below D: the discounted counts are summed instead.
      {{3, 0, 2}, 5.0, 2, true, 1.0, RowInterpolation::Interpolating, TransitionRowKind::DiscountedCounts,
       1.0 - ((3 - D) + 0.0 + (2 - D)) / 5.0, 5.0},
      {{3, 5, 2}, 10.0, 4, true, 0.5, RowInterpolation::Interpolating, TransitionRowKind::DiscountedCounts,
       0.5 * (1.0 - (10.0 - D * 3) / 10.0) + 0.5, 10.0},
      // No context count: a plain row.
      {{3, 5, 2}, 10.0, 0, true, 1.0, RowInterpolation::Replacing, TransitionRowKind::PlainCounts, 0.0, 10.0},
      {{3, 5, 2}, 10.0, 4, false, 0.5, RowInterpolation::Interpolating, TransitionRowKind::PlainCounts, 0.5, 10.0},
  };
  for (const Case& c : cases) {
    const Items items(c.counts);
    const auto row = count_row_model(items.slice(), c.total, c.contexts, c.discounted, D, c.weight, nullptr);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->interpolation, c.interpolation);
    EXPECT_EQ(row->kind, c.kind);
    // The comparison is exact, so the expected expressions have to round as the tested code does;
    // rearranging their terms can change the last bit.
    EXPECT_EQ(row->backoff_mass, c.backoff);
    EXPECT_EQ(row->total, c.row_total);
    EXPECT_EQ(row->weight, c.weight);
  }
  CancelFlag cancel{1};
  const Items items({1});
  EXPECT_EQ(count_row_model(items.slice(), 1.0, 1, true, D, 1.0, &cancel).error(), "cancelled");
}

TEST(WordTransitionLookup, KneserNeyLexiconDiscountsBothOrders) {
  ImlxTables t = count_tables();
  t.kneser_ney = true;
  t.bigram_discount = 0.5;
  t.trigram_discount = 0.25;
  // The entries follow the order of the bigram rows: a, b, then the sentence start. The first
  // number of each is the context count.
  t.bigram_stats = {{3, 2}, {0, 0}, {9, 2}};
  t.trigram_stats = {{8, 2}};
  Fixture f(t);
  const TransitionRow& ab = *f.context(lookup(f, {A, B})).rows;
  EXPECT_EQ(ab.kind, TransitionRowKind::DiscountedCounts);
  EXPECT_EQ(ab.discount, 0.25);
  EXPECT_EQ(ab.total, 8.0);
  // This is 1 - 2.5 / 8 = 0.6875. The divisor is the context count 8, as it is larger than the
  // row's sum of 3.
  EXPECT_EQ(ab.backoff_mass, 1.0 - (3.0 - 0.25 * 2) / 8.0);
  // b's row has context count 0 and stays plain.
  EXPECT_EQ(ab.parent->kind, TransitionRowKind::PlainCounts);
  const TransitionRow& start = *f.context(lookup(f, {})).rows->parent;
  EXPECT_EQ(start.kind, TransitionRowKind::DiscountedCounts);
  EXPECT_EQ(start.total, 9.0);
  // The counts 4 and 2 lose 0.5 each and keep 5 of 9. The half weight then applies on top: 0.5 *
  // 4/9 + 0.5, about 0.722.
  EXPECT_EQ(start.backoff_mass, 0.5 * (1.0 - (6.0 - 0.5 * 2) / 9.0) + 0.5);
}

TEST(TransitionScore, MemoAnswersTheSameWordAgain) {
  Fixture f(count_tables());
  const auto k = lookup(f, {A, B});
  const auto first = transition_score(f.state, k, C, nullptr);
  ASSERT_TRUE(first.has_value()) << first.error();
  EXPECT_TRUE(std::isfinite(*first));
  EXPECT_EQ(f.state.counters.requests, 1u);
  EXPECT_EQ(f.state.counters.transition_calls, 1u);
  const auto again = transition_score(f.state, k, C, nullptr);
  EXPECT_EQ(again, first);
  EXPECT_EQ(f.state.counters.requests, 2u);
  EXPECT_EQ(f.state.counters.memo_hits, 1u);
  // A memo hit counts as a request but not as a transition call, so the two counters drift apart
  // from here on.
  EXPECT_EQ(f.state.counters.transition_calls, 1u);
  // The listed word scores above the unlisted one under the same history.
  const auto unlisted = transition_score(f.state, k, A, nullptr);
  ASSERT_TRUE(unlisted.has_value());
  EXPECT_LT(*unlisted, *first);
  // Each context remembers one word, the last one scored, so scoring a has pushed out c.
  EXPECT_EQ(f.context(k).memo_word, A);
  CancelFlag cancel{1};
  // Cancelling is checked before the memo and before any counting: the remembered word gets an
  // error too, and requests stays at 3.
  EXPECT_EQ(transition_score(f.state, k, A, &cancel).error(), "cancelled");
  EXPECT_EQ(f.state.counters.requests, 3u);

  // The memo read on its own answers and counts as the call does; another word leaves it to the
  // call and counts nothing.
  const auto a = transition_score(f.state, k, A, nullptr);
  // Taken after the call above, which itself counted a request and a hit.
  const TransitionCounters before = f.state.counters;
  const double* memo = memoised_transition_score(f.state, k, A);
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(*memo, *a);
  EXPECT_EQ(f.state.counters.requests, before.requests + 1);
  EXPECT_EQ(f.state.counters.memo_hits, before.memo_hits + 1);
  EXPECT_EQ(memoised_transition_score(f.state, k, C), nullptr);
  EXPECT_EQ(f.state.counters.requests, before.requests + 1);
  EXPECT_EQ(f.state.counters.memo_hits, before.memo_hits + 1);
  EXPECT_EQ(f.state.counters.transition_calls, before.transition_calls);
}

TEST(WordTransitionInputs, UserWordsHaveNoBaseProbability) {
  auto model = std::make_shared<UserModel>();
  model->registered_reading_table.rows.push_back({"zz", {}, 0.0});
  // This weight is found by the word's text, not by its id.
  model->choice.combined_words["c"] = 0.25;
  Fixture f(count_tables(), model);
  const auto lexical = word_transition_inputs(f.state, C);
  ASSERT_TRUE(lexical.has_value());
  EXPECT_EQ(lexical->text, "c");
  EXPECT_EQ(lexical->base_probability, 30.0 / 100.0);
  EXPECT_EQ(lexical->choice_word_weight, 0.25);
  // For a user word, the bits beside kUserWordBit are the row in the registered reading table. Row
  // 0 exists, while row 7 is out of range and gives empty text instead of an error.
  const auto user = word_transition_inputs(f.state, kUserWordBit | 0);
  EXPECT_EQ(user->text, "zz");
  EXPECT_EQ(user->base_probability, 0.0);
  EXPECT_EQ(word_transition_inputs(f.state, kUserWordBit | 7)->text, "");
  // The switch turns the weight to zero even though the model still holds 0.25 for the word.
  f.state.no_word_weights = true;
  EXPECT_EQ(word_transition_inputs(f.state, C)->choice_word_weight, 0.0);
}

TEST(ContextPersonalEvidence, CountsAfterTheLastWordSkipADamagedCount) {
  auto model = std::make_shared<UserModel>();
  // Only c is usable. The NaN of d is skipped and counted as damaged, while the zero of x is
  // dropped without being counted, which gives one entry, a mass of 2.0 and one skipped count.
  model->bigrams.successors["b"] = {{"c", 2.0}, {"d", std::numeric_limits<double>::quiet_NaN()}, {"x", 0.0}};
  model->blocked_association_pairs["b"] = {"d"};
  model->choice.combined_pairs["b"] = {{"c", 1.5}};
  Fixture f(count_tables(), model);
  const auto k = lookup(f, {std::nullopt, B});
  const PersonalEvidence& evidence = *f.context(k).evidence;
  EXPECT_EQ(evidence.kind, PersonalEvidenceKind::LastWord);
  EXPECT_EQ(evidence.context_text, "b");
  ASSERT_NE(evidence.table.counts, nullptr);
  EXPECT_EQ(evidence.table.counts->size(), 1u);
  EXPECT_EQ(evidence.mass, 2.0);
  EXPECT_EQ(evidence.skipped_counts, 1u);
  EXPECT_EQ(evidence.row.prior, 7.0 / 3.0);
  EXPECT_TRUE(evidence.table.excluded.contains("d"));
  ASSERT_NE(f.context(k).choice_pairs, nullptr);
  EXPECT_EQ(f.context(k).choice_pairs->at("c"), 1.5);
  // Built once per last word, whatever history brings it.
  const auto ab = lookup(f, {A, B});
  EXPECT_EQ(f.context(ab).evidence, f.context(k).evidence);
}

TEST(ContextPersonalEvidence, BlockedWordsAreReadWhereTheEngineAndTheModelHoldThem) {
  auto model = std::make_shared<UserModel>();
  // Every word has a positive count, so a weight of zero below can only come from a block. The
  // three blocks have different sources: the model's word list for c, the pair after b for d, and
  // the engine's list for x.
  model->bigrams.successors["b"] = {{"a", 4.0}, {"c", 2.0}, {"d", 3.0}, {"x", 1.0}};
  model->blocked_words = {"c"};
  model->blocked_association_pairs["b"] = {"d"};
  Fixture f(count_tables(), model);
  // Set before the lookup that builds the evidence.
  f.engine->assets.block.blocked_words = {"x"};
  const PersonalEvidence& evidence = *f.context(lookup(f, {std::nullopt, B})).evidence;
  const struct {
    const char* word;
    double weight;
  } cases[] = {{"a", 4.0}, {"c", 0.0}, {"d", 0.0}, {"x", 0.0}};
  for (const auto& c : cases) EXPECT_EQ(static_word_weight_lookup(evidence.table, c.word), c.weight) << c.word;
  // Only what the last word adds is the evidence's own; the blocked words are not copied into it.
  EXPECT_EQ(evidence.table.excluded, (TextSet{"d"}));
}

TEST(ContextPersonalEvidence, ABadTargetOrCancelLeavesNoContext) {
  auto model = std::make_shared<UserModel>();
  // The y also ends the hex escape; a letter from a to f in its place would be read as part of it.
  model->bigrams.successors["c"] = {{std::string("x\x1fy"), 1.0}};
  Fixture f(count_tables(), model);
  EXPECT_EQ(word_transition_lookup(f.state, {std::nullopt, C}, false, nullptr).error(), "domain_error: personal target");
  EXPECT_TRUE(f.state.contexts.empty());
  // The failed evidence is not cached either, so a later lookup cannot pick up a half-built entry.
  EXPECT_FALSE(f.state.evidence.context_cache.contains(C));
  CancelFlag cancel{1};
  EXPECT_EQ(word_transition_lookup(f.state, {std::nullopt, B}, false, &cancel).error(), "cancelled");
  EXPECT_TRUE(f.state.contexts.empty());
}

}  // namespace
}  // namespace tavn
