// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/prior_set.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/engine/prepare_probability_context.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using testdata::ImlxTables;

// Count lexicon over a, b, c, d: a -> {b 3, c 1, d 0}; optionally the sentence start -> {a 2, b 2};
// the pair (a, b) -> {c 4}.
ImlxTables count_tables(bool with_start_row) {
  ImlxTables tables;
  tables.version = 3;
  tables.words = {"a", "b", "c", "d"};
  // Ids are positions in words, so this is a's row, with total 3 + 1 + 0 = 4. The stored zero for
  // d lets the tests tell a word that is left out from one kept with probability 0.0.
  tables.bigrams = {{0, {{1, 3}, {2, 1}, {3, 0}}}};
  if (with_start_row) tables.bigrams.push_back({kSentenceStartWordId, {{0, 2}, {1, 2}}});
  tables.trigrams = {{0, 1, {{2, 4}}}};
  return tables;
}

// Source model over a, ab, b, c: a -> {ab 0.3, b 0.2}; sentence start -> {a 0.5}; (a, b) -> {c 0.4}.
ImlxTables source_tables(bool with_start_row) {
  // "ab" takes id 1 here, so b is 2 and c is 3, unlike in count_tables where b is 1 and c is 2.
  // Expected ids cannot be carried over from one model to the other.
  ImlxTables tables = testdata::minimal_v5_tables({"a", "ab", "b", "c"});
  // Coefficients are stored as integers in billionths: 300000000 is read back as 0.3.
  tables.bigrams = {{0, {{1, 300000000}, {2, 200000000}}}};
  tables.evidence = {{1.0, 1.0}};
  if (with_start_row) {
    tables.bigrams.push_back({kSentenceStartWordId, {{0, 500000000}}});
    // The evidence list has one entry for each bigram row, so the start row brings its own.
    tables.evidence.push_back({1.0, 1.0});
  }
  tables.trigrams = {{0, 2, {{3, 400000000}}}};
  return tables;
}

// The row sums are part of a usable engine: without them prepare_prior_set fails with the table
// name "ngram sums", as the damage test shows.
std::shared_ptr<Engine> engine_of(const ImlxTables& tables) {
  return testdata::with_ngram_sums(testdata::engine_from_tables(tables));
}

// Puts the weights in id order, so that comparisons do not depend on the order in which a row
// holds them.
std::map<std::uint32_t, double> sorted(const WordWeights& weights) { return {weights.begin(), weights.end()}; }

PriorSet prepare(const Engine& engine, std::optional<std::uint32_t> previous2, std::optional<std::uint32_t> previous,
                 PriorRowCache& cache) {
  // An absent word is passed as false with id 0. Since 0 is also the id of the word a, only the
  // flag tells the two apart.
  auto set = prepare_prior_set(engine, previous2.has_value(), previous2.value_or(0), previous.has_value(),
                               previous.value_or(0), cache);
  // Throwing ends the test with the damage text, so callers can use the set without checking it.
  if (!set) throw std::runtime_error(describe_lexicon_damage(set.error()));
  return std::move(*set);
}

TEST(PriorSet, SentenceStartWithoutARowCarriesNothing) {
  auto engine = engine_of(count_tables(false));
  PriorRowCache cache;
  const PriorSet set = prepare(*engine, std::nullopt, std::nullopt, cache);
  EXPECT_EQ(set.bigram, nullptr);
  EXPECT_FALSE(set.trigram.has_value());
  // A missing start row is a flagged state and not an error. The context tests below see the same
  // state as raw.
  EXPECT_TRUE(set.start_without_row);
  EXPECT_FALSE(set.probability_model);
}

