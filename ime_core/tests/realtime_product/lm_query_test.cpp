// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/lm_query.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/lattice_fixture.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/zh_realtime/first_word_scores.h"
#include "ime_core/zh_realtime/forward_search.h"
#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {
namespace {

// Checks the query that lists the likely spellings of the open run of keys with their
// probabilities. State comes from one of two ways: built() takes real keys through the realtime
// query, while hand_state() sets up a small graph whose results can be worked out by hand.
// preset_forward() has to run before lm_query() where a test wants fixed scores, because otherwise
// the query runs the forward search itself and stores its result in the state. The expected values
// then follow from log scores, and expect_entries() turns them into probabilities. The last tests
// cover the text record of a state's arcs and the copying of a shared string.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Scores are logarithms, so a constant added to all of them changes nothing in the check. The
// offsets count bytes of the raw keys, apostrophes included, and end is exclusive.
struct Expected {
  std::string text;
  double score;          // before normalisation
  std::uint64_t start;   // byte offsets
  std::uint64_t end;
};

// The entries the query must give for these scores: best first as listed, probabilities relative
// to the best score.
void expect_entries(const std::vector<LmQueryEntry>& got, const std::vector<Expected>& want, std::size_t keep) {
  // Taking the best score off before exp keeps the largest term at exactly 1, so very low scores
  // cannot make the whole sum vanish: -2 and -31 become 1 and exp(-29).
  double best = -kInf;
  for (const Expected& e : want) best = std::max(best, e.score);
  // The sum runs over all wanted entries, also those that keep cuts off, since the query fixes the
  // probabilities before it applies the limit.
  double sum = 0.0;
  for (const Expected& e : want) sum += std::exp(e.score - best);
  // The sizes must agree before the loop indexes want by the position in got. A failed ASSERT
  // leaves this helper only, and the calling test goes on.
  ASSERT_EQ(got.size(), std::min(keep, want.size())) << [&] {
    std::string texts;
    for (const LmQueryEntry& e : got) texts += e.text + " ";
    return texts;
  }();
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text) << i;
    EXPECT_DOUBLE_EQ(got[i].probability, std::exp(want[i].score - best) / sum) << want[i].text;
    EXPECT_EQ(got[i].start, want[i].start) << want[i].text;
    EXPECT_EQ(got[i].end, want[i].end) << want[i].text;
  }
}

// The returned span points into the static storage, so a state can keep it after the argument list
// is gone. With a local storage the spans in span_segments would dangle.
SpellingPieces pieces(std::vector<InputSegment> list) {
  static RowStorage storage;  // holds the pieces of every test for the program's life
  const std::span<const InputSegment*> out = storage.place_pieces(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    out[i] = storage.hold(std::make_shared<const InputSegment>(std::move(list[i])));
  }
  return out;
}

// Start and end are key positions, not raw byte offsets: in "ni'hao" the piece "ni" is 0 to 2
// although its entry ends at byte 3. The empty first field says that the piece is not a crossed
// one.
InputSegment open_piece(std::string text, std::uint64_t start, std::uint64_t end) {
  return InputSegment{std::nullopt, std::move(text), start, end, ChineseInputLayout::letters, SegmentKind::syllable};
}

class LmQueryTest : public testdata::LatticeFixture {
 protected:
  // The numbers set how frequent a word is and thereby the order the tests expect: 一 with 20
  // stands above 西 with 5 where both pay the same length cost. A word used through id(), arc() or
  // log_prior() has to be in this table.
  void SetUp() override {
    build({{"你好", 30, {"ni'hao"}},
           {"拟好", 3, {"ni'hao"}},
           {"你", 4, {"ni"}},
           {"好", 5, {"hao"}},
           {"西", 5, {"xi"}},
           {"一", 20, {"yi"}},
           {"字", 1, {"zi"}},
           {"在", 10, {"zai"}},
           {"中", 8, {"zhong"}}});
  }

  struct Built {
    KeyParse parse;
    RealtimeState state;
  };

  // The parse and realtime state of the keys as the realtime query builds them.
  Built built(std::string_view keys, ChineseInputLayout layout, std::vector<std::string> context = {}) {
    RealtimeQuery query;
    query.keys = keys;
    query.layout = layout;
    query.desired_count = 5;
    query.lm_limit = 10;
    query.context = std::move(context);
    auto start = start_realtime_query(handle_, query);
    EXPECT_TRUE(start) << start.error();
    // std::get throws if the start gave another alternative, so the keys passed here must lead to
    // a frame.
    auto& frame = std::get<RealtimeFrame>(*start);
    // This has to be a copy taken now, because the frame is moved into the state on the next line
    // and the query needs the parse beside the state.
    KeyParse parse = frame.primary;
    auto state = realtime_state_of_frame(handle_, query, std::move(frame), nullptr);
    EXPECT_TRUE(state) << state.error();
    return {std::move(parse), std::move(*state)};
  }

