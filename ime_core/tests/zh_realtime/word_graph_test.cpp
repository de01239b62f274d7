// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/word_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_realtime/word_graph_memo.h"
#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {
namespace {

// Sixty distinct one-character words U+4E00 ... U+4E3B, ids in that order.
std::string han(std::uint32_t i) {
  // Each of these code points lies between U+0800 and U+FFFF, so it takes exactly three UTF-8
  // bytes: a lead byte with the top four bits, then two bytes of six bits each. For i = 0 that
  // gives E4 B8 80, for i = 59 E4 B8 BB.
  const std::uint32_t cp = 0x4E00 + i;
  std::string s;
  s += static_cast<char>(0xE0 | (cp >> 12));
  s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

// Rows and graphs carry only a view of their pieces, so the pieces need an owner that outlives
// both.
SpellingPieces pieces(std::initializer_list<std::pair<std::uint64_t, std::string>> list) {
  static RowStorage storage;  // holds the pieces of every test for the program's life
  const std::span<const InputSegment*> out = storage.place_pieces(list.size());
  std::size_t at = 0;
  for (const auto& [start, text] : list) {
    InputSegment piece;
    piece.start = start;
    // The end is exclusive and counted in bytes: {2, "hao"} covers [2, 5), while {2, "ha"} covers
    // [2, 4).
    piece.end = start + text.size();
    piece.text = text;
    // The slot takes a plain pointer; the shared owner stays in storage, which keeps the pointer
    // valid.
    out[at++] = storage.hold(std::make_shared<const InputSegment>(piece));
  }
  return out;
}

// The bonus goes into the row's score and comes back as the arc's bonus. The text is the reading,
// which the arc keeps apart from the word's own text taken from the lexicon.
LatticeRow row(std::uint16_t start, std::uint16_t end, WordRef word, double bonus = 0.0,
               SpellingPieces segments = pieces({})) {
  LatticeRow r;
  r.start = start;
  r.end = end;
  r.word = word;
  r.score = bonus;
  r.text = "ni";
  r.segments = std::move(segments);
  return r;
}

// All sixty words are built with the same number and the same reading, so a test ranks them
// through the row bonus alone.
class WordGraphTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    std::vector<testdata::LatticeWord> words;
    for (std::uint32_t i = 0; i < 60; ++i) words.push_back({han(i), 1, {"ni"}});
    build(words, 1000);
    parse_ = parse("nihao");  // five positions
  }

  // The rows are moved into members before the request is filled, so they stay in place while the
  // request refers to them; the next call replaces them. The handle is read at call time, so a
  // test must change the layer, the model or the parse before calling.
  Result<RealtimeState> graph(std::vector<LatticeRow> span, std::vector<LatticeRow> first = {},
                              ChineseInputLayout layout = ChineseInputLayout::letters, std::string_view raw = "nihao",
                              const CancelFlag* cancel = nullptr, WordGraphMemo* memo = nullptr) {
    span_ = std::move(span);
    first_ = std::move(first);
    WordGraphRequest request;
    request.parse = &parse_;
    request.raw_keys = raw;
    request.layout = layout;
    request.span_rows = span_;
    request.first_word_rows = first_;
    request.cancel = cancel;
    request.memo = memo;
    return forward_word_graph(handle_, request, TransitionState{});
  }

  // The admitted list runs parallel to the arcs and holds 1 for an arc that is kept, so the count
  // of ones is the number of kept arcs.
  std::size_t admitted_count(const WordGraph& g) const {
    return static_cast<std::size_t>(std::count(g.admitted.begin(), g.admitted.end(), 1));
  }

  KeyParse parse_;
  std::vector<LatticeRow> span_;
  std::vector<LatticeRow> first_;
};