TEST(PriorSet, SentenceStartRowIsBuiltOnceAtHalfWeight) {
  auto engine = engine_of(count_tables(true));
  PriorRowCache cache;
  const PriorSet first = prepare(*engine, std::nullopt, std::nullopt, cache);
  ASSERT_NE(first.bigram, nullptr);
  // The counts 2 and 2 give 0.5 each, and half weight makes that 0.25. In mode 1 the other half
  // goes to the lower probability through backoff_weight.
  EXPECT_EQ(first.bigram->mode, 1u);
  EXPECT_EQ(first.bigram->backoff_weight, 0.5);
  EXPECT_EQ(sorted(first.bigram->probabilities), (std::map<std::uint32_t, double>{{0, 0.25}, {1, 0.25}}));
  EXPECT_FALSE(first.start_without_row);
  // The initial prior does not go into the caller's cache. The equal pointer from the second call
  // shows that the engine itself keeps the row.
  EXPECT_TRUE(cache.empty());
  const PriorSet second = prepare(*engine, std::nullopt, std::nullopt, cache);
  EXPECT_EQ(second.bigram, first.bigram);
}

TEST(PriorSet, TheMarkerAsPreviousWordDependsOnTheLexicon) {
  // A count lexicon builds the marker's row at full weight through the cache.
  auto counts = engine_of(count_tables(true));
  PriorRowCache cache;
  // Passing the marker explicitly is not the same as passing no word: here the row has mode 0 and
  // keeps the full 2 / 4 = 0.5, and it is cached under the marker's id.
  const PriorSet set = prepare(*counts, std::nullopt, kSentenceStartWordId, cache);
  ASSERT_NE(set.bigram, nullptr);
  EXPECT_EQ(set.bigram->mode, 0u);
  EXPECT_EQ(sorted(set.bigram->probabilities), (std::map<std::uint32_t, double>{{0, 0.5}, {1, 0.5}}));
  EXPECT_EQ(cache.at(kSentenceStartWordId), set.bigram);

  // A source model takes the initial prior.
  auto source = engine_of(source_tables(true));
  PriorRowCache source_cache;
  const PriorSet marker = prepare(*source, std::nullopt, kSentenceStartWordId, source_cache);
  const PriorSet start = prepare(*source, std::nullopt, std::nullopt, source_cache);
  EXPECT_EQ(marker.bigram, start.bigram);
  EXPECT_TRUE(source_cache.empty());
  EXPECT_TRUE(marker.probability_model);
  ASSERT_NE(marker.bigram, nullptr);
  // The coefficient 0.5 is halved to 0.25, which leaves 1 - 0.25 = 0.75 for the lower probability.
  EXPECT_EQ(marker.bigram->backoff_weight, 0.75);
  EXPECT_EQ(sorted(marker.bigram->probabilities), (std::map<std::uint32_t, double>{{0, 0.25}}));
}

TEST(PriorSet, SourceModelRowsAreScaledCoefficients) {
  auto engine = engine_of(source_tables(true));
  PriorRowCache cache;
  const PriorSet set = prepare(*engine, 0u, 2u, cache);
  EXPECT_EQ(set.bigram, nullptr);  // b has no row of its own
  // The lookup that found no row for b still leaves an entry, so the miss is remembered.
  EXPECT_EQ(cache.count(2), 1u);
  ASSERT_TRUE(set.trigram.has_value());
  EXPECT_EQ(set.trigram->mode, 1u);
  EXPECT_EQ(set.trigram->backoff_weight, 1.0 - 0.4);
  EXPECT_EQ(sorted(set.trigram->probabilities), (std::map<std::uint32_t, double>{{3, 0.4}}));

  const PriorSet after_a = prepare(*engine, std::nullopt, 0u, cache);
  ASSERT_NE(after_a.bigram, nullptr);
  EXPECT_EQ(after_a.bigram->backoff_weight, 0.5);
  EXPECT_EQ(sorted(after_a.bigram->probabilities), (std::map<std::uint32_t, double>{{1, 0.3}, {2, 0.2}}));
  // The last argument is the lower probability. In mode 1 it is scaled and the word's own weight
  // is added: 0.1 x 0.5 + 0.3 = 0.35 for ab. For c, which is not in the row, only the scaled part
  // 0.05 remains.
  EXPECT_EQ(prior_row_probability(*after_a.bigram, 1, 0.1), 0.1 * 0.5 + 0.3);
  EXPECT_EQ(prior_row_probability(*after_a.bigram, 3, 0.1), 0.1 * 0.5);
}

