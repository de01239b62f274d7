// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/next_char_step.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/static_index.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

// Words a, ab, b, c with counts 5, 6, 7, 2: V = 20, no observed rows.
struct Fixture {
  std::shared_ptr<Engine> engine = [] {
    testdata::ImlxTables tables = testdata::minimal_v5_tables({"a", "ab", "b", "c"});
    tables.counts = {5, 6, 7, 2};
    return testdata::with_ngram_sums(testdata::engine_from_tables(tables));
  }();
  PredictionSource source{engine_view(engine), *build_static_index(*engine, nullptr)};

  Fixture() {
    source.evidence_table.push_back(
        std::make_shared<const EvidenceRecord>(EvidenceRecord{mpz_class(1), mpz_class(1), {}}));
  }
};

ExactFraction fraction(unsigned long n, unsigned long d) {
  mpq_class q(n, d);
  q.canonicalize();
  return {q.get_num(), q.get_den()};
}

constexpr LatticeState kOpen{{}, {HistoryTokenKind::OtherToken, 0}};

TEST(SegmentToken, AVocabularyWordFirstThenAnExternalWord) {
  Fixture f;
  f.source.add_external_word("ab");
  f.source.add_external_word("abx");
  struct Case {
    const char* segment;
    std::optional<HistoryToken> token;
  };
  const std::vector<Case> cases = {
      {"ab", HistoryToken{HistoryTokenKind::LexiconWord, 1}},  // also external: the lexicon wins
      {"c", HistoryToken{HistoryTokenKind::LexiconWord, 3}},
      {"abx", HistoryToken{HistoryTokenKind::ExternalWord, 1}},  // only extends a vocabulary word
      {"abd", std::nullopt},
      {"zz", std::nullopt},  // past the last word
  };
  for (const Case& c : cases) {
    const auto token = segment_token(f.source, c.segment, nullptr);
    ASSERT_TRUE(token.has_value()) << c.segment;
    EXPECT_EQ(*token, c.token) << c.segment;
  }
  EXPECT_EQ(f.source.stats.segment_lookups.value(), cases.size());
  CancelFlag cancel{1};
  EXPECT_TRUE(segment_token(f.source, "a", &cancel).error().is_cancelled());
}

// Words a abc abd b bcd cx: c alone begins a word without being one, d begins none.
auto six_word_engine() {
  testdata::ImlxTables tables = testdata::minimal_v5_tables({"a", "abc", "abd", "b", "bcd", "cx"});
  tables.counts = {1, 2, 3, 4, 5, 6};
  return testdata::with_ngram_sums(testdata::engine_from_tables(tables));
}

TEST(MatchSegment, TellsWhetherTheSegmentBeginsAVocabularyWord) {
  const auto engine = six_word_engine();
  PredictionSource source{engine_view(engine), *build_static_index(*engine, nullptr)};
  source.add_external_word("abe");
  struct Case {
    const char* segment;
    bool vocabulary_possible;
    std::optional<HistoryToken> token;
    bool word_prefix;
  };
  const HistoryToken abe{HistoryTokenKind::ExternalWord, 0};
  const std::vector<Case> cases = {
      {"a", true, HistoryToken{HistoryTokenKind::LexiconWord, 0}, true},
      {"b", true, HistoryToken{HistoryTokenKind::LexiconWord, 3}, true},
      {"c", true, std::nullopt, true},   // the first word of its run is cx
      {"d", true, std::nullopt, false},  // after the last run
      {"ab", true, std::nullopt, true},
      {"abd", true, HistoryToken{HistoryTokenKind::LexiconWord, 2}, true},
      {"abcd", true, std::nullopt, false},
      {"bc", true, std::nullopt, true},
      {"abe", true, abe, false},  // an external word begins no vocabulary word
      {"bd", true, std::nullopt, false},
      // Not asked of the vocabulary: only the external words answer.
      {"abd", false, std::nullopt, false},
      {"b", false, std::nullopt, false},
      {"abe", false, abe, false},
  };
  std::uint64_t asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.segment) + (c.vocabulary_possible ? "" : " without the vocabulary"));
    const auto match = match_segment(source, c.segment, c.vocabulary_possible, nullptr);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->token, c.token);
    EXPECT_EQ(match->word_prefix, c.word_prefix);
    if (c.vocabulary_possible) ++asked;
    EXPECT_EQ(source.stats.vocabulary_segment_lookups.value(), asked);
  }
}

