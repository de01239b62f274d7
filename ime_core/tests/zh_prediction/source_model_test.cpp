// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/source_model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using testdata::ImlxTables;

// Full mass of an ordinary row, in the integer units the tables store. The trigram row of (a, b)
// stores 400000000 and leaves 600000000 to back off, so the scale is 1000000000.
constexpr std::uint32_t kScale = kImlxProbabilityScale;

// Words a, ab, b, c; rows: a -> {ab, b}, sentence start -> {a}; trigram (a, b) -> {c}.
ImlxTables model_tables(bool with_start_row = true) {
  // Word ids are positions in this list: a is 0, ab is 1, b is 2, c is 3. The list must stay
  // sorted, because the range search below expects lower bounds in it.
  ImlxTables tables = testdata::minimal_v5_tables({"a", "ab", "b", "c"});
  // The 7 of "ab" and the 0 of "b" are what the unigram filter test subtracts, so changing them
  // changes its totals.
  tables.counts = {5, 7, 0, 3};
  // The row of a sums to 500000000. Tests that pass retained masses by hand give this value, or
  // 500000001 to make the row fail.
  tables.bigrams = {{0, {{1, 300000000}, {2, 200000000}}}};
  tables.evidence = {{1.0, 1.0}};
  if (with_start_row) {
    // The start row comes second, so its mass is the second one in a hand-made list. It also sums
    // to 500000000, so its full mass is what tells it apart from the row of a.
    tables.bigrams.push_back({kSentenceStartWordId, {{0, 500000000}}});
    tables.evidence.push_back({1.0, 1.0});
  }
  tables.trigrams = {{0, 2, {{3, 400000000}}}};
  return tables;
}

// An engine over the tables whose retained masses are the row sums, or the given ones.
std::shared_ptr<Engine> engine_with_sums(const ImlxTables& tables, std::optional<std::vector<std::uint64_t>> bigram = {}) {
  auto engine = testdata::with_ngram_sums(testdata::engine_from_tables(tables));
  // This replaces the computed bigram sums, so it has to come after with_ngram_sums. The list has
  // one mass per bigram row, in table order, and the trigram sums stay as computed.
  if (bigram) engine->core.ngram_sums.bigram = PackedArray<std::uint64_t>(*bigram);
  return engine;
}

constexpr HistoryToken word(std::uint32_t id) { return {HistoryTokenKind::LexiconWord, id}; }
// Its id 0 is also the id of "a", so the kind has to decide which row is read. The test without a
// start row would find the row of a if the id alone were used.
constexpr HistoryToken kStart{HistoryTokenKind::SentenceStart, 0};
constexpr HistoryToken kNone{HistoryTokenKind::None, 0};

TEST(ObservedTrigramRow, AWordWithoutABigramRowStillFindsItsTrigram) {
  PredictionSource state(engine_with_sums(model_tables()));
  const auto rows = observed_trigram_row(state, word(0), word(2), nullptr);
  ASSERT_TRUE(rows.has_value()) << rows.error().text;
  // "b" has no bigram row, and that is an answer rather than an error: the pointer is null and the
  // trigram lookup still runs.
  EXPECT_EQ(rows->bigram, nullptr);
  ASSERT_NE(rows->trigram, nullptr);
  EXPECT_EQ(rows->trigram->entries.count, 1u);
  EXPECT_EQ(rows->trigram->full_mass, kScale);
  // The backoff mass is the full mass less the stored coefficients: 1000000000 - 400000000 =
  // 600000000.
  EXPECT_EQ(rows->trigram->backoff_mass, 600000000u);
  // The bigram and the trigram lookup each miss once and each store a result, although just one
  // row is found. The absence of a row is cached as well.
  EXPECT_EQ(state.stats.row_cache_misses.value(), 2u);
  EXPECT_EQ(state.stats.rows_found.value(), 1u);
  EXPECT_EQ(state.stats.row_cache_stores.value(), 2u);
  // One row was built and two cache entries were stored: 88 + 2 * 16 = 120 bytes, so a cached
  // absence is charged for its entry too.
  EXPECT_EQ(state.stats.bytes_accounted.value(), 88u + 2 * 16u);

  // Both lookups are answered from the caches now, the missing bigram row included.
  const auto again = observed_trigram_row(state, word(0), word(2), nullptr);
  ASSERT_TRUE(again.has_value());
  // The same address shows that the cached row itself is handed out and not a rebuilt equal one.
  EXPECT_EQ(again->trigram, rows->trigram);
  EXPECT_EQ(state.stats.row_cache_hits.value(), 2u);
  EXPECT_EQ(state.stats.rows_built.value(), 1u);
}

TEST(ObservedTrigramRow, SentenceStartRowCarriesTwiceTheScale) {
  PredictionSource state(engine_with_sums(model_tables()));
  const auto rows = observed_trigram_row(state, kNone, kStart, nullptr);
  ASSERT_TRUE(rows.has_value()) << rows.error().text;
  ASSERT_NE(rows->bigram, nullptr);
  EXPECT_EQ(rows->bigram->full_mass, 2u * kScale);
  // 2000000000 - 500000000 = 1500000000. The stored coefficients are taken from the doubled mass,
  // not from the plain scale.
  EXPECT_EQ(rows->bigram->backoff_mass, 2u * kScale - 500000000u);
  EXPECT_EQ(rows->trigram, nullptr);
  // With no token before the start there is no pair to look up, so the trigram contexts are not
  // searched at all.
  EXPECT_EQ(state.stats.trigram_context_searches.value(), 0u);
}