TEST(PriorSet, UnknownPreviousButOneSkipsTheTrigram) {
  auto engine = engine_of(count_tables(true));
  PriorRowCache cache;
  // Both calls share one cache, so this also checks that the trigram row found here does not
  // reappear when the word before b is unknown.
  EXPECT_TRUE(prepare(*engine, 0u, 1u, cache).trigram.has_value());
  EXPECT_FALSE(prepare(*engine, std::nullopt, 1u, cache).trigram.has_value());
}

TEST(PriorSet, PlainCountRowReplacesOnlyItsWords) {
  auto engine = engine_of(count_tables(false));
  PriorRowCache cache;
  const PriorSet set = prepare(*engine, std::nullopt, 0u, cache);
  ASSERT_NE(set.bigram, nullptr);
  EXPECT_EQ(set.bigram->mode, 0u);
  // In mode 0 this zero is not a factor for words outside the row. They keep the lower probability
  // 0.125 unchanged, as d and a do below, while b takes 3 / 4 and ignores it.
  EXPECT_EQ(set.bigram->backoff_weight, 0.0);
  // d's zero count is left out.
  EXPECT_EQ(sorted(set.bigram->probabilities), (std::map<std::uint32_t, double>{{1, 0.75}, {2, 0.25}}));
  EXPECT_EQ(prior_row_probability(*set.bigram, 1, 0.125), 0.75);
  EXPECT_EQ(prior_row_probability(*set.bigram, 3, 0.125), 0.125);
  EXPECT_EQ(prior_row_probability(*set.bigram, 0, 0.125), 0.125);
}

TEST(PriorSet, DiscountedCountRows) {
  // The context total replaces the row's own sum as divisor. In the first case b gets (3 - 0.5) /
  // 10 = 0.25, c gets (1 - 0.5) / 10 = 0.05, and d is held at 0 instead of going negative.
  struct Case {
    const char* name;
    std::uint32_t context_total;
    double discount;
    std::map<std::uint32_t, double> probabilities;
    std::uint64_t mode;
    double backoff;
  };
  const std::vector<Case> cases = {
      // d's 0 is below the discount: the backoff uses the positive parts 2.5 + 0.5, not 4 - 3 x 0.5.
      {"a value below the discount", 10, 0.5, {{1, 0.25}, {2, 0.05}, {3, 0.0}}, 1, 1.0 - 3.0 / 10.0},
      // Every value reaches a zero discount: G = L - 0 = 4 of M = max(4, 5).
      {"every value reaches it", 5, 0.0, {{1, 0.6}, {2, 0.2}, {3, 0.0}}, 1, 1.0 - 4.0 / 5.0},
      // A context total of 0 falls back to the plain row.
      {"no context total", 0, 0.5, {{1, 0.75}, {2, 0.25}}, 0, 0.0},
  };
  for (const Case& c : cases) {
    ImlxTables tables = count_tables(false);
    tables.kneser_ney = true;
    tables.bigram_stats = {{c.context_total, 3}};
    tables.trigram_stats = {{0, 0}};
    tables.bigram_discount = c.discount;
    auto engine = engine_of(tables);
    PriorRowCache cache;
    const PriorSet set = prepare(*engine, std::nullopt, 0u, cache);
    ASSERT_NE(set.bigram, nullptr) << c.name;
    // Whole maps are compared because the two kinds of row differ in d: a discounted row keeps it
    // with 0.0, a plain row drops it.
    EXPECT_EQ(sorted(set.bigram->probabilities), c.probabilities) << c.name;
    EXPECT_EQ(set.bigram->mode, c.mode) << c.name;
    EXPECT_DOUBLE_EQ(set.bigram->backoff_weight, c.backoff) << c.name;
  }
}