TEST_F(WordGraphTest, EmptyLatticeCanFinishOnlyAtTheEnd) {
  auto state = graph({});
  ASSERT_TRUE(state) << state.error();
  const WordGraph& g = *state->graph;
  EXPECT_TRUE(g.arcs.empty());
  // Five positions of input make six nodes, 0 to 5, and each has a list even when no arc leaves
  // it.
  ASSERT_EQ(g.outgoing.size(), 6u);
  for (const auto& list : g.outgoing) EXPECT_TRUE(list.empty());
  // A node can finish when some chain of arcs leads from it to the end. The end needs no arc, so
  // it is the only one marked here.
  EXPECT_EQ(g.can_finish, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(g.end_offset, 5u);
  ASSERT_NE(state->whole_texts, nullptr);
  EXPECT_TRUE(state->whole_texts->all.empty());

  // With no input, node 0 is the start and the end at once, and it can finish.
  parse_ = KeyParse{};
  auto empty = graph({}, {}, ChineseInputLayout::letters, "");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(empty->graph->can_finish, (std::vector<std::uint8_t>{1}));
}

TEST_F(WordGraphTest, ArcsInRowOrderWithOutgoingListsAndReachability) {
  // Out of order on purpose; [1, 3) leads nowhere.
  auto state = graph({row(2, 5, 2, -1.0), row(0, 2, 1), row(1, 3, 3), row(0, 2, 0, -0.5)});
  ASSERT_TRUE(state) << state.error();
  const WordGraph& g = *state->graph;
  ASSERT_EQ(g.arcs.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(g.arcs[i].ordinal, i);
  // Arcs are sorted by start, then end, then word, so the four rows come out as (0, 2) word 0, (0,
  // 2) word 1, (1, 3) and (2, 5).
  EXPECT_EQ(g.arcs[0].word, 0u);
  EXPECT_EQ(g.arcs[1].word, 1u);
  EXPECT_EQ(g.arcs[2].start, 1u);
  EXPECT_EQ(g.arcs[3].start, 2u);
  EXPECT_EQ(g.arcs[0].text, han(0));
  // The lists hold arc ordinals, not words or end positions.
  EXPECT_EQ(g.outgoing[0], (std::vector<std::uint64_t>{0, 1}));
  EXPECT_EQ(g.outgoing[2], (std::vector<std::uint64_t>{3}));
  // Node 0 reaches 5 through 2. Node 1 only reaches 3, which has no outgoing arc, and neither has
  // 4.
  EXPECT_EQ(g.can_finish, (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 1}));
  EXPECT_EQ(g.arcs[0].raw_start, 0);
  EXPECT_EQ(g.arcs[0].raw_end, 2);
  EXPECT_EQ(g.arcs[3].raw_end, 5);
  // Reachability does not affect admission: the arc that leads nowhere is admitted too.
  EXPECT_EQ(admitted_count(g), 4u);
}

TEST_F(WordGraphTest, EqualRowsBecomeSeparateArcsSharingTheLeastPieces) {
  const auto later = pieces({{0, "ni"}, {2, "hao"}});
  // Both lists start with the same piece, and "ha" sorts before "hao", which makes this one the
  // least although its row comes second.
  const auto least = pieces({{0, "ni"}, {2, "ha"}});
  auto state = graph({row(0, 5, 7, 0.0, later), row(0, 5, 7, 0.0, least), row(0, 5, 7, 0.0, later)});
  ASSERT_TRUE(state) << state.error();
  const WordGraph& g = *state->graph;
  ASSERT_EQ(g.arcs.size(), 3u);
  ASSERT_EQ(state->span_segments.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g.arcs[i].ordinal, i);
    EXPECT_EQ(g.arcs[i].word, 7u);
    // Comparing addresses shows that the three arcs share one list, rather than each holding an
    // equal copy.
    EXPECT_EQ(state->span_segments[i].data(), least.data());
    EXPECT_EQ(state->span_segments[i].size(), least.size());
  }
}