TEST(ObservedTrigramRow, SentenceStartWithoutRowGivesNothingAtAll) {
  PredictionSource state(engine_with_sums(model_tables(false)));
  // A word stands before the start here, and still no trigram context is searched: a sentence
  // start as last token rules out a pair row whatever comes before it.
  const auto rows = observed_trigram_row(state, word(0), kStart, nullptr);
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->bigram, nullptr);
  EXPECT_EQ(rows->trigram, nullptr);
  EXPECT_EQ(state.stats.trigram_context_searches.value(), 0u);
}

TEST(ObservedTrigramRow, ExternalAndOtherTokensMatchNoRow) {
  PredictionSource state(engine_with_sums(model_tables()));
  // This gives external id 0 a word. Without it the lookup below would fail with
  // invalid_external_word_id instead of finding no rows.
  state.add_external_word("zz");
  // The 99 is past the four vocabulary ids and raises no error, because a token of this kind is
  // not checked as a word id.
  const auto rows = observed_trigram_row(state, {HistoryTokenKind::OtherToken, 99}, {HistoryTokenKind::ExternalWord, 0}, nullptr);
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->bigram, nullptr);
  EXPECT_EQ(rows->trigram, nullptr);
}

TEST(ObservedTrigramRow, StatusesOfBadTargetsRowsAndCancellation) {
  PredictionSource state(engine_with_sums(model_tables()));
  // The first token is checked too: ids run from 0 to 3, so 4 fails even though the last token is
  // valid.
  EXPECT_EQ(observed_trigram_row(state, word(4), word(0), nullptr).error().text, "invalid_target_word_id");
  // No external word was added to this request, so even id 0 is out of range.
  EXPECT_EQ(observed_trigram_row(state, kNone, {HistoryTokenKind::ExternalWord, 0}, nullptr).error().text,
            "invalid_external_word_id");
  EXPECT_EQ(observed_trigram_row(state, kNone, {static_cast<HistoryTokenKind>(7), 0}, nullptr).error().text,
            "invalid_target_word_id");
  CancelFlag cancel{1};
  // The tokens are valid, so the cancel alone causes the error, and the next line checks that it
  // left no cache entry behind.
  EXPECT_TRUE(observed_trigram_row(state, kNone, word(0), &cancel).error().is_cancelled());
  EXPECT_TRUE(state.bigram_rows.empty());

  // Retained masses that do not match the stored rows; a failed row is not cached.
  PredictionSource wrong(engine_with_sums(model_tables(), std::vector<std::uint64_t>{500000001, 500000000}));
  EXPECT_EQ(observed_trigram_row(wrong, kNone, word(0), nullptr).error().text,
            "retained mass differs from the full stored coefficient row");
  EXPECT_EQ(observed_trigram_row(wrong, kNone, word(0), nullptr).error().text,
            "retained mass differs from the full stored coefficient row");
  // Two misses for two calls: the second call looked the row up again and met the same error,
  // rather than being answered by a cached failure.
  EXPECT_EQ(wrong.stats.row_cache_misses.value(), 2u);
  // The start row's retained mass is held to the plain scale even though its full mass is twice
  // that. kScale + 1 is refused for its size, although it also differs from the stored 500000000.
  PredictionSource over(engine_with_sums(model_tables(), std::vector<std::uint64_t>{500000000, kScale + 1ull}));
  EXPECT_EQ(observed_trigram_row(over, kNone, kStart, nullptr).error().text,
            "stored retained coefficient mass exceeds source scale");
}

// A query whose index read every word passes a vocabulary id below the count without reading its
// text; every other target is still decided, and failed, as check_target_word_id decides it.
TEST(CheckTargetToken, AnIndexThatReadEveryWordAnswersFromTheIdAlone) {
  struct Case {
    const char* name;
    HistoryToken token;
    const char* error;  // null: passes
  };
  const std::vector<Case> cases = {
      {"first word", word(0), nullptr},
      {"last word", word(3), nullptr},
      {"id at the word count", word(4), "invalid_target_word_id"},
      {"largest id", word(0xFFFFFFFFu), "invalid_target_word_id"},
      {"external word", {HistoryTokenKind::ExternalWord, 0}, nullptr},
      {"external id past the request's words", {HistoryTokenKind::ExternalWord, 1}, "invalid_external_word_id"},
      {"no token", kNone, "invalid_target_word_id"},
      {"unknown tag", {static_cast<HistoryTokenKind>(7), 0}, "invalid_target_word_id"},
  };
  const auto engine = engine_with_sums(model_tables());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource reading(engine);
    PredictionSource indexed(engine);
    // Set by hand here, as no index is built. It claims that each word's text was read before,
    // which is what lets an id below the word count pass unread.
    indexed.index_read_every_word = true;
    // Both requests need the external word, so that external id 0 is valid and id 1 is the first
    // one past the end.
    for (PredictionSource* source : {&reading, &indexed}) source->add_external_word("zz");
    const auto want = check_target_word_id(reading, c.token.kind, c.token.id);
    // Taken after one check by check_target_word_id, so it holds the text reads that one check of
    // this token costs.
    const std::uint64_t reads = reading.stats.word_text_reads.value();
    for (PredictionSource* source : {&reading, &indexed}) {
      const auto got = check_target_token(*source, c.token.kind, c.token.id);
      ASSERT_EQ(got.has_value(), c.error == nullptr);
      ASSERT_EQ(want.has_value(), c.error == nullptr);
      if (c.error) {
        EXPECT_EQ(got.error().text, c.error);
      }
    }
    const bool readable_word = c.token.kind == HistoryTokenKind::LexiconWord && c.error == nullptr;
    // The same request has now checked the token twice, once through each function, so an equal
    // cost per check gives double the count.
    EXPECT_EQ(reading.stats.word_text_reads.value(), reads * 2) << "without the index the text is read";
    // The shortcut saves the read just for a valid vocabulary id. Any other token costs this
    // request what the full check costs, since it ran a single check.
    EXPECT_EQ(indexed.stats.word_text_reads.value(), readable_word ? 0u : reads);
  }
}