TEST(PriorSet, RowsOfEveryCountLexiconVersion) {
  // Version 3 is the default of count_tables and has its plain row checked in
  // PlainCountRowReplacesOnlyItsWords.
  struct Case {
    std::uint32_t version;
    bool kneser_ney;
    std::map<std::uint32_t, double> bigram;
    std::uint64_t bigram_mode;
    double bigram_backoff;
    std::map<std::uint32_t, double> trigram;
    double trigram_backoff;
  };
  const std::vector<Case> cases = {
      {1, false, {{1, 0.75}, {2, 0.25}}, 0, 0.0, {{2, 1.0}}, 0.0},
      {2, false, {{1, 0.75}, {2, 0.25}}, 0, 0.0, {{2, 1.0}}, 0.0},
      {4, false, {{1, 0.75}, {2, 0.25}}, 0, 0.0, {{2, 1.0}}, 0.0},
      // Kneser-Ney statistics: bigram total 8, discount 1 (d's 0 is below it: G = 2 + 0 + 0);
      // trigram total 5, discount 0.5, every value reaches it: G = 4 - 0.5.
      {2, true, {{1, 0.25}, {2, 0.0}, {3, 0.0}}, 1, 1.0 - 2.0 / 8.0, {{2, 0.7}}, 1.0 - 3.5 / 5.0},
  };
  for (const Case& c : cases) {
    ImlxTables tables = count_tables(false);
    tables.version = c.version;
    if (c.kneser_ney) {
      tables.kneser_ney = true;
      // The total 8 differs from the count sum 4, so a row divided by the wrong one would show: b
      // is (3 - 1) / 8 = 0.25. Likewise the trigram gives (4 - 0.5) / 5 = 0.7 for c.
      tables.bigram_stats = {{8, 3}};
      tables.trigram_stats = {{5, 1}};
      tables.bigram_discount = 1.0;
      tables.trigram_discount = 0.5;
    }
    auto engine = engine_of(tables);
    PriorRowCache cache;
    // With a and b as context, one call shows the trigram row and the missing bigram row of b. The
    // bigram row of a needs the second call below.
    const PriorSet set = prepare(*engine, 0u, 1u, cache);
    const std::string name = "version " + std::to_string(c.version) + (c.kneser_ney ? " with Kneser-Ney" : "");
    ASSERT_TRUE(set.trigram.has_value()) << name;
    EXPECT_EQ(sorted(set.trigram->probabilities), c.trigram) << name;
    EXPECT_DOUBLE_EQ(set.trigram->backoff_weight, c.trigram_backoff) << name;
    EXPECT_EQ(set.bigram, nullptr) << name;  // b has no row
    const PriorSet after_a = prepare(*engine, std::nullopt, 0u, cache);
    ASSERT_NE(after_a.bigram, nullptr) << name;
    EXPECT_EQ(sorted(after_a.bigram->probabilities), c.bigram) << name;
    EXPECT_EQ(after_a.bigram->mode, c.bigram_mode) << name;
    EXPECT_DOUBLE_EQ(after_a.bigram->backoff_weight, c.bigram_backoff) << name;
    EXPECT_FALSE(after_a.probability_model) << name;
  }
}

TEST(PriorSet, TheRowCacheAnswersTheSecondCall) {
  auto engine = engine_of(count_tables(false));
  PriorRowCache cache;
  const PriorSet first = prepare(*engine, std::nullopt, 0u, cache);
  const PriorSet second = prepare(*engine, std::nullopt, 0u, cache);
  // Pointers are compared, so an equal row built anew would fail.
  EXPECT_EQ(first.bigram, second.bigram);
  // A word without a row is cached as none.
  EXPECT_EQ(prepare(*engine, std::nullopt, 2u, cache).bigram, nullptr);
  ASSERT_EQ(cache.count(2), 1u);
  EXPECT_EQ(cache.at(2), nullptr);
  // What the cache holds is used as it is.
  cache[2] = first.bigram;
  // The row of a was planted under c's id. Getting it back proves that the cache is asked before
  // the tables, which hold no row for c.
  EXPECT_EQ(prepare(*engine, std::nullopt, 2u, cache).bigram, first.bigram);
}