// A segment one character longer than one that begins a word is matched from what was known of
// the shorter one's extensions: its group, that it has none, or nothing, each giving match_segment's
// answer. Words a abc abd b bcd cx.
TEST(MatchExtension, GivesTheSegmentsMatchFromItsShorterSegmentsExtensions) {
  const auto engine = six_word_engine();
  PredictionSource source{engine_view(engine), *build_static_index(*engine, nullptr)};
  source.add_external_word("abe");
  source.add_external_word("cxy");
  for (const char* prefix : {"ab", "bc", "abd", "cx"}) {
    ASSERT_TRUE(lookup_prefix_range(source, prefix, std::nullopt, nullptr).has_value()) << prefix;
  }
  ASSERT_NE(segment_extensions(source, "ab").group, nullptr);
  ASSERT_TRUE(segment_extensions(source, "cx").barren);
  ASSERT_FALSE(segment_extensions(source, "bcd").barren);
  ASSERT_EQ(segment_extensions(source, "bcd").group, nullptr);  // nothing known of it
  struct Case {
    const char* segment;
    std::size_t shorter_bytes;
    std::optional<HistoryToken> token;
    bool word_prefix;
  };
  const auto lexicon = [](std::uint32_t id) { return HistoryToken{HistoryTokenKind::LexiconWord, id}; };
  const HistoryToken abe{HistoryTokenKind::ExternalWord, 0};
  const HistoryToken cxy{HistoryTokenKind::ExternalWord, 1};
  const std::vector<Case> cases = {
      {"abc", 2, lexicon(1), true},      // the group holds c
      {"abd", 2, lexicon(2), true},      // d too, further on
      {"abe", 2, abe, false},            // not e: only the external word
      {"abcd", 3, std::nullopt, false},  // abc: nothing known, the whole table searched
      {"bcd", 2, lexicon(4), true},
      {"bcx", 2, std::nullopt, false},
      {"cxy", 2, cxy, false},  // cx is barren
      {"a", 0, lexicon(0), true},  // after the empty segment: the index's first characters
      {"d", 0, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const std::string segment = c.segment;
    SCOPED_TRACE(segment);
    const std::string_view shorter = std::string_view(segment).substr(0, c.shorter_bytes);
    const KnownExtensions known = segment_extensions(source, shorter);
    const auto match = match_extension(source, segment, c.shorter_bytes, known, nullptr);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->token, c.token);
    EXPECT_EQ(match->word_prefix, c.word_prefix);
    const auto plain = match_segment(source, segment, true, nullptr);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(match->token, plain->token);
    EXPECT_EQ(match->word_prefix, plain->word_prefix);
  }
  CancelFlag cancel{1};
  EXPECT_TRUE(match_extension(source, "abd", 2, segment_extensions(source, "ab"), &cancel).error().is_cancelled());
}

TEST(NextNonzeroInterval, SkipsEmptyEntriesAndRefusesInvertedOnes) {
  const NextCharacterMap map = {{'a', ScaledInterval::zero()}, {'b', {ScaledNumber::zero(), {1.0, -3}}}};
  const auto found = next_nonzero_interval(map.begin(), map.end());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ((*found)->first, U'b');

  const NextCharacterMap empty_only = {{'a', ScaledInterval::zero()}};
  EXPECT_EQ(*next_nonzero_interval(empty_only.begin(), empty_only.end()), empty_only.end());

  const NextCharacterMap inverted = {{'a', {{1.5, 0}, {1.0, 0}}}};
  EXPECT_EQ(next_nonzero_interval(inverted.begin(), inverted.end()).error().text,
            "scaled interval endpoints are inverted");
}

TEST(ExactNextCharStep, SumsTheFinalPositionAndTheOpenOnesOverTheBaseCounts) {
  struct Case {
    const char* name;
    std::string run;
    std::vector<std::size_t> positions;
    std::vector<ForwardMap> maps;
    std::size_t barrier;
    std::uint32_t requested;
    ExactFraction mass, root;
    bool open_remain;
  };
  // Final position only: every word's count over V. An open position alone: the words that
  // extend "a". Both: the final state's half of the whole vocabulary plus the open extension.
  const std::vector<Case> cases = {
      {"no open positions", "", {0}, {{{kOpen, fraction(1, 1)}}}, 0, 'a', fraction(11, 20), fraction(1, 1), false},
      {"no open positions, nothing offered", "", {0}, {{{kOpen, fraction(1, 1)}}}, 0, 'z', fraction(0, 1),
       fraction(1, 1), false},
      {"an empty last map", "a", {0, 1}, {{{kOpen, fraction(1, 1)}}, {}}, 0, 'b', fraction(6, 20), fraction(6, 20),
       false},
      {"an empty last map, another character", "a", {0, 1}, {{{kOpen, fraction(1, 1)}}, {}}, 0, 'c', fraction(0, 1),
       fraction(6, 20), false},
      {"both", "a", {0, 1}, {{{kOpen, fraction(1, 1)}}, {{kOpen, fraction(1, 2)}}}, 0, 'b', fraction(19, 40),
       fraction(16, 20), true},
      {"both, the open position barred", "a", {0, 1}, {{{kOpen, fraction(1, 1)}}, {{kOpen, fraction(1, 2)}}}, 1, 'b',
       fraction(7, 40), fraction(1, 2), false},
  };
  for (const Case& c : cases) {
    Fixture f;
    ExactBitBudget budget;
    const std::vector<std::uint64_t> evidence(c.positions.size(), 0);
    const auto step =
        exact_next_char_step(f.source, c.run, c.positions, evidence, c.maps, c.barrier, c.requested, budget, nullptr);
    ASSERT_TRUE(step.has_value()) << c.name << ": " << step.error().text;
    EXPECT_EQ(step->mass, c.mass) << c.name;
    EXPECT_EQ(step->root, c.root) << c.name;
    EXPECT_EQ(step->barrier, c.barrier) << c.name;
    EXPECT_EQ(step->open_positions_remain, c.open_remain) << c.name;
  }

  Fixture f;
  ExactBitBudget budget;
  CancelFlag cancel{1};
  const std::vector<ForwardMap> maps = {{{kOpen, fraction(1, 1)}}};
  EXPECT_TRUE(exact_next_char_step(f.source, "", {0}, {0}, maps, 0, 'a', budget, &cancel).error().is_cancelled());
  EXPECT_EQ(exact_next_char_step(f.source, "", {0}, {1}, maps, 0, 'a', budget, nullptr).error().text,
            "invalid_evidence_id");
}

}  // namespace
}  // namespace tavn