// A checked pair's rows are the very rows observed_trigram_row gives, held in the request's caches
// and found through the same lookups; only the token checks are left to the caller.
TEST(CheckedObservedRows, SameRowsAsTheCheckedLookupWithoutReadingTheTokens) {
  struct Case {
    const char* name;
    HistoryToken first;
    HistoryToken second;
  };
  // By the tables, (a, b) has a trigram row and no bigram row for b, (ab, a) has the bigram row of
  // a alone, and (c, c) has neither.
  const std::vector<Case> cases = {
      {"both rows", word(0), word(2)},
      {"bigram row, no pair row", word(1), word(0)},
      {"no first token", kNone, word(0)},
      {"no rows at all", word(3), word(3)},
      {"sentence start", kNone, kStart},
      {"a word after the sentence start", kStart, word(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto engine = engine_with_sums(model_tables());
    PredictionSource checked(engine);
    const auto refs = checked_observed_rows(checked, c.first, c.second, nullptr);
    ASSERT_TRUE(refs.has_value()) << refs.error().text;
    // The references point at the cache's row pointers, so they are set even when there is no row.
    // A missing row shows as a null pointer behind the reference, and callers must test both
    // levels apart.
    ASSERT_NE(refs->bigram, nullptr);
    ASSERT_NE(refs->trigram, nullptr);
    EXPECT_EQ(checked.stats.word_text_reads.value(), 0u) << "the caller has checked the tokens";

    // The rows are the caches' entries: a later lookup hands out the same objects.
    const auto rows = observed_trigram_row(checked, c.first, c.second, nullptr);
    ASSERT_TRUE(rows.has_value()) << rows.error().text;
    EXPECT_EQ(*refs->bigram, rows->bigram);
    EXPECT_EQ(*refs->trigram, rows->trigram);

    // And they are what a request that only ever asked observed_trigram_row finds, stats and all.
    PredictionSource plain(engine);
    const auto want = observed_trigram_row(plain, c.first, c.second, nullptr);
    ASSERT_TRUE(want.has_value()) << want.error().text;
    // The two requests own different row objects, so presence and contents are compared here
    // instead of addresses.
    EXPECT_EQ(*refs->bigram == nullptr, want->bigram == nullptr);
    EXPECT_EQ(*refs->trigram == nullptr, want->trigram == nullptr);
    const auto pairs = {std::pair{*refs->bigram, want->bigram}, std::pair{*refs->trigram, want->trigram}};
    for (const auto& [got, expected] : pairs) {
      if (!expected) continue;
      // The entries do have one address: both rows point into the bytes of the same engine, and
      // the row holds a view of them rather than a copy.
      EXPECT_EQ(got->entries.data, expected->entries.data);
      EXPECT_EQ(got->entries.count, expected->entries.count);
      EXPECT_EQ(got->full_mass, expected->full_mass);
      EXPECT_EQ(got->backoff_mass, expected->backoff_mass);
    }
    // The checked request has made two lookups by now and the plain one a single lookup. Equal
    // misses mean that the second lookup was answered from the caches the first one filled.
    EXPECT_EQ(checked.stats.row_cache_misses.value(), plain.stats.row_cache_misses.value());
    EXPECT_EQ(checked.stats.row_cache_stores.value(), plain.stats.row_cache_stores.value());
    EXPECT_EQ(checked.bigram_rows.size(), plain.bigram_rows.size());
    EXPECT_EQ(checked.trigram_rows.size(), plain.trigram_rows.size());
  }

  // Without a last token there is no context; a cancel stores nothing.
  PredictionSource state(engine_with_sums(model_tables()));
  // A missing first token is allowed, as in the cases above, but a missing last token is an error
  // because it leaves no context to look up.
  EXPECT_EQ(checked_observed_rows(state, word(0), kNone, nullptr).error().text, "invalid_target_word_id");
  CancelFlag cancel{1};
  EXPECT_TRUE(checked_observed_rows(state, word(0), word(2), &cancel).error().is_cancelled());
  EXPECT_TRUE(state.bigram_rows.empty());
  EXPECT_TRUE(state.trigram_rows.empty());
}

TEST(ObservedTrigramRow, CountLexiconsHaveNoObservedRows) {
  ImlxTables tables;
  // These tables hold rows for both lookups below, yet a lexicon of this version answers with an
  // error and not with null rows. Null would wrongly read as a context known to have no row.
  tables.version = 3;
  tables.words = {"a", "b"};
  tables.bigrams = {{0, {{1, 4}}}};
  tables.trigrams = {{0, 1, {{1, 2}}}};
  PredictionSource state(engine_with_sums(tables));
  EXPECT_EQ(observed_trigram_row(state, kNone, word(0), nullptr).error().text, "missing observed bigram row");
  // (a, b) is the stored trigram context and b has no bigram row, so the trigram error is the one
  // that comes back.
  EXPECT_EQ(observed_trigram_row(state, word(0), word(1), nullptr).error().text, "missing observed trigram row");
}

// Requests on one engine share its table of checked rows; each request still gets rows of its own.
TEST(ObservedTrigramRow, LaterRequestsReadTheEnginesCheckedRows) {
  // The trigram key of (a, b) is 0 << 32 | 2, the bigram key of b is 2: b has no bigram row, (a, b)
  // has a trigram row, so the table must tell the two kinds apart.
  struct Case {
    const char* name;
    HistoryToken first;
    HistoryToken second;
    bool bigram;
    std::uint64_t bigram_full;
    bool trigram;
  };
  const std::vector<Case> cases = {
      {"pair whose trigram key equals a bigram key", word(0), word(2), false, 0, true},
      {"bigram row alone", kNone, word(0), true, kScale, false},
      {"sentence start row keeps twice the scale", kNone, kStart, true, 2ull * kScale, false},
      {"pair without a trigram row", word(2), word(0), true, kScale, false},
  };
  const auto engine = engine_with_sums(model_tables());
  SharedObservedRows table;
  PredictionSource first(engine);
  first.shared_rows = &table;
  // Row pointers from the first request, kept to compare both addresses and contents with what the
  // later request gets.
  std::vector<ObservedContextRows> checked;
  for (const Case& c : cases) {
    const auto rows = observed_trigram_row(first, c.first, c.second, nullptr);
    ASSERT_TRUE(rows.has_value()) << c.name << ": " << rows.error().text;
    checked.push_back(*rows);
  }
  // The row of a is needed by two of the cases, but its second use is answered by the request's
  // own cache, which comes before the shared table. Nothing counts as reused yet.
  EXPECT_EQ(first.stats.shared_rows_reused.value(), 0u);

  PredictionSource later(engine);
  later.shared_rows = &table;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const auto rows = observed_trigram_row(later, c.first, c.second, nullptr);
    ASSERT_TRUE(rows.has_value()) << c.name << ": " << rows.error().text;
    ASSERT_EQ(rows->bigram != nullptr, c.bigram) << c.name;
    ASSERT_EQ(rows->trigram != nullptr, c.trigram) << c.name;
    for (const auto& [got, kept] : {std::pair{rows->bigram, checked[i].bigram}, std::pair{rows->trigram, checked[i].trigram}}) {
      if (!got) continue;
      // The request's own row: its memos start empty and go with the request.
      EXPECT_NE(got, kept) << c.name;
      EXPECT_EQ(got->entries.data, kept->entries.data) << c.name;
      EXPECT_EQ(got->entries.count, kept->entries.count) << c.name;
      EXPECT_EQ(got->full_mass, kept->full_mass) << c.name;
      EXPECT_EQ(got->backoff_mass, kept->backoff_mass) << c.name;
    }
    if (c.bigram) {
      EXPECT_EQ(rows->bigram->full_mass, c.bigram_full) << c.name;
    }
  }
  // Entries were checked when the first request built the rows, so the later one visits none. It
  // also searches no context, not even for the absent rows, because the table keeps absence as an
  // answer too.
  EXPECT_EQ(later.stats.row_entries_visited.value(), 0u);
  EXPECT_EQ(later.stats.bigram_context_searches.value(), 0u);
  EXPECT_EQ(later.stats.trigram_context_searches.value(), 0u);
  EXPECT_GT(later.stats.shared_rows_reused.value(), 0u);
}

TEST(ObservedTrigramRow, ARowThatFailsItsChecksIsNeverShared) {
  // The bigram row of a has a retained mass that differs from its entries.
  const auto engine = engine_with_sums(model_tables(), std::vector<std::uint64_t>{500000001, 500000000});
  SharedObservedRows table;
  // Two requests, so that the second would find the row if the first had shared it before its
  // checks were done. Each must fail by itself.
  for (int request = 0; request < 2; ++request) {
    PredictionSource state(engine);
    state.shared_rows = &table;
    const auto rows = observed_trigram_row(state, kNone, word(0), nullptr);
    ASSERT_FALSE(rows.has_value()) << "request " << request;
    EXPECT_EQ(rows.error().text, "retained mass differs from the full stored coefficient row");
    EXPECT_EQ(state.stats.shared_rows_reused.value(), 0u);
  }
  // An empty result means the table knows nothing about the context. That differs from a kept
  // entry whose found is false, which states that there is no row. Key 0 is the bigram key of a.
  EXPECT_FALSE(table.find(ObservedRowKind::bigram, 0).has_value());
}

TEST(SharedObservedRows, KeepsARowExactlyOrNotAtAll) {
  // A slot holds the count and the retained mass in narrow fields: a row that does not fit them
  // must be left to the requests, never kept with a cut value.
  const std::uint8_t bytes[8] = {};
  constexpr std::uint64_t kMaxEntries = SharedObservedRows::kMaxKeptEntries;
  // The retained mass is the full mass less the backoff mass, so the limit applies to that
  // difference and not to either mass alone.
  constexpr std::uint64_t kMaxRetained = SharedObservedRows::kMaxKeptRetainedMass;
  struct Case {
    const char* name;
    ObservedRowKind kind;
    std::uint64_t key;
    KeptObservedRow row;
    bool kept;
  };
  // With kMaxRetained + 3 full and 3 backoff the difference is exactly the limit and is kept; with
  // + 4 it is one over and refused. A backoff of 4 against a full mass of 3 has no valid
  // difference, so it is refused as well. Key 5 appears under both kinds and must give two
  // separate rows.
  const std::vector<Case> cases = {
      {"bigram row", ObservedRowKind::bigram, 5, {true, {bytes, 1}, kScale, 7}, true},
      {"trigram row under the same key", ObservedRowKind::trigram, 5, {true, {bytes, 3}, kScale, kScale - 9}, true},
      {"context without a row", ObservedRowKind::bigram, 6, {}, true},
      {"row without entries", ObservedRowKind::trigram, 7, {true, {bytes, 0}, kScale, kScale}, true},
      {"twice the scale", ObservedRowKind::bigram, kSentenceStartWordId, {true, {bytes, 2}, 2ull * kScale, kScale + 1}, true},
      {"largest retained mass", ObservedRowKind::bigram, 8, {true, {bytes, 1}, kMaxRetained + 3, 3}, true},
      {"retained mass one too large", ObservedRowKind::bigram, 9, {true, {bytes, 1}, kMaxRetained + 4, 3}, false},
      {"most entries", ObservedRowKind::trigram, 10, {true, {bytes, kMaxEntries}, kScale, 0}, true},
      {"one entry too many", ObservedRowKind::trigram, 11, {true, {bytes, kMaxEntries + 1}, kScale, 0}, false},
      {"backoff above the full mass", ObservedRowKind::bigram, 12, {true, {bytes, 1}, 3, 4}, false},
  };
  SharedObservedRows table;
  // All rows go in before any is looked up, so a later row that disturbed an earlier one would
  // show.
  for (const Case& c : cases) table.keep(c.kind, c.key, c.row);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = table.find(c.kind, c.key);
    // A refused row looks just like a context that was never offered, which sends the request back
    // to reading the lexicon itself.
    ASSERT_EQ(found.has_value(), c.kept);
    if (!found) continue;
    EXPECT_EQ(found->found, c.row.found);
    EXPECT_EQ(found->entries.data, c.row.entries.data);
    EXPECT_EQ(found->entries.count, c.row.entries.count);
    EXPECT_EQ(found->full_mass, c.row.full_mass);
    EXPECT_EQ(found->backoff_mass, c.row.backoff_mass);
  }
}