TEST(PriorSet, ConcurrentFirstUsesShareOneInitialPrior) {
  auto engine = engine_of(count_tables(true));
  // Sized before the threads start, so each one writes its own slot without a lock and the vector
  // never moves. The slots are read only after the joins.
  std::vector<std::shared_ptr<const PriorRow>> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      // Each thread has its own cache, so a shared pointer can come only from the engine.
      PriorRowCache cache;
      seen[i] = prepare(*engine, std::nullopt, std::nullopt, cache).bigram;
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& row : seen) EXPECT_EQ(row, seen[0]);
  // Eight null pointers would also pass the loop above.
  EXPECT_NE(seen[0], nullptr);
}

class DamagedPriorSet : public testdata::LexiconTest {};

TEST_F(DamagedPriorSet, DamagedRowsAndMissingSumsAreErrors) {
  auto image = testdata::build_imlx(count_tables(true));
  // Row 0 of the bigram table claims entries beyond the table.
  image.put_u32(image.at(ImlxSection::BigramRowOffsets, 1), 1000);
  // The edit has to be made before sealing. The sealed image still opens, so the damage comes to
  // light only when the row is read.
  image.seal();
  auto lexicon = open(image);
  ASSERT_TRUE(lexicon.has_value());
  auto engine = make_engine(std::move(*lexicon));
  // The sums of the undamaged rows are set by hand: 3 + 1 + 0 and 2 + 2 for the bigrams, 4 for the
  // trigram. Without them the call would report the missing sums and not the damaged offsets.
  engine->core.ngram_sums.bigram = PackedArray<std::uint64_t>(std::vector<std::uint64_t>{4, 4});
  engine->core.ngram_sums.trigram = PackedArray<std::uint64_t>(std::vector<std::uint64_t>{4});

  PriorRowCache cache;
  const auto set = prepare_prior_set(*engine, false, 0, true, 0, cache);
  ASSERT_FALSE(set.has_value());
  EXPECT_EQ(std::string(set.error().table), "bigram row offsets");
  // A failed read must leave no entry, because a cached null means that the word has no row.
  EXPECT_TRUE(cache.empty());
  LowerContextCache lower;
  EXPECT_EQ(prepare_probability_context(make_engine_handle(engine), false, 0, true, 0, lower).error(),
            "词库数据损坏: bigram row offsets 0");

  // An engine without its row sums cannot weigh a row either.
  auto bare = testdata::engine_from_tables(count_tables(true));
  // The start row itself is intact here, but its counts cannot become probabilities without the
  // sum.
  const auto no_sums = prepare_prior_set(*bare, false, 0, false, 0, cache);
  ASSERT_FALSE(no_sums.has_value());
  EXPECT_EQ(std::string(no_sums.error().table), "ngram sums");
}