  // A state over a graph made by hand, on this engine.
  RealtimeState hand_state(std::vector<WordGraphArc> arcs, std::vector<SpellingPieces> segments,
                           std::uint64_t positions) {
    RealtimeState state;
    state.engine = handle_;
    auto evidence = personal_evidence_query(handle_, {}, nullptr);
    EXPECT_TRUE(evidence) << evidence.error();
    state.transitions = transition_state_for(std::move(*evidence));
    auto graph = std::make_shared<WordGraph>();
    // An arc, its entry in segments and its score in arc_best belong together by index, so the
    // ordinals simply follow the list. Reordering one list means reordering the others.
    for (std::size_t i = 0; i < arcs.size(); ++i) arcs[i].ordinal = i;
    graph->arcs = std::move(arcs);
    graph->position_count = positions;
    state.span_segments = std::move(segments);
    state.graph = std::move(graph);
    return state;
  }

  // The word sets the scores of the arc, but the spelling it proposes comes from the pieces stored
  // at the same index, so a test may pair a word with a spelling that is not its own.
  WordGraphArc arc(std::string_view word, std::uint64_t start, std::uint64_t end, std::uint8_t flags = 0) const {
    WordGraphArc a;
    a.word = id(word);
    a.start = start;
    a.end = end;
    a.flags = flags;
    return a;
  }

  // Sets the forward result by hand, so the search does not run: arc bests by arc index.
  static void preset_forward(RealtimeState& state, std::vector<std::optional<double>> arc_best,
                             std::vector<std::optional<PositionBest>> position_best = {}) {
    auto result = std::make_shared<ForwardResult>();
    // Missing entries are filled up with nullopt, so an empty list means that no arc has a score.
    // The state must already have its graph, and a test that replaces the graph must preset again,
    // as the sizes come from it.
    arc_best.resize(state.graph->arcs.size());
    // A graph of n positions has n + 1 borders, counting the one after the last key.
    position_best.resize(state.graph->position_count + 1);
    result->arc_best = std::move(arc_best);
    result->position_best = std::move(position_best);
    state.forward_result = std::move(result);
  }

  // The score of a word with neither a previous word nor personal counts. Both lookups are
  // dereferenced unchecked, so the word must be in the lexicon with a count above zero.
  double log_prior(std::string_view word) const {
    return *composing_log_probability(static_cast<double>(*word_value_at(engine_->lexicon, id(word))) /
                                      static_cast<double>(engine_->lexicon.total_count));
  }

  // Without apostrophes a key's byte offset equals its index; a test that wants one overwrites
  // key_offsets, input_len and boundaries. An empty exact list makes all keys open, otherwise it
  // needs one entry per key.
  static KeyParse letters_parse(std::string keys, std::vector<std::uint8_t> exact = {}) {
    KeyParse parse;
    parse.keys = std::move(keys);
    for (std::size_t i = 0; i < parse.keys.size(); ++i) parse.key_offsets.push_back(i);
    parse.exact = exact.empty() ? std::vector<std::uint8_t>(parse.keys.size(), 0) : std::move(exact);
    parse.input_len = parse.keys.size();
    return parse;
  }
};

// Three ways to get an empty list without an error. In the first two the forward result stays
// null, which tells an early answer from a search that found nothing.
TEST_F(LmQueryTest, NothingToAnswer) {
  // A limit of 0 answers at once, without the forward search.
  Built b = built("nihao", ChineseInputLayout::letters);
  auto none = lm_query(b.state, b.parse, "nihao", 0, nullptr);
  ASSERT_TRUE(none) << none.error();
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(b.state.forward_result, nullptr);

  // Letters typed under the digit layout are all exact: no open run.
  Built exact = built("nihao", ChineseInputLayout::digits);
  ASSERT_EQ(exact.parse.exact, (std::vector<std::uint8_t>(5, 1)));
  auto all_exact = lm_query(exact.state, exact.parse, "nihao", 5, nullptr);
  ASSERT_TRUE(all_exact) << all_exact.error();
  EXPECT_TRUE(all_exact->empty());
  EXPECT_EQ(exact.state.forward_result, nullptr);

  // No arc crosses the run and no completion: an empty list, no error.
  RealtimeState state = hand_state({}, {}, 5);
  preset_forward(state, {});
  auto empty = lm_query(state, letters_parse("nihao"), "nihao", 5, nullptr);
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty->empty());
}