TEST(SharedObservedRows, StopsTakingContextsWhenFullAndStillAnswersTheKeptOnes) {
  SharedObservedRows table;
  const KeptObservedRow none{};
  for (std::uint64_t key = 0; key < SharedObservedRows::kHeldContextLimit; ++key) {
    // The keys differ only above their low 20 bits, so a table that placed contexts by low bits
    // alone would crowd them all together.
    table.keep(ObservedRowKind::trigram, key << 20, none);
  }
  // The limit counts contexts of both kinds together: trigram contexts have filled the table, and
  // a bigram context is now refused.
  table.keep(ObservedRowKind::bigram, 1, none);
  EXPECT_FALSE(table.find(ObservedRowKind::bigram, 1).has_value());
  // This key was never offered, as the kept ones are multiples of 2^20. The search for it has to
  // end with no answer even though the table is full.
  EXPECT_FALSE(table.find(ObservedRowKind::trigram, 1).has_value());
  for (std::uint64_t key : {std::uint64_t{0}, std::uint64_t{1}, SharedObservedRows::kHeldContextLimit - 1}) {
    EXPECT_TRUE(table.find(ObservedRowKind::trigram, key << 20).has_value()) << key;
  }
}

TEST(SharedObservedRows, ReadersWhileRowsAreKeptSeeARowWholeOrNotAtAll) {
  // Finds take no lock: a context kept while another thread looks must never show a row with
  // some of its fields still unwritten.
  // Room for every row's entries below, so that each span lies inside the array.
  static const std::uint8_t bytes[8 + 997] = {};
  constexpr std::uint64_t kContexts = 60000;
  // Each field depends on the key in its own way, so fields from two different rows rarely agree.
  // Key 1 gives offset 1, 2 entries, full mass 2 + 5 + 1 = 8 and backoff mass 6. The full mass is
  // never below the backoff mass, which keep requires.
  const auto row_of = [](std::uint64_t key) {
    return KeptObservedRow{true, {bytes + (key & 7), 1 + key % 997}, 2 * key + 5 + key % 13, key + 5};
  };
  SharedObservedRows table;
  std::atomic<bool> done = false;
  std::atomic<std::uint64_t> wrong = 0;
  // Starting at 1 keeps the reader that subtracts one from wrapping below zero. Its first key may
  // be 0, which is never kept and so is simply not found.
  std::atomic<std::uint64_t> writing = 1;
  std::atomic<int> ready = 0;
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&, r] {
      // The writer waits for all three readers to get here, so that the rows are not all kept
      // before the first reader runs.
      ready.fetch_add(1);
      while (!done.load()) {
        // The context being kept now, or the one just before it.
        const std::uint64_t key = writing.load() - static_cast<std::uint64_t>(r % 2);
        const auto found = table.find(ObservedRowKind::trigram, key);
        // Not finding the row yet is a valid outcome; just a found row with wrong fields counts as
        // a failure.
        if (!found) continue;
        const KeptObservedRow want = row_of(key);
        if (!found->found || found->entries.data != want.entries.data || found->entries.count != want.entries.count ||
            found->full_mass != want.full_mass || found->backoff_mass != want.backoff_mass) {
          wrong.fetch_add(1);
        }
      }
    });
  }
  while (ready.load() < 3) std::this_thread::yield();
  for (std::uint64_t key = 1; key <= kContexts; ++key) {
    // The key is announced before the row is kept, so readers look for it while its fields are
    // being written.
    writing.store(key);
    table.keep(ObservedRowKind::trigram, key, row_of(key));
  }
  done = true;
  // The threads use the table and the counters by reference, so they must end before the count is
  // read and before those locals go away.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0u);
  // Readers that never found a row would also count no wrong ones, so this confirms that the rows
  // really were kept, from the first to the last.
  for (std::uint64_t key : {std::uint64_t{1}, kContexts / 2, kContexts}) {
    EXPECT_TRUE(table.find(ObservedRowKind::trigram, key).has_value()) << key;
  }
}

