// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/open_tail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include "engine_fixture/lattice_fixture.h"


namespace tavn {
namespace {

class OpenTailTest : public testdata::LatticeFixture {
 protected:
  // The search is given the whole key list as its range, so tests depend on the typed text alone
  // to narrow it.
  Result<std::vector<TailCompletion>> completions(std::string_view typed, std::optional<std::size_t> limit,
                                                  double penalty = -2.0, const CancelFlag* cancel = nullptr) {
    LatticeSources sources(handle_);
    return open_tail_completions(sources, typed, 0, engine_->translit_keys.size(), penalty, limit, cancel);
  }

  static std::vector<std::string> spellings(const std::vector<TailCompletion>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(std::string(c.spelling));
    return out;
  }

  Result<void> emit(std::string_view typed, std::uint16_t start, RowArcMap& map, const CancelFlag* cancel = nullptr) {
    LatticeSources sources(handle_);
    OpenTailArcs tail;
    tail.typed = typed;
    tail.start = start;
    // The span end and the first syllable end are fixed at 5 and 2 whatever is typed. Tests look
    // for exactly these two numbers in the ends of an arc.
    tail.end = 5;
    tail.letter_penalty = -2.0;
    tail.hi = engine_->translit_keys.size();
    // The tail is given the ends through this local array, so the array has to live until the call
    // below returns.
    const std::uint16_t ends[] = {2};
    tail.ends = ends;
    tail.flags.cls = kClassInexact;
    return emit_open_tail_arcs(sources, tail, map, texts_, cancel);
  }