// Each arc stands for one rule. Those that must not propose are given good scores, 0.0 for 西, 一
// and 中 and -0.5 for 好, all above the winning -2.0, so a broken rule would put a wrong entry on
// top.
TEST_F(LmQueryTest, ArcsProposeTheirSpellingAtTheRunScoredByTheBestPathThroughThem) {
  const KeyParse parse = letters_parse("nihao");
  RealtimeState state = hand_state(
      {
          arc("你好", 0, 5),     // "ni" ending at key 2
          arc("拟好", 0, 5),     // "ni" ending at key 5, equal total: the longer one stays
          arc("你", 0, 2),       // "ni" through the tail arc, a lower total
          arc("西", 0, 2, 1),    // flag bit 0: never proposes
          arc("字", 0, 3),       // cannot reach the end: "li" with -30 for the rest
          arc("好", 2, 5),       // starts after the run's first key
          arc("一", 0, 5),       // "nih" is no spelling
          arc("中", 0, 5),       // its only piece at the run's start is a crossed one
          arc("在", 0, 5),       // never scored by the search
      },
      {
          pieces({open_piece("ni", 0, 2), open_piece("hao", 2, 5)}),
          pieces({open_piece("ni", 0, 5)}),
          pieces({open_piece("ni", 0, 2)}),
          pieces({open_piece("xi", 0, 2)}),
          pieces({open_piece("li", 0, 2)}),
          pieces({open_piece("hao", 2, 5)}),
          pieces({open_piece("nih", 0, 3)}),
          pieces({InputSegment{CrossPiece{0, CrossSide::head}, "ma", 0, 2, ChineseInputLayout::letters,
                               SegmentKind::corrected},
                  open_piece("ma", 1, 2)}),
          pieces({open_piece("a", 0, 1)}),
      },
      5);
  preset_forward(state, {-2.0, -2.0, -5.0, 0.0, -1.0, -0.5, 0.0, 0.0, std::nullopt});
  // "ni" has three proposals and keeps the -2.0 that ends at 5. "li" scores -1.0 - 30.0 = -31.0,
  // since no arc leads on from position 3. Its entry still ends at 2, because the end is taken
  // from the piece and not from the arc.
  const std::vector<Expected> want = {{"ni", -2.0, 0, 5}, {"li", -31.0, 0, 2}};

  auto entries = lm_query(state, parse, "nihao", 5, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  expect_entries(*entries, want, 5);

  // The limit applies after the probabilities: what is kept sums to less than 1.
  entries = lm_query(state, parse, "nihao", 1, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  expect_entries(*entries, want, 1);
  // exp(-31 + 2) is about 2.5e-13, which is small but still enough for a double to hold a result
  // below 1.
  EXPECT_LT((*entries)[0].probability, 1.0);

  // The tail arc's own score is what the rest of the input adds.
  state.graph = std::make_shared<WordGraph>(WordGraph{{state.graph->arcs[2], state.graph->arcs[5]}, {}, {}, {}, 5, 5, {}});
  state.span_segments = {state.span_segments[2], state.span_segments[5]};
  // 你 and 好 have moved to indexes 0 and 1. The preset -0.5 of 好 must not show up in the result:
  // the expected total is -5.0 plus the base score of that arc, not its best path score.
  preset_forward(state, {-5.0, -0.5});
  entries = lm_query(state, parse, "nihao", 5, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  expect_entries(*entries, {{"ni", -5.0 + *arc_base_score(engine_->lexicon, state.graph->arcs[1]), 0, 2}}, 5);
  // A lone entry gives exp(0) / 1, which is exact, so plain equality is right here.
  EXPECT_EQ((*entries)[0].probability, 1.0);
}

TEST_F(LmQueryTest, TheRunStartsAtTheFirstOpenKeyAndEndsAtAnExactKeyOrAnApostrophe) {
  // Keys 0 and 1 exact: the run is keys 2 to 5. An arc from position 1 is never reached.
  KeyParse parse = letters_parse("nihao", {1, 1, 0, 0, 0});
  RealtimeState state = hand_state({arc("你", 0, 2), arc("你好", 0, 5), arc("在", 1, 5), arc("好", 2, 5),
                                    arc("字", 2, 4)},
                                   {pieces({open_piece("ni", 0, 2)}),
                                    pieces({open_piece("ni", 0, 2), open_piece("hao", 2, 5)}),
                                    pieces({open_piece("hai", 2, 5)}), pieces({open_piece("hao", 2, 5)}),
                                    pieces({open_piece("ha", 2, 4)})},
                                   5);
  // "hao" is proposed twice, at -3.0 by the second piece of 你好 and at -1.0 by 好, and the better
  // one stays. 你 has 0.0 but ends where the run starts. 字 stops one key short of the end, so "ha"
  // gets -0.5 - 30.0 = -30.5.
  preset_forward(state, {0.0, -3.0, 0.0, -1.0, -0.5});
  auto entries = lm_query(state, parse, "nihao", 5, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  expect_entries(*entries, {{"hao", -1.0, 2, 5}, {"ha", -30.5, 2, 4}}, 5);

  // "ni'hao": the apostrophe ends the run after two keys, so a piece reaching past it is out;
  // offsets are those of the raw keys.
  parse = letters_parse("nihao");
  // The apostrophe is raw byte 2, so the third key sits at byte 3, while boundaries counts keys.
  // An entry that ends after two keys therefore ends at byte 3, where the next key begins.
  parse.key_offsets = {0, 1, 3, 4, 5};
  parse.input_len = 6;
  parse.boundaries = {2};
  state = hand_state({arc("你好", 0, 5), arc("拟好", 0, 5)},
                     {pieces({open_piece("ni", 0, 2)}), pieces({open_piece("nia", 0, 4)})}, 5);
  // "nia" has the better score, 0.0 against -1.0, so its absence shows that the boundary rules it
  // out and not its score.
  preset_forward(state, {-1.0, 0.0});
  entries = lm_query(state, parse, "ni'hao", 5, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  expect_entries(*entries, {{"ni", -1.0, 0, 3}}, 5);
}

TEST_F(LmQueryTest, AOneKeyRunPutsTheTypedKeyFirst) {
  const KeyParse parse = letters_parse("z");
  RealtimeState state = hand_state({arc("中", 0, 1), arc("在", 0, 1)},
                                   {pieces({open_piece("zh", 0, 1)}), pieces({open_piece("z", 0, 1)})}, 1);
  // "zh" is given the better score on purpose, so that sorting alone would put it first.
  preset_forward(state, {-1.0, -2.0});
  auto entries = lm_query(state, parse, "z", 5, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].text, "z");
  EXPECT_EQ((*entries)[1].text, "zh");
  // The move to the front changes the order but not the numbers: "z" keeps exp(-1) / (1 +
  // exp(-1)), about 0.27, against about 0.73 for "zh".
  EXPECT_DOUBLE_EQ((*entries)[0].probability, std::exp(-1.0) / (1.0 + std::exp(-1.0)));
}

TEST_F(LmQueryTest, TypedKeyUnderEachLayout) {
  // The search looks at the texts, so the score and the offsets are left at zero.
  const auto entries_of = [](std::vector<std::string> texts) {
    std::vector<LmQueryEntry> entries;
    for (std::string& t : texts) entries.push_back({std::move(t), 0.0, 0, 0});
    return entries;
  };
  struct Case {
    std::vector<std::string> texts;
    ChineseInputLayout layout;
    char key;
    std::size_t found;
  };
  // found is an index into texts. On key 9 "zh" is passed over for its two letters, and of "x" and
  // "w" the earlier one wins. In the last case 1 is the size of the list, which stands for no
  // match.
  const Case cases[] = {
      {{"zh", "z", "x"}, ChineseInputLayout::letters, 'z', 1},
      {{"zh", "x", "w"}, ChineseInputLayout::digits, '9', 1},
      {{"g", "h"}, ChineseInputLayout::digits, '4', 0},
      {{"a", "s", "i"}, ChineseInputLayout::paired_letters, 'u', 2},
      {{"a"}, ChineseInputLayout::letters, 'b', 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_entry_for_typed_key(entries_of(c.texts), c.layout, c.key), c.found) << c.key;
  }
}

TEST_F(LmQueryTest, SortByScoreThenText) {
  // While sorting, the second field still holds log scores and not probabilities. "b" comes before
  // "a" and "c" before "d" in the input, so a stable sort that treated them as equal would fail.
  std::vector<LmQueryEntry> entries = {{"b", -1.0, 0, 0}, {"ab", -0.5, 0, 0}, {"a", -1.0, 0, 0}, {"c", -0.0, 0, 0},
                                       {"d", 0.0, 0, 0}};
  sort_lm_entries(entries);
  std::vector<std::string> order;
  for (const LmQueryEntry& e : entries) order.push_back(e.text);
  // +0.0 sorts above -0.0 in the total order.
  EXPECT_EQ(order, (std::vector<std::string>{"d", "c", "ab", "a", "b"}));
}

TEST_F(LmQueryTest, AcceptedSpellings) {
  // More than whole syllables is accepted: an initial such as "zh" or "b" and a beginning such as
  // "zhu" count too, and v may stand for ü in "lve" and "jv".
  for (const char* text : {"ni", "hao", "zhuang", "lve", "lue", "jv", "zh", "zhu", "b", "a", "ang"}) {
    EXPECT_TRUE(is_accepted_spelling(inventory(), text)) << text;
  }
  // No syllable starts with i, u or v. "nih", "hsi" and "zhx" start with a valid part but go on
  // with a letter that cannot follow it.
  for (const char* text : {"", "i", "u", "v", "nih", "hsi", "zhx", "4"}) {
    EXPECT_FALSE(is_accepted_spelling(inventory(), text)) << text;
  }
}

TEST_F(LmQueryTest, CompletionsOfTheOpenTailWithoutAPreviousWord) {
  // Digit keys 9 4: the prefixes xi, yi and zh (zi is a whole syllable, which only arcs propose);
  // each completion costs 2 per letter past the two typed keys, at least one unit.
  Built b = built("94", ChineseInputLayout::digits);
  // With no arc and no position scored, the arcs add nothing and there is no previous word, so the
  // list comes from completions alone.
  preset_forward(b.state, {});
  auto entries = lm_query(b.state, b.parse, "94", 10, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  // "zhong" has three letters past the two keys and pays 3 * 2 = 6. "yi" and "xi" have none left
  // over and pay the least cost of 2.
  expect_entries(*entries,
                 {{"yi", log_prior("一") - 2.0, 0, 2},
                  {"xi", log_prior("西") - 2.0, 0, 2},
                  {"zh", log_prior("中") - 6.0, 0, 2}},
                 10);
  EXPECT_GT(b.state.transitions.counters.transition_calls, 0u);

  // One key typed: each letter past it costs 0.7.
  Built z = built("z", ChineseInputLayout::letters);
  preset_forward(z.state, {});
  entries = lm_query(z.state, z.parse, "z", 10, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  ASSERT_FALSE(entries->empty());
  EXPECT_EQ((*entries)[0].text, "z");
  // "zai" pays 1.4 for two further letters, "zi" 0.7 for one and "zhong" 2.8 for four. All three
  // words begin with z, and the best of them gives the entry its score.
  const double z_score = std::max({log_prior("在") - 1.4, log_prior("字") - 0.7, log_prior("中") - 2.8});
  std::vector<Expected> want = {{"z", z_score, 0, 1}};
  // Both "z" alone and "z" with "zh" are accepted. The wanted list has to follow the answer, since
  // the probabilities are relative to all the entries in it.
  if (entries->size() == 2) want.push_back({"zh", log_prior("中") - 2.8, 0, 1});
  expect_entries(*entries, want, 10);
}

TEST_F(LmQueryTest, CompletionsAfterTheBestWordBeforeTheRun) {
  // "ni" typed as letters under the digit layout, then 9 4 open.
  Built b = built("ni94", ChineseInputLayout::digits);
  ASSERT_EQ(b.parse.exact, (std::vector<std::uint8_t>{1, 1, 0, 0}));
  // Four keys have five borders. Border 2 is where the open run starts, and its best path ends in
  // 你 with a score of -1.5.
  std::vector<std::optional<PositionBest>> position_best(5);
  position_best[2] = PositionBest{id("你"), -1.5};
  preset_forward(b.state, {}, position_best);
  auto entries = lm_query(b.state, b.parse, "ni94", 10, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  // The history holds 你 as the previous word and nothing before it, which is what the preset
  // position knows.
  const auto after = [&](std::string_view word) {
    return *choice_transition_score(b.state.transitions, WordHistory{std::nullopt, id("你")}, id(word), false, nullptr);
  };
  // A total is the transition from 你, the path score before the run and the length cost. The -1.5
  // is the same in all three, so it does not change the probabilities. The offsets start at 2,
  // after the exact keys.
  expect_entries(*entries,
                 {{"yi", after("一") - 1.5 - 2.0, 2, 4},
                  {"xi", after("西") - 1.5 - 2.0, 2, 4},
                  {"zh", after("中") - 1.5 - 6.0, 2, 4}},
                 10);
}

TEST_F(LmQueryTest, ChoiceWeightsOfCompletions) {
  // The weights have to be in the layer before built() makes the state from this handle.
  UserLayer& layer = engine_layer_make_mut(handle_.layer);
  layer.choice.combined_words = {{"西", 3.0}};
  // This weight applies to 一 after the text 前. The word 前 is not in the lexicon, so the pair has
  // to be found by the context's text and not by a word id.
  layer.choice.combined_pairs = {{"前", {{"一", 1.5}}}};
  Built b = built("94", ChineseInputLayout::digits, {"前"});
  ASSERT_EQ(b.state.transitions.left_context_text, std::optional<std::string>("前"));
  preset_forward(b.state, {});
  auto entries = lm_query(b.state, b.parse, "94", 10, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  // The two weights turn the order round: leaving out the total and the cost both share, 西 has ln
  // 5 + 3.0 = 4.61 and 一 has ln 20 + 1.5 = 4.50. The word scores themselves remain plain priors
  // despite the context.
  expect_entries(*entries,
                 {{"xi", log_prior("西") - 2.0 + 3.0, 0, 2},
                  {"yi", log_prior("一") - 2.0 + 1.5, 0, 2},
                  {"zh", log_prior("中") - 6.0, 0, 2}},
                 10);
  // The weight found for a word is kept under its id in the transition state.
  EXPECT_EQ(b.state.transitions.choice_weight_memo.at(id("西")), 3.0);

  // Set after the state is built: its first-word scores would fail on it first.
  Built bad = built("94", ChineseInputLayout::digits);
  UserLayer weights;
  weights.choice.combined_words = {{"一", kInf}};
  // The state holds the address of the local layer, which must therefore live until the query
  // below has returned. An infinite weight ends the query with an error and does not reach the
  // probabilities.
  bad.state.transitions.query.layer = &weights;
  preset_forward(bad.state, {});
  EXPECT_EQ(lm_query(bad.state, bad.parse, "94", 10, nullptr).error(), "signed parameter is not finite binary64");
}

TEST_F(LmQueryTest, PersonalCountsOfCompletions) {
  // Usage counts of a word of the personal dictionary are the query's evidence.
  UserLayer& layer = engine_layer_make_mut(handle_.layer);
  layer.volatile_words = {{"西", 40.0}};
  layer.choice.registered_readings = {{"西", {"xi"}}};
  Built b = built("94", ChineseInputLayout::digits);
  const PersonalEvidence& evidence = *b.state.transitions.evidence.query;
  // Makes sure that the counts reached the evidence; with a mass of 0 the comparison below would
  // say nothing about them.
  ASSERT_GT(evidence.mass, 0.0);
  preset_forward(b.state, {});
  auto entries = lm_query(b.state, b.parse, "94", 10, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  // Mixes the lexicon share of a word with the user's counts. It is applied to 一 and 中 as well,
  // because the evidence enters the score of a word even when the user has no count for it.
  const auto personal = [&](std::string_view word) {
    const double p = static_cast<double>(*word_value_at(engine_->lexicon, id(word))) /
                     static_cast<double>(engine_->lexicon.total_count);
    const double mixed = *posterior_word_probability(evidence.row, p, static_word_weight_lookup(evidence.table, word));
    return *composing_log_probability(mixed);
  };
  // The user's counts lift 西 above the more frequent 一.
  expect_entries(*entries,
                 {{"xi", personal("西") - 2.0, 0, 2},
                  {"yi", personal("一") - 2.0, 0, 2},
                  {"zh", personal("中") - 6.0, 0, 2}},
                 10);
}

TEST_F(LmQueryTest, Failures) {
  Built b = built("94", ChineseInputLayout::digits);
  preset_forward(b.state, {});
  // The flag is set before the call, so the query has to answer with the error and not with a
  // partial list.
  CancelFlag cancel{1};
  EXPECT_EQ(lm_query(b.state, b.parse, "94", 10, &cancel).error(), "cancelled");

  RealtimeState state = hand_state({arc("你", 0, 5)}, {pieces({open_piece("ni", 0, 2)})}, 5);
  preset_forward(state, {kInf});
  EXPECT_EQ(lm_query(state, letters_parse("nihao"), "nihao", 5, nullptr).error(),
            "domain_error: nonfinite operation/certificate");

  testdata::ImlxTables tables;
  tables.language = "en";
  tables.words = {"a"};
  tables.counts = {1};
  // The state still carries the infinite arc score from above, so this message also shows that the
  // engine is checked before the scores are used.
  state.engine = make_engine_handle(testdata::engine_from_tables(tables));
  EXPECT_EQ(lm_query(state, letters_parse("nihao"), "nihao", 5, nullptr).error(), "missing Chinese assets");
}

TEST_F(LmQueryTest, LettersDigitsAndPairedLettersThroughTheForwardSearch) {
  struct Case {
    const char* keys;
    ChineseInputLayout layout;
  };
  using enum ChineseInputLayout;
  for (const Case c : {Case{"nihao", letters}, Case{"ni'hao", letters}, Case{"64426", digits}, Case{"644'26", digits},
                       Case{"ni4", digits}, Case{"bgao", paired_letters}, Case{"nihz", letters}}) {
    Built b = built(c.keys, c.layout);
    auto entries = lm_query(b.state, b.parse, c.keys, 10, nullptr);
    ASSERT_TRUE(entries) << c.keys << ": " << entries.error();
    // No forward result is preset here, so a non-null pointer shows that the query ran the search
    // and left its result in the state.
    ASSERT_NE(b.state.forward_result, nullptr) << c.keys;
    ASSERT_FALSE(entries->empty()) << c.keys;
    double sum = 0.0;
    for (const LmQueryEntry& e : *entries) {
      EXPECT_TRUE(is_accepted_spelling(inventory(), e.text)) << c.keys << " " << e.text;
      EXPECT_GT(e.probability, 0.0);
      EXPECT_LE(e.probability, 1.0);
      EXPECT_LT(e.start, e.end);
      EXPECT_LE(e.end, std::string_view(c.keys).size());
      // A spelling stands for the keys it spans, read under the layout of those keys.
      std::string spanned(std::string_view(c.keys).substr(e.start, e.end - e.start));
      // An apostrophe lies inside the span but is no part of a spelling: "ni'" has to be compared
      // as "ni".
      std::erase(spanned, '\'');
      // Under the digit layout a span without digits was typed as letters: in "ni4" the keys "ni"
      // are read as letters and "4" as a digit key.
      const ChineseInputLayout layout =
          c.layout == ChineseInputLayout::digits && spanned.find_first_of("23456789") == std::string::npos
              ? ChineseInputLayout::letters
              : c.layout;
      if (c.layout != ChineseInputLayout::paired_letters) {
        // Either the spelling maps exactly to its keys or it is longer than they are, as when
        // "hao" completes a single key.
        EXPECT_TRUE(maps_to_keys(e.text, layout, spanned) || spanned.size() < e.text.size()) << e.text;
      }
      sum += e.probability;
    }
    // This holds as long as the limit of 10 cuts nothing off, because the probabilities are not
    // scaled up again after a cut. The margin covers rounding in the sum.
    EXPECT_NEAR(sum, 1.0, 1e-12) << c.keys;
    for (std::size_t i = 1; i < entries->size(); ++i) {
      EXPECT_GE((*entries)[i - 1].probability, (*entries)[i].probability) << c.keys << " " << i;
    }
  }

  // A spelling that ends at the apostrophe ends past it.
  Built b = built("ni'hao", ChineseInputLayout::letters);
  auto entries = lm_query(b.state, b.parse, "ni'hao", 10, nullptr);
  ASSERT_TRUE(entries) << entries.error();
  std::string got;
  for (const LmQueryEntry& e : *entries) got += fmt::format("{} {}-{};", e.text, e.start, e.end);
  // "n" reads 你 from the first key alone.
  EXPECT_EQ(got, "ni 0-3;n 0-1;");
}

TEST_F(LmQueryTest, PairedLetterKeys) {
  // Upper-case letters are typed as themselves, so the run starts after "NI'". On paired keys
  // "gao" reads hao (h is on g's key) and "bu" reads ni (n on b's, i on u's); "h" and "n" stand
  // for the first key alone.
  struct Case {
    const char* keys;
    const char* entries;
  };
  // In "NI'gao" the apostrophe is byte 2, so the run starts at byte 3: "hao" spans bytes 3 to 6
  // and "h" just 3 to 4.
  for (const Case c : {Case{"NI'gao", "hao 3-6;h 3-4;"}, Case{"bugao", "ni 0-2;n 0-1;"}, Case{"NI'g", "h 3-4;"}}) {
    Built b = built(c.keys, ChineseInputLayout::paired_letters);
    auto entries = lm_query(b.state, b.parse, c.keys, 10, nullptr);
    ASSERT_TRUE(entries) << c.keys << ": " << entries.error();
    std::string got;
    for (const LmQueryEntry& e : *entries) got += fmt::format("{} {}-{};", e.text, e.start, e.end);
    EXPECT_EQ(got, c.entries) << c.keys;
  }
}

TEST(AdmittedArcsRecord, CanonicalArcObjectsByteForByte) {
  RealtimeState state;
  // A state without a graph still gives both lists, empty, and not an error.
  EXPECT_EQ(format_admitted_arcs_record(state), R"({"kind":"canonical_admitted_arcs","arcs":[],"first_word_arcs":[]})");

  WordGraphArc span;
  span.text = "你";
  span.reading = "ni";
  span.ordinal = 0;
  span.start = 0;
  span.end = 2;
  span.bonus = 0.5;
  span.syllable_ends = {2, 0, 0, 0, 0, 0, 0, 0};
  span.word = 7;
  span.raw_start = 0;
  // The record prints this field as an unsigned 32-bit number, so -1 has to come out as
  // 4294967295.
  span.raw_end = -1;
  span.exact = true;
  span.unedited = true;
  span.end_pending = true;
  span.mode = 1;
  span.flags = 4;
  WordGraphArc first;
  first.text = "a\"b\x01";
  first.ordinal = 3;
  first.start = 0;
  first.end = 12;
  // The bonus is written as the bits of the double, so the sign of a negative zero survives as
  // 8000000000000000; 0.5 gives 3fe0000000000000.
  first.bonus = -0.0;
  first.syllable_ends = {1, 2, 3, 4, 5, 6, 7, 12};
  // The top bit is set, so a signed conversion would print a negative number in place of
  // 2147483649.
  first.word = 0x80000001u;
  first.raw_start = 0;
  first.raw_end = 13;
  first.lexical = false;
  first.narrow = true;
  first.start_pending = true;
  auto graph = std::make_shared<WordGraph>();
  graph->arcs = {span, span};
  graph->arcs[1].ordinal = 1;
  state.graph = graph;
  state.first_word_arcs = {first};
  // The text is compared byte for byte: the order of the fields, the blanks after the commas in
  // syllable_ends and the unused zero places in it are all part of the format.
  EXPECT_EQ(format_admitted_arcs_record(state),
            R"({"kind":"canonical_admitted_arcs","arcs":[)"
            R"({"ordinal":0,"start":0,"end":2,"word":7,"text":"你","reading":"ni","bonus_bits":"3fe0000000000000",)"
            R"("mode":1,"flags":4,"exact":true,"narrow":false,"lexical":true,"unedited":true,"raw_start":0,)"
            R"("raw_end":4294967295,"start_pending":false,"end_pending":true,"syllable_ends":[2, 0, 0, 0, 0, 0, 0, 0]},)"
            R"({"ordinal":1,"start":0,"end":2,"word":7,"text":"你","reading":"ni","bonus_bits":"3fe0000000000000",)"
            R"("mode":1,"flags":4,"exact":true,"narrow":false,"lexical":true,"unedited":true,"raw_start":0,)"
            R"("raw_end":4294967295,"start_pending":false,"end_pending":true,"syllable_ends":[2, 0, 0, 0, 0, 0, 0, 0]}],)"
            R"("first_word_arcs":[)"
            R"({"ordinal":3,"start":0,"end":12,"word":2147483649,"text":"a\"b\u0001","reading":"",)"
            R"("bonus_bits":"8000000000000000","mode":0,"flags":0,"exact":false,"narrow":true,"lexical":false,)"
            R"("unedited":false,"raw_start":0,"raw_end":13,"start_pending":true,"end_pending":false,)"
            R"("syllable_ends":[1, 2, 3, 4, 5, 6, 7, 12]}]})");
}

TEST(SharedText, CopiedOrEmpty) {
  // A null pointer gives an empty string, so a caller need not test for it first.
  EXPECT_EQ(shared_text_to_string(nullptr), "");
  EXPECT_EQ(shared_text_to_string(std::make_shared<const std::string>("ni'hao")), "ni'hao");
}

}  // namespace
}  // namespace tavn