TEST_F(WordGraphTest, ArcFieldsFromTheRow) {
  KeyParse cross;  // four keys and a position between keys 2 and 3 that stands for no key
  cross.keys = "abcd";
  // Offsets count bytes of the raw text "ab'cd". Offset 2 is the apostrophe, which is no key, so
  // the third key sits at offset 3.
  cross.key_offsets = {0, 1, 3, 4};
  cross.input_len = 5;
  // An arc that starts or ends at position 3 has no raw offset to report, so that side reads -1
  // and is marked pending.
  cross.virtual_nodes = {3};
  parse_ = cross;
  LatticeRow r = row(3, 5, 4, -0.25);
  r.flags = PathFlags{0, 1, 1, 0, 3};
  r.exact = 1;
  r.overflow = 1;
  r.ends = {5};
  LatticeRow edited = row(0, 3, 5);
  edited.flags.corrected = 1;
  auto state = graph({r, edited, row(0, 2, kReadingWordBit | 9)}, {row(0, 2, 1)}, ChineseInputLayout::letters,
                     "ab'cd");
  ASSERT_TRUE(state) << state.error();
  const WordGraph& g = *state->graph;
  ASSERT_EQ(g.arcs.size(), 3u);
  const WordGraphArc& user = g.arcs[0];  // a user word past the end of the user table
  EXPECT_EQ(user.word, kReadingWordBit | 9);
  // A word that cannot be found leaves an empty text; it does not fail the graph.
  EXPECT_EQ(user.text, "");
  EXPECT_EQ(user.raw_end, 3);  // past the apostrophe
  const WordGraphArc& corrected = g.arcs[1];
  // The corrected flag alone is packed as 8, and it also makes the arc count as edited.
  EXPECT_EQ(corrected.flags, 8);
  EXPECT_FALSE(corrected.unedited);
  EXPECT_EQ(corrected.raw_end, -1);
  EXPECT_TRUE(corrected.end_pending);
  const WordGraphArc& a = g.arcs[2];
  EXPECT_EQ(a.raw_start, -1);
  EXPECT_TRUE(a.start_pending);
  EXPECT_EQ(a.raw_end, static_cast<std::int32_t>(g.end_offset));
  EXPECT_FALSE(a.end_pending);
  EXPECT_EQ(a.mode, 3);
  // The second and third flags of the row are set and add up to 2 + 4 = 6. The last value, 3, is
  // not packed with them but becomes the mode.
  EXPECT_EQ(a.flags, 6);
  EXPECT_TRUE(a.unedited);
  EXPECT_TRUE(a.exact);
  EXPECT_TRUE(a.narrow);
  EXPECT_TRUE(a.lexical);
  EXPECT_EQ(a.bonus, -0.25);
  EXPECT_EQ(a.reading, "ni");
  // First-word rows get a list of their own and add nothing to the graph's arcs.
  ASSERT_EQ(state->first_word_arcs.size(), 1u);
  EXPECT_EQ(state->first_word_arcs[0].word, 1u);
}

TEST_F(WordGraphTest, FailuresReleaseEverything) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<LatticeRow> span;
    std::vector<LatticeRow> first;
    std::string error;
  };
  // A bonus must be finite in both row lists, and one bad row fails the whole request even beside
  // a good one. A span must satisfy start < end <= 5.
  const Case cases[] = {
      {"infinite bonus", {row(0, 2, 0), row(0, 2, 1, inf)}, {}, kNonfiniteText},
      {"NaN first-word bonus", {}, {row(0, 2, 1, std::nan(""))}, kNonfiniteText},
      {"end past the input", {row(0, 6, 0)}, {}, std::string(kInvalidWordGraph)},
      {"empty span", {row(2, 2, 0)}, {}, std::string(kInvalidWordGraph)},
  };
  for (const Case& c : cases) {
    auto state = graph(c.span, c.first);
    ASSERT_FALSE(state) << c.name;
    EXPECT_EQ(state.error(), c.error) << c.name;
  }
  // The flag is raised before the call, so even a request with valid rows ends in the cancelled
  // error.
  CancelFlag cancel{1};
  auto cancelled = graph({row(0, 2, 0)}, {}, ChineseInputLayout::letters, "nihao", &cancel);
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(cancelled.error(), "cancelled");
}