// Row entries laid out as in the lexicon map.
struct EntryBytes {
  std::vector<std::uint8_t> bytes;
  explicit EntryBytes(std::vector<std::pair<std::uint32_t, std::uint32_t>> entries) {
    for (const auto& [id, value] : entries) {
      for (std::uint32_t v : {id, value}) {
        // Each number takes four bytes, lowest byte first, with the id before its value. The entry
        // {2, 20} becomes 02 00 00 00 14 00 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
      }
    }
  }
  // The slice borrows the vector's memory, so this object has to outlive it. An entry is 8 bytes,
  // hence the division for the count.
  RowSlice slice() const { return {bytes.data(), bytes.size() / 8}; }
};

TEST(BuildObservedRow, ChecksEntriesAgainstTheMasses) {
  struct Case {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
    std::uint64_t retained;
    std::uint64_t full;
    const char* status;  // nullptr: built
  };
  // Targets must rise strictly, so an equal id and a smaller id give the same error. The
  // vocabulary ends at id 3, which rules out target 4. The entries sum to 30, so 31 fails as
  // retained mass, and a full mass of 29 would leave -1. In the last case the sum of 10 differs
  // too, but the scale error is the one reported.
  const std::vector<Case> cases = {
      {{{0, 10}, {2, 20}}, 30, 30, nullptr},
      {{{0, 10}, {4, 20}}, 30, 30, "observed source row has a non-vocabulary target"},
      {{{2, 10}, {2, 20}}, 30, 30, "unordered or duplicate target in observed source row"},
      {{{2, 10}, {1, 20}}, 30, 30, "unordered or duplicate target in observed source row"},
      {{{0, 10}, {2, 20}}, 31, 40, "retained mass differs from the full stored coefficient row"},
      {{{0, 10}, {2, 20}}, 30, 29, "negative source backoff mass"},
      {{{0, 10}}, kScale + 1ull, kScale + 1ull, "stored retained coefficient mass exceeds source scale"},
  };
  PredictionSource state(engine_with_sums(model_tables()));
  for (const Case& c : cases) {
    const EntryBytes bytes(c.entries);
    const auto row = build_observed_row(state, bytes.slice(), c.retained, c.full, nullptr);
    if (c.status == nullptr) {
      ASSERT_TRUE(row.has_value()) << row.error().text;
      // The one case that builds has 30 retained out of 30, so nothing is left to back off and
      // zero is a valid result.
      EXPECT_EQ((*row)->backoff_mass, 0u);
    } else {
      ASSERT_FALSE(row.has_value());
      EXPECT_EQ(row.error().text, c.status);
    }
  }
}