  // A member rather than a local of emit, because the arcs in the map point at these characters
  // after emit has returned.
  StableRuns<char> texts_;  // the emitted arcs' spellings
};

TEST_F(OpenTailTest, CompletesTheLastSyllableOnlyAndScoresByAddedLetters) {
  std::vector<testdata::LatticeWord> words = {
      {"ha", 1, {"ni'ha"}}, {"hao", 1, {"ni'hao"}}, {"hang", 1, {"ni'hang"}},
      {"haoma", 1, {"ni'hao'ma"}}, {"ni", 1, {"ni"}}, {"hai", 1, {"ni'hai"}}};
  // A long group of spellings with a further syllable lies between ni'ha and ni'hai.
  for (int i = 0; i < 40; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "g%02d", i);
    // The apostrophe sorts before the letters, so these 40 keys come right after ni'ha. The walk
    // has to get past all of them to reach ni'hai.
    words.push_back({text, 1, {std::string("ni'ha'") + (i % 2 ? "x" : "y") + std::to_string(i)}});
  }
  build(words);
  RowArcMap map;
  ASSERT_TRUE(emit("ni'ha", 0, map));
  ASSERT_EQ(map.spans().size(), 1u);
  const RowArcMap::Span& span = map.spans().front();
  EXPECT_EQ(span.start, 0);
  EXPECT_EQ(span.end, 5);
  std::map<std::string, std::pair<std::string, double>> arcs;  // word text -> (spelling, score)
  for (const auto& [key, arc] : span.arcs) {
    // The low eight bits of a map key hold the class of the path; word_of gets the word from the
    // same key.
    EXPECT_EQ(key & 0xFF, kClassInexact);
    EXPECT_EQ(arc.ends[0], 2);
    // The end of the tail itself is added after the ends that were handed in.
    EXPECT_EQ(arc.ends[1], 5);
    EXPECT_EQ(arc.exact, 0);
    arcs[std::string(*word_text(engine_->lexicon, RowArcMap::word_of(key)))] = {std::string(arc.text), arc.score};
  }
  using Arc = std::pair<std::string, double>;
  // Against ni'ha the spellings add 0, 1, 2 and 1 letters. No letter or one letter costs -2.0 and
  // two cost -4.0. The words ni and haoma are absent, one shorter than the typed text and one with
  // a further syllable.
  EXPECT_EQ(arcs, (std::map<std::string, Arc>{{"ha", {"ni'ha", -2.0}},
                                              {"hai", {"ni'hai", -2.0}},
                                              {"hang", {"ni'hang", -4.0}},
                                              {"hao", {"ni'hao", -2.0}}}));
}

TEST_F(OpenTailTest, LexiconCompletionsRankByPenaltyPriorAndCount) {
  // The sums come to about 2.61 for b, 1.95 for d, 1.61 for c and 1.11 for a. A high count thus
  // outweighs the letter penalty of b, and a prior of -0.5 puts a behind c, which has the same
  // count.
  build({{"a", 5, {"ni'hao"}}, {"b", 100, {"ni'hang"}}, {"c", 5, {"ni'ha"}}, {"d", 7, {"ni'hai", "ni'hei"}}});
  set_prior("a", "ni'hao", -0.5);
  auto list = completions("ni'ha", std::nullopt);
  ASSERT_TRUE(list);
  // b: -2 + ln 100; d: 0 + ln 7 (its first spelling wins the tie); c: 0 + ln 5; a: 0 + (-0.5 + ln 5).
  EXPECT_EQ(spellings(*list), (std::vector<std::string>{"ni'hang", "ni'hai", "ni'ha", "ni'hao"}));
  EXPECT_EQ(list->front().word, id("b"));
}

TEST_F(OpenTailTest, OneSpellingPerWordTheFirstOnEquality) {
  // ni'hang adds a letter more than ni'hao and stands 2.0 behind it. A prior of 2.0 brings the two
  // level, and 1.5 leaves ni'hang 0.5 short. On equality it wins because it sorts first and is met
  // first.
  build({{"w", 1, {"ni'hang", "ni'hao"}}});
  auto only = [&] {
    auto list = completions("ni'ha", std::nullopt);
    EXPECT_TRUE(list);
    EXPECT_EQ(list->size(), 1u);
    return list->empty() ? std::string() : std::string(list->front().spelling);
  };
  EXPECT_EQ(only(), "ni'hao");  // one letter fewer
  set_prior("w", "ni'hang", 2.0);
  EXPECT_EQ(only(), "ni'hang");  // equal: the first met stays
  set_prior("w", "ni'hang", 1.5);
  EXPECT_EQ(only(), "ni'hao");
}

TEST_F(OpenTailTest, ReadingCompletionsShareTheLimitWithLexiconCompletions) {
  std::vector<testdata::LatticeWord> lexicon;
  for (int i = 0; i < 10; ++i) lexicon.push_back({"x" + std::to_string(i), 1, {"ni'hao"}});
  std::vector<testdata::LearnedReading> readings;
  for (int i = 0; i < 20; ++i) {
    // Weights 0, 7, 14, 1, ...: the heaviest are rows 17, 14, 11, 8, 5, 2, 19, 16.
    readings.push_back({"r" + std::to_string(i), {{i % 2 ? "ni'hao" : "ni'hang", double(i * 7 % 20)}}});
  }
  readings.push_back({"far", {{"ni'hao'ma", 50.0}}});  // a further syllable: never a completion

  build(lexicon);
  learn_readings(readings);
  auto limited = completions("ni'ha", 16);
  ASSERT_TRUE(limited);
  ASSERT_EQ(limited->size(), 16u);
  std::vector<std::uint32_t> heaviest;
  // The limit of 16 is shared half and half here: 8 of the 20 readings come first, then 8 of the
  // 10 lexicon words.
  for (std::size_t i = 0; i < 8; ++i) heaviest.push_back((*limited)[i].word);
  std::vector<std::uint32_t> expected;
  // 7 and 20 have no common factor, so the 20 weights all differ and the order needs no tie rule:
  // row 17 has 119 % 20 = 19, row 14 has 18, row 11 has 17. Row 14 stays ahead of row 11 although
  // its spelling ni'hang adds a letter more.
  for (std::size_t row : {17, 14, 11, 8, 5, 2, 19, 16}) expected.push_back(reading_word_id(row));
  EXPECT_EQ(heaviest, expected);
  for (std::size_t i = 8; i < 16; ++i) EXPECT_EQ((*limited)[i].word & kReadingWordBit, 0u) << i;

  // A limit too small to share goes to the readings, not to the lexicon.
  auto one = completions("ni'ha", 1);
  ASSERT_TRUE(one);
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ(one->front().word, reading_word_id(17));

  // Unlimited: every reading completion in walk order (by spelling, then row), then the lexicon.
  auto all = completions("ni'ha", std::nullopt);
  ASSERT_TRUE(all);
  // 20 readings and 10 lexicon words; the reading with a further syllable is not among them.
  EXPECT_EQ(all->size(), 30u);
  EXPECT_EQ(all->front().word, reading_word_id(0));
  EXPECT_EQ(all->front().spelling, "ni'hang");
}

TEST_F(OpenTailTest, WithoutLexiconCompletionsReadingsKeepWalkOrder) {
  build({{"other", 1, {"ma"}}});
  std::vector<testdata::LearnedReading> readings;
  // Weights rise with the row, so a ranking by weight would begin with row 19. The first 16 rows
  // are expected instead, and the four heaviest fall outside the limit.
  for (int i = 0; i < 20; ++i) readings.push_back({"r" + std::to_string(i), {{"ni'hao", double(i)}}});
  learn_readings(readings);
  auto list = completions("ni'ha", 16);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 16u);
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ((*list)[i].word, reading_word_id(i));
}