TEST_F(WordGraphTest, AdmissionKeepsTheBest48AndEveryPersonalWord) {
  // Sixty arcs of one group, the base score falling with the word id.
  std::vector<LatticeRow> rows;
  for (std::uint32_t i = 0; i < 60; ++i) rows.push_back(row(0, 2, i, -static_cast<double>(i)));
  UserLayer& layer = engine_layer_make_mut(handle_.layer);
  // These five words rank below the best 48, so only their usage weight can bring them in.
  for (std::uint32_t i = 50; i < 55; ++i) layer.volatile_words[han(i)] = 1.0;
  auto state = graph(rows);
  ASSERT_TRUE(state) << state.error();
  const WordGraph& g = *state->graph;
  // Personal words come on top of the 48 and push nobody out: 48 + 5 = 53. Words 48, 49 and 55 to
  // 59 are left out.
  EXPECT_EQ(admitted_count(g), 53u);
  for (std::uint32_t i = 0; i < 60; ++i) EXPECT_EQ(g.admitted[i], i < 48 || (i >= 50 && i < 55)) << i;

  // Another kind over the same span is its own group.
  LatticeRow flagged = row(0, 2, 59, -100.0);
  // With a bonus of -100 this arc would lose in the plain group; it is admitted because it is
  // alone in its own, which raises the total to 54.
  flagged.flags.nonplain = 1;
  rows.push_back(flagged);
  auto more = graph(rows);
  ASSERT_TRUE(more) << more.error();
  const auto& arcs = more->graph->arcs;
  const auto own = std::find_if(arcs.begin(), arcs.end(), [](const WordGraphArc& a) { return (a.flags & 1) != 0; });
  ASSERT_NE(own, arcs.end());
  EXPECT_EQ(more->graph->admitted[own->ordinal], 1);
  EXPECT_EQ(admitted_count(*more->graph), 54u);
}

TEST_F(WordGraphTest, EqualBaseScoresAdmitTheLowestIndexes) {
  std::vector<LatticeRow> rows;
  // The test happens before the decrement, so the body sees 49 down to 0 without the unsigned
  // counter wrapping. Arcs are sorted by word, so index i is word i, and words 48 and 49 lose
  // although their rows came first.
  for (std::uint32_t i = 50; i-- > 0;) rows.push_back(row(1, 3, i));
  auto state = graph(rows);
  ASSERT_TRUE(state) << state.error();
  const WordGraph& g = *state->graph;
  for (std::uint32_t i = 0; i < 50; ++i) EXPECT_EQ(g.admitted[i], i < 48) << i;
}

TEST_F(WordGraphTest, CrowdedSpansRankTheirGroupsBesideSpansThatAdmitAll) {
  // Spans in graph order: (0, 2) and (1, 3) with few arcs of both kinds, (1, 2) with
  // kAdmittedPerGroup + 5 plain arcs and 3 flagged ones, (1, 4) with exactly kAdmittedPerGroup.
  // The flagged arcs score worst, so they are admitted only as a group of their own.
  struct Span {
    std::uint16_t start;
    std::uint16_t end;
    std::size_t plain;
    std::size_t flagged;
    std::size_t admitted;
  };
  const Span spans[] = {{0, 2, 3, 2, 5}, {1, 2, kAdmittedPerGroup + 5, 3, kAdmittedPerGroup + 3},
                        {1, 3, 1, 1, 2}, {1, 4, kAdmittedPerGroup, 0, kAdmittedPerGroup}};
  std::vector<LatticeRow> rows;
  for (const Span& span : spans) {
    for (std::size_t i = 0; i < span.plain + span.flagged; ++i) {
      LatticeRow r = row(span.start, span.end, static_cast<WordRef>(i), -static_cast<double>(i));
      // Word ids run on from the plain rows into the flagged ones, so within a span each flagged
      // row scores below all plain rows.
      r.flags.nonplain = i >= span.plain ? 1 : 0;
      rows.push_back(std::move(r));
    }
  }
  auto state = graph(rows);
  ASSERT_TRUE(state) << state.error();
  const WordGraph& g = *state->graph;
  for (const Span& span : spans) {
    std::size_t admitted = 0;
    for (std::size_t i = 0; i < g.arcs.size(); ++i) {
      const WordGraphArc& arc = g.arcs[i];
      if (arc.start != span.start || arc.end != span.end) continue;
      admitted += g.admitted[i];
      // Within the crowded group the best, that is the lowest word ids, are kept.
      if ((arc.flags & 1) == 0 && arc.word >= kAdmittedPerGroup) {
        EXPECT_EQ(g.admitted[i], 0) << span.start << "-" << span.end << " word " << arc.word;
      }
    }
    EXPECT_EQ(admitted, span.admitted) << span.start << "-" << span.end;
  }
}