TEST(SearchWordRange, LowerBoundWithinTheRange) {
  PredictionSource state(engine_with_sums(model_tables()));
  EXPECT_EQ(search_word_range(state, "ab", 0, 4, nullptr).value(), 1u);
  // "aa" is not a word. It sorts between "a" and "ab", so the answer is where it would be
  // inserted, and the caller must compare the text to know of a match.
  EXPECT_EQ(search_word_range(state, "aa", 0, 4, nullptr).value(), 1u);
  // Past the last word the result is the end of the range, 4, which is not a valid word id.
  EXPECT_EQ(search_word_range(state, "z", 0, 4, nullptr).value(), 4u);
  // The search stays inside its range: "a" is word 0, but the range starts at 2, so 2 comes back.
  EXPECT_EQ(search_word_range(state, "a", 2, 4, nullptr).value(), 2u);
  EXPECT_GT(state.stats.vocabulary_search_steps.value(), 0u);
  // Each step of the search reads one word's text, so the two counters move together.
  EXPECT_EQ(state.stats.vocabulary_search_steps.value(), state.stats.word_text_reads.value());
  CancelFlag cancel{1};
  EXPECT_TRUE(search_word_range(state, "a", 0, 4, &cancel).error().is_cancelled());
}

TEST(CheckUnigramFilter, SubtractsTheRejectedWordOrChangesNothing) {
  PredictionSource state(engine_with_sums(model_tables()));
  // At most 7 may be taken off the character 'b'. That is exactly the count of "ab", so one
  // subtraction uses the limit up.
  const std::vector<FrequencyLimit> limits = {{U'b', 7}};
  FilteredFrequencies filtered;
  std::uint64_t total = 20;
  // "ab" (count 7) after the prefix "a": 7 taken off 'b'.
  ASSERT_TRUE(check_unigram_filter(state, 1, 1, limits, filtered, total, nullptr).has_value());
  EXPECT_EQ(total, 13u);
  EXPECT_EQ(filtered, (FilteredFrequencies{{U'b', 7}}));
  EXPECT_EQ(state.stats.filter_subtractions.value(), 1u);

  // Taking it again would pass the limit: nothing changes.
  EXPECT_EQ(check_unigram_filter(state, 1, 1, limits, filtered, total, nullptr).error().text,
            "duplicate or invalid unigram filter subtraction");
  EXPECT_EQ(total, 13u);
  EXPECT_EQ(filtered, (FilteredFrequencies{{U'b', 7}}));

  // A character without a limit, a too small total, the prefix as the whole word.
  const std::vector<FrequencyLimit> none;
  FilteredFrequencies empty;
  std::uint64_t plenty = 100;
  EXPECT_EQ(check_unigram_filter(state, 1, 1, none, empty, plenty, nullptr).error().text,
            "duplicate or invalid unigram filter subtraction");
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(plenty, 100u);
  // The limit allows the 7, but the total of 6 is smaller. Subtracting would wrap the unsigned
  // total, so the call fails and leaves it at 6.
  std::uint64_t small = 6;
  EXPECT_EQ(check_unigram_filter(state, 1, 1, limits, empty, small, nullptr).error().text,
            "invalid filtered total frequency");
  EXPECT_EQ(small, 6u);
  // "a" is one character long and so is the prefix, which leaves no next character to charge the
  // count to.
  EXPECT_EQ(check_unigram_filter(state, 0, 1, limits, empty, plenty, nullptr).error().text,
            "rejected word is not a strict extension");

  // A word of count 0 ("b" after the empty prefix) only passes the total check.
  std::uint64_t zero_total = 0;
  // The count of 0 needs no limit for 'b', fits a total of 0 and adds no map entry. The map being
  // empty here also shows that the failed calls above left nothing in it.
  ASSERT_TRUE(check_unigram_filter(state, 2, 0, none, empty, zero_total, nullptr).has_value());
  EXPECT_TRUE(empty.empty());

  CancelFlag cancel{1};
  EXPECT_TRUE(check_unigram_filter(state, 1, 1, limits, empty, plenty, &cancel).error().is_cancelled());
}