TEST_F(OpenTailTest, StoredArcChangesOnlyForABetterReading) {
  build({{"w", 1, {"ni'hao"}}});
  const std::uint32_t w = id("w");
  set_prior("w", "ni'hao", -1.0);
  set_prior("w", "ni'hang", -0.5);
  LatticeSources sources(handle_);
  const auto prior = [&](std::string_view text) { return sources.prior(w, text); };
  ArcDraft stored;
  // An arc without text has nothing to defend, so even a score of -100.0 replaces it.
  EXPECT_EQ(compare_arc_reading(stored, "ni'hao", prior("ni'hao"), -100.0), ArcMerge::replace);  // empty arc
  stored.text = "ni'hao";
  stored.prior = prior("ni'hao");
  // The stored arc now stands at -2.0 + -1.0 = -3.0. Every comparison below weighs this sum of
  // score and prior against that of the new reading.
  stored.score = -2.0;
  struct Case {
    std::string text;
    double score;
    ArcMerge merge;
  };
  for (const Case& c : std::vector<Case>{{"ni'hao", -1.5, ArcMerge::replace},
                                         {"ni'hao", -2.0, ArcMerge::tie},
                                         {"ni'hao", -2.5, ArcMerge::keep},
                                         {"ni'hang", -2.5, ArcMerge::tie},      // -3.0 against -3.0
                                         {"ni'hang", -2.4, ArcMerge::replace},  // -2.9 against -3.0
                                         {"ni'hang", -2.6, ArcMerge::keep}}) {
    EXPECT_EQ(compare_arc_reading(stored, c.text, prior(c.text), c.score), c.merge) << c.text << " " << c.score;
  }
  // The row search breaks ties in favour of a path through a cross head.
  EXPECT_TRUE(search_reading_replaces(stored, "ni'hao", prior("ni'hao"), -2.0, 1));
  // A cross only decides ties: without it an equal reading stays out, a worse one is not helped by
  // it, and a better one needs no cross.
  EXPECT_FALSE(search_reading_replaces(stored, "ni'hao", prior("ni'hao"), -2.0, 0));
  EXPECT_FALSE(search_reading_replaces(stored, "ni'hao", prior("ni'hao"), -2.5, 1));
  EXPECT_TRUE(search_reading_replaces(stored, "ni'hao", prior("ni'hao"), -1.5, 0));
  // The stored arc now comes through a cross itself, so a tie at -3.0 with another cross path
  // leaves it in place.
  stored.flags.kind2 = 1;
  EXPECT_FALSE(search_reading_replaces(stored, "ni'hang", prior("ni'hang"), -2.5, 1));
  // A re-emitted tail of the same spelling with an equal score leaves the arc alone.
  RowArcMap map;
  ASSERT_TRUE(emit("ni'ha", 3, map));
  // Copied before the second emit so that the address of the spelling can be compared. Equal text
  // at another address would mean the arc had been written again.
  const ArcDraft first = map.spans().front().arcs.begin()->second;
  ASSERT_TRUE(emit("ni'ha", 3, map));
  EXPECT_EQ(map.spans().front().arcs.begin()->second.text.data(), first.text.data());
}

TEST_F(OpenTailTest, PriorWeightsAreZeroWithoutAnEntry) {
  build({{"w", 1, {"ni"}}});
  set_prior("w", "ni", -0.25);
  EXPECT_EQ(lookup_prior_weight(engine_->chinese.get(), id("w"), "ni"), -0.25);
  // The stored spelling ni is a prefix of nin, but the whole spelling must match.
  EXPECT_EQ(lookup_prior_weight(engine_->chinese.get(), id("w"), "nin"), 0.0);
  EXPECT_EQ(lookup_prior_weight(engine_->chinese.get(), id("w") + 1, "ni"), 0.0);
  // A null pointer is an accepted argument and reads as having no entry.
  EXPECT_EQ(lookup_prior_weight(nullptr, id("w"), "ni"), 0.0);
}

TEST_F(OpenTailTest, CancelledBeforeTheWalkWritesNothing) {
  build({{"w", 1, {"ni'hao"}}});
  // The flag is set before the walk begins, so both calls must report the cancellation, and the
  // map must hold no arc that a caller could take for a result.
  CancelFlag cancel{1};
  RowArcMap map;
  auto done = emit("ni'ha", 0, map, &cancel);
  EXPECT_TRUE(lattice_cancelled(done));
  EXPECT_TRUE(map.empty());
  EXPECT_TRUE(lattice_cancelled(completions("ni'ha", std::nullopt, -2.0, &cancel)));
}

}  // namespace
}  // namespace tavn