TEST_F(WordGraphTest, WhatMakesAWordPersonal) {
  struct Case {
    const char* name;
    void (*setup)(Engine&, UserLayer&, const std::string&);
    bool personal;
  };
  // Word 48 has the worst score of 49 rows, one more than the group admits, so it gets in only
  // when it counts as personal.
  const Case cases[] = {
      {"usage weight", [](Engine&, UserLayer& l, const std::string& w) { l.volatile_words[w] = 0.5; }, true},
      {"zero weight", [](Engine&, UserLayer& l, const std::string& w) { l.volatile_words[w] = 0.0; }, false},
      {"NaN weight", [](Engine&, UserLayer& l, const std::string& w) { l.volatile_words[w] = std::nan(""); }, false},
      {"excluded",
       [](Engine& e, UserLayer& l, const std::string& w) {
         // The weight alone would make the word personal; blocking it overrides that.
         l.volatile_words[w] = 2.0;
         e.assets.block.blocked_words.insert(w);
       },
       false},
      {"user word, even excluded",
       [](Engine& e, UserLayer& l, const std::string& w) {
         l.user_words.rows.push_back(UserWordRow{w, {}, 0.0});
         // The rows were changed directly, so the index over them has to be rebuilt before the
         // graph looks the word up.
         reindex_user_words(l.user_words);
         e.assets.block.blocked_words.insert(w);
       },
       true},
      {"reading word",
       [](Engine&, UserLayer& l, const std::string& w) {
         l.reading_table.rows.push_back(UserWordRow{w, {{"ni", 1.0}}, 0.0});
         reindex_user_words(l.reading_table);
       },
       true},
  };
  for (const Case& c : cases) {
    // A new handle drops what the previous case learned. Blocked words belong to the engine, which
    // all cases share, so they are cleared separately.
    handle_ = make_engine_handle(engine_);
    engine_->assets.block.blocked_words.clear();
    c.setup(*engine_, engine_layer_make_mut(handle_.layer), han(48));
    std::vector<LatticeRow> rows;
    for (std::uint32_t i = 0; i < 49; ++i) rows.push_back(row(0, 2, i, -static_cast<double>(i)));
    auto state = graph(rows);
    ASSERT_TRUE(state) << c.name << ": " << state.error();
    EXPECT_EQ(state->graph->admitted[48], c.personal) << c.name;
  }
}