TEST(CheckCatalogEvidence, PrefersTheVocabulary) {
  PredictionSource state(engine_with_sums(model_tables()));
  // "ab" becomes external word 0 although it is also vocabulary word 1, so the first lookup has to
  // choose. "zz" gets external id 1, since ids follow the order of adding.
  state.add_external_word("ab");
  state.add_external_word("zz");
  EXPECT_EQ(check_catalog_evidence(state, "ab").value(), word(1));
  EXPECT_EQ(check_catalog_evidence(state, "zz").value(), (HistoryToken{HistoryTokenKind::ExternalWord, 1}));
  EXPECT_EQ(check_catalog_evidence(state, "q").error().text, "evidence_target_missing_from_catalog");
  // The way back from a token to its text: the kind picks the list and the id is a position in it.
  EXPECT_EQ(check_target_word_id(state, HistoryTokenKind::ExternalWord, 1).value(), "zz");
  EXPECT_EQ(check_target_word_id(state, HistoryTokenKind::LexiconWord, 3).value(), "c");
}

TEST(BlockedTexts, EngineListsAndTheCaseFoldedModelLists) {
  auto engine = engine_with_sums(model_tables());
  engine->assets.block.blocked_words = {"bad"};
  engine->assets.block.blocked_associations = {"worse"};
  UserModel model;
  model.case_fold = true;
  // The model's lists are in lower case. With case_fold on, the text being looked up is folded to
  // match them; the lists stay as they are.
  model.blocked_words = {"mine"};
  model.blocked_associations = {"ours"};
  EXPECT_TRUE(is_blocked_text(nullptr, *engine, "bad"));
  EXPECT_TRUE(is_blocked_text(nullptr, *engine, "worse"));
  // Without a model the engine's lists alone decide, so a word blocked by the user's model passes.
  EXPECT_FALSE(is_blocked_text(nullptr, *engine, "mine"));
  EXPECT_TRUE(is_blocked_text(&model, *engine, "MINE"));
  EXPECT_TRUE(is_blocked_text(&model, *engine, "Ours"));
  model.case_fold = false;
  // With folding off, "MINE" is compared as typed and no longer equals the stored "mine".
  EXPECT_FALSE(is_blocked_text(&model, *engine, "MINE"));
  EXPECT_EQ(copy_text(&model, "MINE"), "MINE");
  model.case_fold = true;
  EXPECT_EQ(copy_text(&model, "MINE"), "mine");
  // The result joins the given list with the model's blocked associations. The blocked words "bad"
  // and "mine" are not part of it.
  EXPECT_EQ(blocked_phrase_set(engine->assets.block.blocked_associations, &model), (TextSet{"worse", "ours"}));
  EXPECT_EQ(blocked_phrase_set(engine->assets.block.blocked_associations, nullptr), (TextSet{"worse"}));
}

mpz_class two_to(unsigned long n) {
  mpz_class v;
  mpz_ui_pow_ui(v.get_mpz_t(), 2, n);
  return v;
}