TEST(PrepareProbabilityContext, RowsBecomeAdjustRules) {
  auto engine = engine_of(source_tables(true));
  const EngineHandle view = make_engine_handle(engine);
  LowerContextCache cache;

  const auto start = prepare_probability_context(view, false, 0, true, kSentenceStartWordId, cache);
  ASSERT_TRUE(start.has_value()) << start.error();
  EXPECT_TRUE(start->direct);
  EXPECT_FALSE(start->raw);
  EXPECT_EQ(start->rule.kind, AdjustRule::Kind::None);
  ASSERT_NE(start->lower, nullptr);
  // The bigram row becomes the lower rule and the trigram row, when there is one, the main rule.
  // Mode 1 turns into ScaleAndAdd, with the backoff weight as scale.
  EXPECT_EQ(start->lower->kind, AdjustRule::Kind::ScaleAndAdd);
  EXPECT_EQ(start->lower->scale, 0.75);
  EXPECT_EQ(sorted(start->lower->weights), (std::map<std::uint32_t, double>{{0, 0.25}}));
  const auto again = prepare_probability_context(view, false, 0, false, 0, cache);
  EXPECT_EQ(again->lower, start->lower);  // the engine's one initial prior

  const auto pair = prepare_probability_context(view, true, 0, true, 2, cache);
  ASSERT_TRUE(pair.has_value());
  // The word b has no bigram row, so the pair's trigram rule stands alone, with no lower rule
  // beneath it.
  EXPECT_EQ(pair->lower, nullptr);
  EXPECT_EQ(pair->rule.kind, AdjustRule::Kind::ScaleAndAdd);
  EXPECT_EQ(pair->rule.scale, 1.0 - 0.4);
  EXPECT_EQ(sorted(pair->rule.weights), (std::map<std::uint32_t, double>{{3, 0.4}}));

  const auto after_a = prepare_probability_context(view, false, 0, true, 0, cache);
  ASSERT_TRUE(after_a.has_value());
  ASSERT_NE(after_a->lower, nullptr);
  EXPECT_EQ(after_a->lower->scale, 0.5);
  // The rule built from a's row is stored under a's id, and the next call returns that same
  // object.
  EXPECT_EQ(cache.at(0), after_a->lower);
  EXPECT_EQ(prepare_probability_context(view, false, 0, true, 0, cache)->lower, after_a->lower);
  // Word ab: its unigram share 1/4 scaled by the backoff plus the row's 0.3.
  EXPECT_EQ(context_word_probability(engine->lexicon, *after_a, 1).value(), 0.25 * 0.5 + 0.3);

  // The context for a is already cached at this point, yet a set flag still gives "cancelled": a
  // cached answer does not bypass the cancel check.
  CancelFlag cancel{1};
  EXPECT_EQ(prepare_probability_context(view, false, 0, true, 0, cache, &cancel).error(), "cancelled");
}

TEST(PrepareProbabilityContext, CountRowsOverrideAndAMissingStartRowIsRaw) {
  auto engine = engine_of(count_tables(false));
  const EngineHandle view = make_engine_handle(engine);
  LowerContextCache cache;
  const auto start = prepare_probability_context(view, false, 0, false, 0, cache);
  ASSERT_TRUE(start.has_value());
  // With neither a start row nor a lower rule, the context is marked raw. The source model's start
  // above was direct instead.
  EXPECT_TRUE(start->raw);
  EXPECT_FALSE(start->direct);
  EXPECT_EQ(start->lower, nullptr);

  const auto after_a = prepare_probability_context(view, false, 0, true, 0, cache);
  ASSERT_TRUE(after_a.has_value());
  ASSERT_NE(after_a->lower, nullptr);
  // Mode 0 turns into Override: a word in the row takes its weight as it is, without scaling and
  // adding. The zero count of d stays out of the weights.
  EXPECT_EQ(after_a->lower->kind, AdjustRule::Kind::Override);
  EXPECT_EQ(sorted(after_a->lower->weights), (std::map<std::uint32_t, double>{{1, 0.75}, {2, 0.25}}));
  const auto pair = prepare_probability_context(view, true, 0, true, 1, cache);
  ASSERT_TRUE(pair.has_value());
  EXPECT_EQ(pair->rule.kind, AdjustRule::Kind::Override);
  // The pair (a, b) has the single successor c, so its share is 4 / 4.
  EXPECT_EQ(sorted(pair->rule.weights), (std::map<std::uint32_t, double>{{2, 1.0}}));
}

}  // namespace
}  // namespace tavn