// A graph remembers which span words were personal, and the next graph takes that mark only while
// the learned state is the one it was taken under: learning between keys, or another model, asks
// again. A forged mark on the word the crowded span would leave out shows where it is read.
TEST_F(WordGraphTest, ARememberedPersonalMarkHoldsOnlyUnderItsLearnedState) {
  std::vector<LatticeRow> rows;
  for (std::uint32_t i = 0; i < 49; ++i) rows.push_back(row(0, 2, i, -static_cast<double>(i)));
  rows.push_back(row(2, 5, 59));
  const auto forged_memo = [&](WordGraphMemo& memo) {
    RememberedWord forged;
    forged.key = row_span_key(0, 2, 48);
    forged.text = *word_text(engine_->lexicon, 48);
    // Text and log share are the true ones, so the personal mark is the only false part of the
    // entry.
    forged.log_share = *word_log_share(engine_->lexicon, 48);
    forged.personal = true;
    // The memo ties its marks to the learned state of the handle at this moment, so this must run
    // before a case changes that state.
    memo.remember(handle_, {forged}, {});
  };
  const auto fresh = [&] {
    handle_ = make_engine_handle(engine_);
    engine_layer_make_mut(handle_.layer).volatile_words[han(59)] = 1.0;  // someone is personal, not 48
  };
  struct Case {
    const char* name;
    void (*between)(EngineHandle&);
    bool read;
  };
  const Case cases[] = {
      {"same state", [](EngineHandle&) {}, true},
      {"learned between keys",
       [](EngineHandle& h) { engine_layer_make_mut(h.layer).volatile_words["\xE5\xA5\xBD"] = 1.0; }, false},
      {"a model attached",
       [](EngineHandle& h) {
         auto model = std::make_shared<UserModel>();
         model->unigrams[han(59)] = 1.0;
         h.user_model = std::move(model);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    WordGraphMemo memo;
    forged_memo(memo);
    c.between(handle_);
    auto state = graph(rows, {}, ChineseInputLayout::letters, "nihao", nullptr, &memo);
    ASSERT_TRUE(state) << state.error();
    // Word 48 is not personal by its own evidence, so a 1 here can only come from the forged mark.
    EXPECT_EQ(state->graph->admitted[48], c.read ? 1 : 0);
  }

  // A graph's own marks: word 59 is personal, the rest are not.
  fresh();
  WordGraphMemo memo;
  ASSERT_TRUE(graph(rows, {}, ChineseInputLayout::letters, "nihao", nullptr, &memo));
  ASSERT_TRUE(memo.knows_personal_words(handle_));
  const auto remembered = memo.span_words(*engine_);
  // The 49 words over (0, 2) and the one over (2, 5) have distinct keys, which makes 50 entries.
  // Words that were not admitted are remembered too.
  ASSERT_EQ(remembered.size(), 50u);
  for (const RememberedWord& word : remembered) {
    EXPECT_EQ(word.personal, word.key == row_span_key(2, 5, 59)) << std::hex << word.key;
  }
}

TEST_F(WordGraphTest, TraditionalTableOnlyWhenAskedForAndNotEmpty) {
  const auto traditional = [&](bool asked) {
    WordGraphRequest request;
    request.parse = &parse_;
    request.raw_keys = "nihao";
    request.traditional = asked;
    request.first_non_exact = 3;
    request.explain = true;
    auto state = forward_word_graph(handle_, request, TransitionState{});
    // ASSERT_TRUE returns without a value and cannot be used in a lambda that returns one, hence
    // EXPECT_TRUE.
    EXPECT_TRUE(state) << state.error();
    EXPECT_EQ(state->first_non_exact, 3u);
    EXPECT_TRUE(state->explain);
    return state->traditional;
  };
  EXPECT_EQ(traditional(true), nullptr);  // no table
  engine_->chinese->s2t.emplace();
  EXPECT_EQ(traditional(true), nullptr);  // an empty table
  engine_->chinese->s2t->s2t_map.emplace(han(0), han(1));
  // The state points at the engine's own table instead of copying it.
  EXPECT_EQ(traditional(true), &*engine_->chinese->s2t);
  EXPECT_EQ(traditional(false), nullptr);
}

TEST_F(WordGraphTest, ParallelOnlyForTwelveDigitBytes) {
  struct Case {
    ChineseInputLayout layout;
    std::string raw;
    bool parallel;
  };
  // Digits switch over at exactly 12 bytes, so 11 and 12 mark both sides of the limit; 40 letters
  // show that length alone is not enough. The rows are empty, so the outcome depends only on
  // layout and raw text.
  const Case cases[] = {
      {ChineseInputLayout::digits, std::string(11, '6'), false},
      {ChineseInputLayout::digits, std::string(12, '6'), true},
      {ChineseInputLayout::letters, std::string(40, 'a'), false},
  };
  for (const Case& c : cases) {
    auto state = graph({}, {}, c.layout, c.raw);
    ASSERT_TRUE(state) << state.error();
    EXPECT_EQ(state->parallel, c.parallel) << c.raw;
  }
}

}  // namespace
}  // namespace tavn