TEST(ExactEvidence, ValuesAreTheFloatTimesTwoToThe1074) {
  ExactBitBudget budget;
  // Negative zero counts as zero and is accepted, while the smallest negative number below is
  // refused.
  EXPECT_EQ(check_negative_evidence(-0.0, budget, nullptr).value(), 0);
  // The smallest positive double is 2^-1074, so the factor 2^1074 turns it into 1, and each finite
  // double becomes a whole number with no rounding.
  EXPECT_EQ(check_negative_evidence(std::numeric_limits<double>::denorm_min(), budget, nullptr).value(), 1);
  EXPECT_EQ(check_negative_evidence(1.0, budget, nullptr).value(), two_to(1074));
  // 0.75 is 3 * 2^-2, which gives 3 * 2^1072. The smallest normal double, 2^-1022, gives 2^52 in
  // the same way.
  EXPECT_EQ(check_negative_evidence(0.75, budget, nullptr).value(), 3 * two_to(1072));
  EXPECT_EQ(check_negative_evidence(std::numeric_limits<double>::min(), budget, nullptr).value(), two_to(52));
  // 2^1074 is a one followed by 1074 zeros, 1075 bits, and is the largest value so far. The peak
  // stays there after smaller values.
  EXPECT_EQ(budget.peak_bits, 1075u);
  for (double bad : {std::nan(""), -1.0, -std::numeric_limits<double>::denorm_min(),
                     std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(check_negative_evidence(bad, budget, nullptr).error().text, "invalid_nonnegative_evidence");
    EXPECT_EQ(check_personal_count(bad).error().text, "domain_error: personal count");
  }
  EXPECT_EQ(check_personal_count(2.0).value(), two_to(1075));
  // The limit of 1000 bits is below the 1075 that 1.0 needs, so the value is refused rather than
  // rounded.
  ExactBitBudget tight{true, 1000, 0};
  EXPECT_EQ(check_negative_evidence(1.0, tight, nullptr).error().text, "budget_exceeded_exact_bits");
  CancelFlag cancel{1};
  // Even zero, which needs no work, reports the cancel.
  EXPECT_TRUE(check_negative_evidence(0.0, budget, &cancel).error().is_cancelled());
}

TEST(ExactEvidence, AddsIntoTheMapAndLeavesItAsItWasOnFailure) {
  ExactBitBudget budget{true, 2000, 0};
  ExactEvidence evidence;
  ASSERT_TRUE(add_exact_evidence(budget, nullptr, evidence, 0, 3, 1.0, 0).has_value());
  // The last argument shifts the value right: 1.0 shifted by 2 adds 2^1074 / 4 = 2^1072 to the
  // entry for the same key.
  ASSERT_TRUE(add_exact_evidence(budget, nullptr, evidence, 0, 3, 1.0, 2).has_value());
  EXPECT_EQ(evidence.at({0, 3}), two_to(1074) + two_to(1072));
  // A value that shifts down to nothing, and zero itself, add no entry.
  ASSERT_TRUE(add_exact_evidence(budget, nullptr, evidence, 1, 0, std::numeric_limits<double>::denorm_min(), 2)
                  .has_value());
  ASSERT_TRUE(add_exact_evidence(budget, nullptr, evidence, 1, 0, 0.0, 0).has_value());
  // The entry for (0, 3) is still the only one, so a zero contribution does not create a key. Code
  // that walks the map sees no zero entries from it.
  EXPECT_EQ(evidence.size(), 1u);

  // The new sum would be 2^1075 + 2^1072, which takes 1076 bits and goes over 1075. The old sum
  // must survive the failure.
  ExactBitBudget tight{true, 1075, 0};
  EXPECT_EQ(add_exact_evidence(tight, nullptr, evidence, 0, 3, 1.0, 0).error().text, "budget_exceeded_exact_bits");
  EXPECT_EQ(evidence.at({0, 3}), two_to(1074) + two_to(1072));
  ExactBitBudget fits{true, 1075, 0};
  ExactEvidence fresh;
  // 1.0 takes 1075 bits by itself and a limit of 1075 still refuses it here, so a limit has to
  // leave room beyond the value's own bits.
  EXPECT_EQ(add_exact_evidence(fits, nullptr, fresh, 0, 3, 1.0, 0).error().text, "budget_exceeded_exact_bits");
  // A failed addition to a new key must not leave an empty entry behind.
  EXPECT_TRUE(fresh.empty());
  EXPECT_EQ(add_exact_evidence(budget, nullptr, fresh, 0, 3, -2.0, 0).error().text, "invalid_nonnegative_evidence");
}

TEST(DistributionScore, ModesAndInterpolation) {
  struct Case {
    const char* name;
    NgramDistribution distribution;
    std::uint32_t word;
    double expected;
  };
  // Word 5 appears twice, last with a count of 0. The plain mode skips that zero and uses the 4
  // before it; the discounted mode takes the last pair as it is.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> unsorted = {{5, 4}, {2, 6}, {5, 0}};
  // Plain gives 4 * 2 / 10 = 0.8, and discounted gives (6 - 1) / 10 = 0.5 for word 2. Sorted gives
  // 3 / 4 = 0.75 from its integer total. Interpolated adds the lower score scaled by its weight,
  // 0.5 * 0.25 + 0.75 = 0.875, and keeps just the 0.125 when the word is absent.
  const std::vector<Case> cases = {
      {"plain takes the last non-zero count", {0, 0.0, NgramCountMode::Plain, unsorted, 10.0, 2.0, 0.0, 0}, 5, 0.8},
      {"plain falls back to the lower score", {0, 0.0, NgramCountMode::Plain, unsorted, 10.0, 2.0, 0.0, 0}, 9, 0.25},
      {"discounted takes the last pair, zero", {0, 0.0, NgramCountMode::Discounted, unsorted, 10.0, 1.0, 1.0, 0}, 5,
       0.0},
      {"discounted subtracts the discount", {0, 0.0, NgramCountMode::Discounted, unsorted, 10.0, 1.0, 1.0, 0}, 2, 0.5},
      {"sorted divides by the total", {0, 0.0, NgramCountMode::Sorted, {{1, 3}, {4, 1}}, 0.0, 1.0, 0.0, 4}, 1, 0.75},
      {"interpolated adds to the scaled lower score", {1, 0.5, NgramCountMode::Sorted, {{1, 3}}, 0.0, 1.0, 0.0, 4}, 1,
       0.875},
      {"interpolated without the word scales only", {1, 0.5, NgramCountMode::Sorted, {{1, 3}}, 0.0, 1.0, 0.0, 4}, 2,
       0.125},
  };
  for (const Case& c : cases) {
    // The 0.25 is the score from the lower order. Word 9 in the plain mode gets it back unchanged,
    // as it has no count there.
    const auto score = distribution_score(c.distribution, c.word, 0.25, nullptr);
    EXPECT_DOUBLE_EQ(score.score, c.expected) << c.name;
    EXPECT_FALSE(score.cancelled) << c.name;
  }
  CancelFlag cancel{1};
  // One unsorted and one sorted distribution, since both ways of finding a word must notice the
  // cancel.
  EXPECT_TRUE(distribution_score(cases[0].distribution, 5, 0.25, &cancel).cancelled);
  EXPECT_TRUE(distribution_score(cases[4].distribution, 1, 0.25, &cancel).cancelled);
}

}  // namespace
}  // namespace tavn
