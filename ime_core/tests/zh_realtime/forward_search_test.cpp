// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/forward_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/base/f64_order.h"
#include "ime_core/base/fnv1a.h"
#include "ime_core/terminal_score/terminal_score.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_personal_evidence/personal_evidence_query.h"
#include "ime_core/zh_realtime/first_word_scores.h"
#include "ime_core/zh_realtime/path_terms.h"
#include "forward_search_fixture.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using namespace forward_fixture;

// Checks the forward search from the outside and then its parts. The first tests lay out a small
// graph with the fixture, run the search and read three outputs from the state: the forward
// result, the sentence candidates and the trace lines. The later ones use no graph: they make
// records in a RecordStore through Records and drive the lane functions with them. Scores are
// mostly compared for exact equality, so an expected value has to be summed in the same order as
// the search sums it, or rounding may part them.
constexpr char kNonfinite[] = "domain_error: nonfinite operation/certificate";

// The arc ordinals of a candidate's sentence; std::get throws if the candidate's origin is of
// another kind.
std::vector<std::uint64_t> path_of(const RealtimeCandidate& c) { return std::get<SentenceOrigin>(c.origin).arc_path; }

// Arc c spans both keys, so it gets a score in arc_best but makes no final record; sentences come
// from paths of two words, here a b and a d.
TEST(ForwardSearch, SentencesOfTwoWordsWhileAWholeInputArcIsOnlyScored) {
  Fixture f;
  f.graph(2, {{"a", A, 0, 1, 0.5}, {"c", C, 0, 2, 0.0}, {"b", B, 1, 2, -0.25}, {"d", D, 1, 2, 0.0}});
  ASSERT_TRUE(run_forward_search(f.state, nullptr));

  const WordHistory left = f.state.transitions.left_context;
  // Parent score, then transition, then bonus: the sums below keep this order too, because they
  // are compared without a tolerance.
  const double sa = f.score(left, A, true) + 0.5;
  const double sab = sa + f.score({left.last, A}, B, false) - 0.25;
  const double sad = sa + f.score({left.last, A}, D, false);
  const ForwardResult& r = f.result();
  ASSERT_EQ(r.final_records.size(), 2u);
  EXPECT_EQ(r.arc_best[0], sa);
  EXPECT_EQ(r.arc_best[1], f.score(left, C, true));
  EXPECT_EQ(r.arc_best[2], sab);
  EXPECT_EQ(r.arc_best[3], sad);
  // Arcs a and c from the start, then b and d from the one record at position 1: 2 + 2 = 4.
  EXPECT_EQ(r.expanded, 4u);
  // One record at position 0 and one at position 1. The two sentences at the end do not raise the
  // peak.
  EXPECT_EQ(r.peak, 1u);
  // One entry more than there are keys, since positions are counted from 0 to the end inclusive.
  // The end's own entry stays empty even though sentences arrive there.
  ASSERT_EQ(r.position_best.size(), 3u);
  ASSERT_TRUE(r.position_best[0] && r.position_best[1]);
  EXPECT_EQ(r.position_best[0]->last_word, left.last);
  EXPECT_EQ(r.position_best[0]->raw_score, 0.0);
  EXPECT_EQ(r.position_best[1]->last_word, A);
  EXPECT_EQ(r.position_best[1]->raw_score, sa);
  EXPECT_FALSE(r.position_best[2]);

  // Best first; no whole-text set, so single characters lose nothing.
  const double rab = f.ranked({"a", "b"}, sab), rad = f.ranked({"a", "d"}, sad);
  // Which sentence leads depends on the language term as well as the raw score, so the order is
  // worked out here rather than written down, and the indexes below follow it.
  const bool ab_first = f64_descending_before(rab, rad);
  const auto& cs = f.state.sentence_candidates;
  ASSERT_EQ(cs.size(), 2u);
  const RealtimeCandidate& ab = cs[ab_first ? 0 : 1];
  EXPECT_EQ(ab.display.text, "ab");
  EXPECT_EQ(ab.display.readings, "a1'b1");
  // The literal is split because b is a hex digit: written in one piece, the escape would swallow
  // it and no longer end at 1F.
  EXPECT_EQ(ab.display.tokens, "a\x1F" "b");
  EXPECT_EQ(ab.display.ui_score, 1.0);
  EXPECT_EQ(ab.display.key_count, 2u);
  // Paths hold arc ordinals, not word ids: b is word 1 but arc 2, since c was listed before it.
  EXPECT_EQ(path_of(ab), (std::vector<std::uint64_t>{0, 2}));
  EXPECT_EQ(ab.raw_score, sab);
  EXPECT_EQ(ab.rank_score, rab);
  EXPECT_EQ(cs[ab_first ? 1 : 0].rank_score, rad);
  EXPECT_EQ(r.final_records[ab_first ? 0 : 1].text, "ab");

  // One line for the whole search. Its last number counts the sentence candidates, 2 here, and not
  // the four expansions.
  ASSERT_EQ(f.state.trace_lines.size(), 1u);
  EXPECT_EQ(f.state.trace_lines[0],
            R"({"kind":"realtime_forward","lane_width":32,"expanded":4,"peak_position_hypotheses":1,"sentence_explanations":2})");
}

// Neither input yields a sentence, but for different reasons: with no keys the start is also the
// end and nothing is expanded, while the single arc over two keys is expanded and scored once
// without leaving a record.
TEST(ForwardSearch, EmptyInputAndAnInputCoveredOnlyByOneArc) {
  Fixture f;
  f.graph(0, {});
  ASSERT_TRUE(run_forward_search(f.state, nullptr));
  EXPECT_TRUE(f.result().final_records.empty());
  EXPECT_EQ(f.result().position_best.size(), 1u);
  EXPECT_FALSE(f.result().position_best[0]);
  EXPECT_TRUE(f.state.sentence_candidates.empty());
  EXPECT_EQ(f.state.trace_lines.back(),
            R"({"kind":"realtime_forward","lane_width":32,"expanded":0,"peak_position_hypotheses":1,"sentence_explanations":0})");

  Fixture g;
  g.graph(2, {{"c", C, 0, 2, 0.0}});
  ASSERT_TRUE(run_forward_search(g.state, nullptr));
  EXPECT_TRUE(g.result().final_records.empty());
  EXPECT_EQ(g.result().expanded, 1u);
  EXPECT_TRUE(g.result().arc_best[0].has_value());
}

TEST(ForwardSearch, PositionsWithoutRecordsExpandNothing) {
  Fixture f;
  // Nothing reaches position 1; position 2 is reached from 0 directly.
  f.graph(3, {{"a", A, 0, 2, 0.0}, {"b", B, 1, 3, 0.0}, {"c", C, 2, 3, 0.0}});
  // The arc from position 1 has no record to extend, so it keeps no score at all, and the 2
  // expansions are a from the start and c from position 2.
  ASSERT_TRUE(run_forward_search(f.state, nullptr));
  const ForwardResult& r = f.result();
  EXPECT_TRUE(r.position_best[0] && !r.position_best[1] && r.position_best[2]);
  EXPECT_FALSE(r.arc_best[1]);
  ASSERT_EQ(r.final_records.size(), 1u);
  EXPECT_EQ(r.final_records[0].path, (std::vector<std::uint64_t>{0, 2}));
  EXPECT_EQ(r.expanded, 2u);
}

// The penalty concerns sentences made wholly of single characters whose joined text is missing
// from a set of whole texts. Bit 0 of the flags picks which set is asked, so the last two cases
// put "ab" in just one of them and would swap results if the wrong set were read.
TEST(ForwardSearch, SingleCharacterPenaltyFollowsTheWholeTextSetOfTheFlags) {
  struct Case {
    TextSet unflagged, all;
    std::uint8_t flags;
    bool penalised;
  };
  const Case cases[] = {
      {{}, {}, 0, false},              // an empty set never penalises
      {{"c"}, {"c"}, 0, true},         // "ab" is not a whole-input word
      {{"ab"}, {"ab"}, 0, false},      // it is
      {{"c"}, {"ab"}, 1, false},       // flag bit 0 reads the set of all whole texts
      {{"ab"}, {"c"}, 1, true},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.whole_texts(c.unflagged, c.all);
    // The flags sit on the first arc alone, so the case also shows that a sentence takes on the
    // flags of an earlier word.
    f.graph(2, {{"a", A, 0, 1, 0.0, true, 0, c.flags}, {"b", B, 1, 2, 0.0}});
    ASSERT_TRUE(run_forward_search(f.state, nullptr));
    ASSERT_EQ(f.state.sentence_candidates.size(), 1u);
    const RealtimeCandidate& got = f.state.sentence_candidates[0];
    // The raw score is taken from the candidate itself; what is tested is the step from raw score
    // to rank, with or without the penalty term.
    EXPECT_EQ(got.rank_score, f.ranked({"a", "b"}, got.raw_score, c.penalised)) << int(c.flags);
    EXPECT_EQ(got.flag_bits[0], c.flags == 1);
  }

  // A word of two characters is no single-character sentence.
  Fixture f;
  f.whole_texts({"c"}, {"c"});
  // One longer word is enough to clear the mark for the whole sentence, although its first word is
  // a single character.
  f.graph(2, {{"a", A, 0, 1, 0.0}, {"\xE4\xBD\xA0\xE5\xA5\xBD", B, 1, 2, 0.0}});
  ASSERT_TRUE(run_forward_search(f.state, nullptr));
  ASSERT_EQ(f.state.sentence_candidates.size(), 1u);
  EXPECT_FALSE(f.result().final_records[0].single_character);
}

// A record takes its mode from its first word here and its flags from its second. The three
// sentences have the same text and equal ranks, so the order among them comes from the class, not
// from the order of the arcs.
TEST(ForwardSearch, ModesAndFlagsChooseTheLaneAndTheClass) {
  Fixture f;
  // Equal words and texts but different modes: three lanes, three sentences, class order on ties.
  f.graph(2, {{"a", A, 0, 1, 0.0, true, 1}, {"a", A, 0, 1, 0.0, true, 3}, {"a", A, 0, 1, 0.0, true, 0},
              {"b", B, 1, 2, 0.0, true, 0, 8}});
  ASSERT_TRUE(run_forward_search(f.state, nullptr));
  const auto& cs = f.state.sentence_candidates;
  ASSERT_EQ(cs.size(), 3u);
  EXPECT_EQ(std::get<SentenceOrigin>(cs[0].origin).sentence_class, 0);
  EXPECT_EQ(std::get<SentenceOrigin>(cs[1].origin).sentence_class, 1);
  EXPECT_EQ(std::get<SentenceOrigin>(cs[2].origin).sentence_class, 3);
  // The mode 0 arc was listed last, as ordinal 2, and still leads: class is compared before path.
  EXPECT_EQ(path_of(cs[0]), (std::vector<std::uint64_t>{2, 3}));
  EXPECT_EQ(cs[1].mode, 1);
  // Flags 8 is bit 3, so the fourth entry is set; the bit came from b.
  EXPECT_EQ(cs[2].flag_bits, (std::array<bool, 4>{false, false, false, true}));
  // The peak counts the records of a position over all its lanes: one in each of three lanes at
  // position 1.
  EXPECT_EQ(f.result().peak, 3u);
}

TEST(ForwardSearch, EquivalentRecordsMergeAndTheBetterStays) {
  Fixture f;
  // Two arcs of one word and text: the weaker record merges away at position 1. At the end,
  // different words with the same text merge too.
  f.graph(2, {{"a", A, 0, 1, -1.0}, {"a", A, 0, 1, 0.0}, {"b", B, 1, 2, 0.0}, {"b", D, 1, 2, -3.0}});
  ASSERT_TRUE(run_forward_search(f.state, nullptr));
  const ForwardResult& r = f.result();
  ASSERT_EQ(r.final_records.size(), 1u);
  EXPECT_EQ(r.final_records[0].path, (std::vector<std::uint64_t>{1, 2}));
  // Two arcs from the start, then two from the one record left: 2 + 2 = 4. Had both records
  // stayed, it would be 2 + 2 * 2 = 6.
  EXPECT_EQ(r.expanded, 4u);  // the merged record at position 1 is never expanded
}

// A closed arc, one with admitted false, extends a record when the row of that record's last word
// lists the arc's word. If the first key not typed as itself falls inside the arc, the other
// records score it as well, but that score alone makes no sentence.
TEST(ForwardSearch, ClosedArcsOnlyAfterExplicitTransitionsAndCrossingArcsOnlyScore) {
  // After "a" the rows list b; after "b" they do not. Nobody lists d.
  const std::vector<ArcSpec> arcs = {{"a", A, 0, 1, 0.0}, {"b", B, 0, 1, 0.0}, {"b", B, 1, 2, 0.0, false},
                                     {"d", D, 1, 2, 0.0, false}};
  Fixture f;
  f.graph(2, arcs);
  ASSERT_TRUE(run_forward_search(f.state, nullptr));
  const WordHistory left = f.state.transitions.left_context;
  const double sa = f.score(left, A, true);
  const double sb = f.score(left, B, true);
  const ForwardResult& r = f.result();
  ASSERT_EQ(r.final_records.size(), 1u);
  EXPECT_EQ(r.final_records[0].path, (std::vector<std::uint64_t>{0, 2}));
  EXPECT_EQ(r.arc_best[2], sa + f.score({left.last, A}, B, false));
  // No record scored d, so the entry is empty rather than some very low number.
  EXPECT_FALSE(r.arc_best[3]);
  // a and b from the start, then b after a: 3. The pairs a d, b b and b d were not expanded.
  EXPECT_EQ(r.expanded, 3u);
  for (const TransitionContext& context : f.state.transitions.contexts) {
    // Closed arcs leave both words, so the successor rows of both contexts had to be fetched to
    // decide which transitions are explicit.
    if (context.text == "a" || context.text == "b") {
      EXPECT_TRUE(context.successors != nullptr);
    }
  }

  // The first key not typed as itself lies inside the closed arcs: every record scores them.
  Fixture g;
  g.state.first_non_exact = 1;
  g.graph(2, arcs);
  ASSERT_TRUE(run_forward_search(g.state, nullptr));
  const ForwardResult& q = g.result();
  // Still one sentence: a b is the sole explicit transition, although four pairs now have scores.
  ASSERT_EQ(q.final_records.size(), 1u);
  // Two arcs from the start and both closed arcs from both records: 2 + 2 * 2 = 6.
  EXPECT_EQ(q.expanded, 6u);
  // The best over both records, since an arc keeps its highest score whichever word came before
  // it.
  const double bd = std::max(sa + g.score({left.last, A}, D, false), sb + g.score({left.last, B}, D, false));
  EXPECT_EQ(q.arc_best[3], bd);
  const double bb = std::max(sa + g.score({left.last, A}, B, false), sb + g.score({left.last, B}, B, false));
  EXPECT_EQ(q.arc_best[2], bb);

  // Before the arc's start, or at its end, it crosses nothing.
  for (const std::uint64_t b : {0u, 2u}) {
    Fixture h;
    h.state.first_non_exact = b;
    h.graph(2, arcs);
    ASSERT_TRUE(run_forward_search(h.state, nullptr));
    EXPECT_EQ(h.result().expanded, 3u) << b;
  }
}

// Conversion prefers the longer key, so after "a" the search cannot write "Y" yet: a "b" may
// follow and make "ab", which becomes "X". The code point waits as pending in the record until the
// next word or the end settles it.
TEST(ForwardSearch, TraditionalTextCarriesPendingCodePointsToTheEnd) {
  Fixture f;
  S2tTables table;
  table.s2t_map.emplace("ab", "X");
  table.s2t_map.emplace("a", "Y");
  // The length in code points of the longest key, "ab". It has to agree with the map filled above.
  table.s2t_max_key_chars = 2;
  f.state.traditional = &table;
  f.whole_texts({"X"}, {"X"});
  f.graph(3, {{"a", A, 0, 1, 0.0}, {"b", B, 1, 2, 0.0}, {"a", A, 1, 3, 0.0}, {"c", C, 2, 3, 0.0}});
  ASSERT_TRUE(run_forward_search(f.state, nullptr));
  std::vector<std::string> texts;
  for (const RealtimeCandidate& c : f.state.sentence_candidates) texts.push_back(c.display.text);
  std::sort(texts.begin(), texts.end());
  // a b c gives "X" and then "c", which no key matches. a a gives "Y" twice: the second "a"
  // settles the first, and the end of the input settles the second.
  EXPECT_EQ(texts, (std::vector<std::string>{"Xc", "YY"}));
  for (const LaneRecord& record : f.result().final_records) EXPECT_TRUE(record.pending.empty());
}

// Rejection acts when candidates are made, after the search has picked its records: both sentences
// are in the result, but "ab" is neither shown nor counted in the trace.
TEST(ForwardSearch, RejectedSentencesStayAmongTheFinalRecords) {
  Fixture f;
  // Set after the fixture built its engine handle; it works because the handle shares this same
  // model.
  f.model->choice.rejected_candidates = {"ab"};
  f.graph(2, {{"a", A, 0, 1, 0.0}, {"b", B, 1, 2, 0.0}, {"c", C, 1, 2, 0.0}});
  ASSERT_TRUE(run_forward_search(f.state, nullptr));
  EXPECT_EQ(f.result().final_records.size(), 2u);
  ASSERT_EQ(f.state.sentence_candidates.size(), 1u);
  EXPECT_EQ(f.state.sentence_candidates[0].display.text, "ac");
  EXPECT_NE(f.state.trace_lines.back().find(R"("sentence_explanations":1})"), std::string::npos);
}

TEST(ForwardSearch, RunsOnceAndAFailureStoresNothing) {
  Fixture f;
  f.graph(2, {{"a", A, 0, 1, 0.0}, {"b", B, 1, 2, 0.0}});
  ASSERT_TRUE(run_forward_search(f.state, nullptr));
  const auto first = f.state.forward_result;
  // With a result already stored the second call succeeds and does nothing: the pointer is the
  // same object and no further trace line appears.
  ASSERT_TRUE(run_forward_search(f.state, nullptr));
  EXPECT_EQ(f.state.forward_result, first);
  EXPECT_EQ(f.state.trace_lines.size(), 1u);

  // The infinite bonus sits once on a first word and once on a word that reaches the end, so both
  // kinds of step must notice it.
  const std::vector<std::vector<ArcSpec>> failing = {
      {{"a", A, 0, 1, std::numeric_limits<double>::infinity()}, {"b", B, 1, 2, 0.0}},
      {{"a", A, 0, 1, 0.0}, {"b", B, 1, 2, -std::numeric_limits<double>::infinity()}},
  };
  for (const auto& arcs : failing) {
    Fixture g;
    g.graph(2, arcs);
    // A placeholder candidate, there to show that a failed search leaves the previous list as it
    // was instead of clearing it.
    g.state.sentence_candidates.resize(1);
    EXPECT_EQ(run_forward_search(g.state, nullptr).error(), kNonfinite);
    EXPECT_EQ(g.state.forward_result, nullptr);
    EXPECT_EQ(g.state.sentence_candidates.size(), 1u);
    EXPECT_TRUE(g.state.trace_lines.empty());
  }

  // A state without a consistent graph.
  Fixture n;
  EXPECT_EQ(run_forward_search(n.state, nullptr).error(), "invalid realtime word graph");
  n.graph(2, {{"a", A, 0, 1, 0.0}});
  // The state holds the graph as const, but the fixture created it as a plain object, so casting
  // const away to change it is well defined. Emptying admitted leaves it shorter than arcs, which
  // the search must refuse.
  std::const_pointer_cast<WordGraph>(n.state.graph)->admitted.clear();
  EXPECT_EQ(run_forward_search(n.state, nullptr).error(), "invalid realtime word graph");
  EXPECT_EQ(n.state.forward_result, nullptr);

  Fixture c;
  c.graph(2, {{"a", A, 0, 1, 0.0}, {"b", B, 1, 2, 0.0}});
  // Raised before the search starts, so both entry points have to stop with the error and store
  // nothing.
  CancelFlag cancel{1};
  EXPECT_EQ(run_forward_search(c.state, &cancel).error(), "cancelled");
  EXPECT_EQ(forward_search(c.state, &cancel).error(), "cancelled");
  EXPECT_EQ(c.state.forward_result, nullptr);
}

// With the parallel flag, 16 records and 64 admitted arcs at one position, the scores come from
// the pair table; everything the search produces is the same as without it.
TEST(ForwardSearch, PairTableGivesTheSameSearch) {
  testdata::ImlxTables t;
  t.version = 3;
  std::vector<std::string> texts;
  for (int i = 0; i < 80; ++i) {
    texts.push_back({static_cast<char>('A' + i / 26), static_cast<char>('a' + i % 26)});
    t.words.push_back(texts.back());
    // The counts run from 5 to 105 and are all different, because 37 and 101 share no factor; word
    // 3 gets 5 + 111 % 101 = 15.
    t.counts.push_back(static_cast<std::uint32_t>(5 + (i * 37) % 101));
  }
  for (std::uint32_t w = 0; w < 16; ++w) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> row;
    // Each row lists about one in seven of the second words, so the search meets listed and
    // unlisted pairs alike. The count is at least 1, and the ids rise: word 0 lists 16, 23 and so
    // on up to 79.
    for (std::uint32_t next = 16 + w; next < 80; next += 7) row.push_back({next, 1 + (next * w) % 9});
    t.bigrams.push_back({w, row});
  }
  // The arcs hold views into texts, which is complete by now and must not grow while they are in
  // use.
  std::vector<ArcSpec> arcs;
  // These bonuses and the ones below are multiples of powers of two, so they are exact in binary
  // and bring no rounding of their own.
  for (std::uint32_t w = 0; w < 16; ++w) arcs.push_back({texts[w], w, 0, 1, -0.125 * w});
  for (std::uint32_t w = 16; w < 80; ++w) arcs.push_back({texts[w], w, 1, 2, 0.0625 * (w % 5)});

  Fixture plain(t), paired(t);
  plain.graph(2, arcs);
  paired.graph(2, arcs);
  paired.state.parallel = true;
  ASSERT_TRUE(run_forward_search(plain.state, nullptr));
  ASSERT_TRUE(run_forward_search(paired.state, nullptr));
  const ForwardResult& a = plain.result();
  const ForwardResult& b = paired.result();
  // 16 first words from the start, then 64 second words from each of the 16 records: 16 + 1024 =
  // 1040.
  EXPECT_EQ(a.expanded, 16u + 16u * 64u);
  EXPECT_EQ(b.expanded, a.expanded);
  EXPECT_EQ(b.peak, 16u);
  ASSERT_EQ(a.arc_best.size(), b.arc_best.size());
  for (std::size_t i = 0; i < a.arc_best.size(); ++i) {
    ASSERT_TRUE(a.arc_best[i] && b.arc_best[i]);
    // Compared as bits, so that even 0.0 and -0.0 would count as different.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*a.arc_best[i]), std::bit_cast<std::uint64_t>(*b.arc_best[i])) << i;
  }
  // All 1024 sentences share one mode and one set of flags, hence one lane, which keeps the best
  // of them up to its width.
  ASSERT_EQ(a.final_records.size(), kLaneWidth);
  ASSERT_EQ(b.final_records.size(), kLaneWidth);
  for (std::size_t i = 0; i < kLaneWidth; ++i) {
    EXPECT_EQ(a.final_records[i].path, b.final_records[i].path);
    EXPECT_EQ(a.final_records[i].rank_score, b.final_records[i].rank_score);
  }
  // Every table lookup counts as a request, as a single score does.
  EXPECT_EQ(paired.state.transitions.counters.requests, plain.state.transitions.counters.requests);
  // The contexts after the first words were never asked one word at a time.
  for (const TransitionContext& context : paired.state.transitions.contexts) {
    if (context.text && context.text->size() == 2) {
      EXPECT_FALSE(context.memo_present);
    }
  }
  // The counterpart: without the table these contexts were asked word by word, so the mark does
  // get set when single scores are used.
  for (const TransitionContext& context : plain.state.transitions.contexts) {
    if (context.text && context.text->size() == 2) {
      EXPECT_TRUE(context.memo_present);
    }
  }
}

// Records for the lane tests, made as the search makes them: a path's prefixes are records of
// their own, shared between the paths that start alike unless `shared` is off. Distinct words
// unless given; `change` edits the record before it is added.
struct Records {
  RecordStore store;
  bool shared = true;
  // Holds the records made for prefixes, not those that record() returns: a record for {1, 2} is
  // not reused as the parent of a later {1, 2, 3}.
  std::map<std::vector<std::uint64_t>, RecordId> prefixes;

  RecordId record(double rank, const std::vector<std::uint64_t>& path, std::uint8_t mode = 0, std::string text = "",
                  std::optional<std::uint32_t> last = std::nullopt, std::vector<char32_t> pending = {},
                  const std::function<void(SearchRecord&)>& change = {}) {
    RecordId parent = kNoRecord;
    // Makes the proper prefixes from the empty one upwards. For path {3, 4} these are the root and
    // {3}; a later {3, 5} finds both and hangs a new record under {3}. An empty path skips the
    // loop and becomes a root itself.
    for (std::size_t n = 0; n < path.size(); ++n) {
      const std::vector<std::uint64_t> prefix(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(n));
      const auto found = prefixes.find(prefix);
      if (found != prefixes.end()) {
        parent = found->second;
        continue;
      }
      SearchRecord step;
      step.parent = parent;
      step.depth = static_cast<std::uint32_t>(n);
      step.arc = n > 0 ? prefix.back() : 0;
      step.text_begin = store.text_end();
      parent = store.add(step);
      if (shared) prefixes[prefix] = parent;
    }
    SearchRecord r;
    r.parent = parent;
    r.depth = static_cast<std::uint32_t>(path.size());
    r.arc = path.empty() ? 0 : path.back();
    r.rank_score = r.raw_score = rank;
    r.mode = mode;
    const std::uint64_t tail = path.empty() ? 0 : path.back();
    // Without a text the last arc's number serves as text and as last word, so {1, 2} and {7, 2}
    // would count as equivalent in a lane; tests that want distinct records use distinct last
    // arcs. An empty text cannot be asked for.
    if (text.empty()) text = std::to_string(tail);
    r.text_begin = store.text_end();
    store.append_text(text);
    r.text_size = text.size();
    r.pending_size = pending.size();
    r.pending_begin = store.append_pending(pending);
    r.last_word = last ? last : std::optional<std::uint32_t>(static_cast<std::uint32_t>(tail));
    // Must come before add(), which works out the text hash from the record as it then stands.
    if (change) change(r);
    return store.add(r);
  }

  std::vector<std::uint64_t> path(RecordId id) const {
    std::vector<std::uint64_t> out;
    store.path(id, out);
    return out;
  }
  double rank(RecordId id) const { return store[id].rank_score; }

  // The keys a lane keeps beside its ids stay those of the records they stand beside.
  void expect_keys_in_step(const Lane& lane) const {
    for (std::uint32_t k = 0; k < lane.size; ++k) {
      EXPECT_EQ(lane.rank_keys[k], f64_total_order_key(rank(lane.ids[k]))) << k;
      for (std::uint32_t j = 0; j < lane.size; ++j) {
        const SearchRecord& a = store[lane.ids[k]];
        const SearchRecord& b = store[lane.ids[j]];
        const bool same_text = a.flags == b.flags && a.mode == b.mode && store.text(a) == store.text(b);
        // Checked in one direction only: equal flags, mode and text must give equal keys, while
        // different texts are allowed to share one.
        if (same_text) {
          EXPECT_EQ(lane.text_keys[k], lane.text_keys[j]) << k << " " << j;
        }
      }
    }
  }
};

// Comparing two records by their parents must give the same order as comparing the paths as
// vectors, where a prefix comes first: {1} before {1, 0}, and {9, 1, 1, 1} before {9, 1, 2}
// although it is longer.
TEST(RecordStore, PathsFollowTheParentsAndCompareAsVectors) {
  const std::vector<std::vector<std::uint64_t>> paths = {
      {}, {0}, {1}, {1, 0}, {1, 2}, {1, 2, 3}, {2, 0, 0}, {2, 1}, {9, 1, 1, 1}, {9, 1, 2}, {9, 2}, {10},
      {1, 2},  // a second record of an equal path: before neither
  };
  // Shared prefixes as the search makes them, and chains of their own that share nothing.
  for (const bool shared : {true, false}) {
    Records r;
    r.shared = shared;
    std::vector<RecordId> ids;
    for (const auto& path : paths) ids.push_back(r.record(0.0, path));
    for (std::size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(r.path(ids[i]), paths[i]);
      for (std::size_t j = 0; j < ids.size(); ++j) {
        EXPECT_EQ(r.store.path_before(ids[i], ids[j]), paths[i] < paths[j]) << shared << " " << i << " " << j;
      }
    }
  }
}

TEST(RecordStore, WrittenRecordsAndTheNewestTakenBack) {
  Records r;
  const RecordId a = r.record(2.5, {3, 4}, 1, "ab", 7, {U'x'});
  SearchRecord extra = r.store[a];
  extra.text_begin = r.store.text_end();
  r.store.append_text("zzz");
  extra.text_size = 3;
  extra.pending_begin = r.store.append_pending(std::vector<char32_t>{U'y', U'z'});
  extra.pending_size = 2;
  r.store.add(extra);
  const std::size_t records = r.store.size();
  r.store.drop_last();
  EXPECT_EQ(r.store.size(), records - 1);
  // The text storage ends again right after the two bytes of "ab": dropping the record took its
  // "zzz" along.
  EXPECT_EQ(r.store.text_end(), r.store[a].text_begin + 2);
  // What comes next starts where the dropped one did; the older record is untouched.
  const RecordId b = r.record(1.0, {3, 5}, 0, "cd");
  EXPECT_EQ(r.store.text(r.store[b]), "cd");
  EXPECT_EQ(r.store.pending(r.store[b]).size(), 0u);

  // Bytes and code points appended for a record that is never added are taken back alike.
  const std::size_t text_end = r.store.text_end();
  const std::size_t pending_end = r.store.pending_end();
  r.store.append_text("unused");
  r.store.append_pending(std::vector<char32_t>{U'q'});
  r.store.take_back(text_end, pending_end);
  EXPECT_EQ(r.store.text_end(), text_end);
  EXPECT_EQ(r.store.pending_end(), pending_end);
  EXPECT_EQ(r.store.text(r.store[b]), "cd");

  const LaneRecord w = r.store.written(a);
  EXPECT_EQ(w.path, (std::vector<std::uint64_t>{3, 4}));
  EXPECT_EQ(w.text, "ab");
  EXPECT_EQ(w.pending, (PendingCodePoints{U'x'}));
  // The word given to record(), not the last arc, which is 4.
  EXPECT_EQ(w.last_word, 7u);
  EXPECT_EQ(w.rank_score, 2.5);
  EXPECT_EQ(w.mode, 1);
}

// FNV-1a takes in one byte after another, so the hash of "ab" is the state from which the hash of
// "abc" goes on with "c". An extension can therefore start from its parent's hash, and the result
// must equal a hash over all the bytes.
TEST(RecordStore, AnExtensionHashesItsTextAsAWholeRecordWould) {
  // Parent texts and what each child appends, empty ones and multi-byte ones included.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"", "中"}, {"中", ""}, {"中", "国人"}, {"ab", "c"}, {"你好", "世界!"},
  };
  for (const auto& [before, after] : cases) {
    RecordStore store;
    SearchRecord parent;
    parent.text_begin = store.text_end();
    store.append_text(before);
    parent.text_size = static_cast<std::uint32_t>(before.size());
    const RecordId p = store.add(parent);

    SearchRecord child;
    child.parent = p;
    child.depth = 1;
    child.text_begin = store.text_end();
    // The parent's text is copied first and the new part follows at once, because a record's text
    // is a single run of bytes from text_begin.
    store.append_text_of(store[p]);
    store.append_text(after);
    child.text_size = static_cast<std::uint32_t>(before.size() + after.size());
    const RecordId extended = store.add_extension(child);
    // The same fields and bytes again, this time hashed from the beginning, for comparison.
    const RecordId whole = store.add(child);
    EXPECT_EQ(store.text(store[extended]), before + after);
    EXPECT_EQ(store[extended].text_hash, store[whole].text_hash) << before << "|" << after;
    const std::string joined = before + after;
    EXPECT_EQ(store[extended].text_hash,
              fnv1a64(ByteSpan(reinterpret_cast<const std::uint8_t*>(joined.data()), joined.size())));
  }
}

TEST(LaneInsert, AFullLaneKeepsItsBestAndTiesGoByClassThenPath) {
  Records r;
  Lane lane;
  for (std::uint64_t i = 0; i < kLaneWidth; ++i) {
    // Ranks 100 down to 69 with paths {10} to {41}. The texts differ, so nothing merges and the
    // lane fills to its width of 32.
    EXPECT_TRUE(lane_insert(r.store, lane, r.record(100.0 - static_cast<double>(i), {10 + i}), false));
  }
  ASSERT_EQ(lane.size, kLaneWidth);
  const RecordId last = lane.back();  // rank 69, path {41}

  // Equal rank, later path: past the width.
  EXPECT_FALSE(lane_insert(r.store, lane, r.record(69.0, {50}), false));
  EXPECT_EQ(lane.back(), last);
  // A lower rank loses even with a smaller path: the path is asked only when rank and class are
  // equal.
  EXPECT_FALSE(lane_insert(r.store, lane, r.record(68.0, {1}), false));
  EXPECT_EQ(lane.back(), last);
  // A longer path sorts after its prefix.
  EXPECT_FALSE(lane_insert(r.store, lane, r.record(69.0, {41, 0}), false));
  EXPECT_EQ(lane.back(), last);
  // Class 3 after class 0.
  EXPECT_FALSE(lane_insert(r.store, lane, r.record(69.0, {41}, 3), false));
  EXPECT_EQ(lane.back(), last);

  // Equal rank, smaller path: the old last drops.
  EXPECT_TRUE(lane_insert(r.store, lane, r.record(69.0, {5}), false));
  EXPECT_EQ(lane.size, kLaneWidth);
  EXPECT_EQ(r.path(lane.back()), (std::vector<std::uint64_t>{5}));
  EXPECT_TRUE(lane_insert(r.store, lane, r.record(1000.0, {7}), false));
  EXPECT_EQ(r.path(lane.ids[0]), (std::vector<std::uint64_t>{7}));
  // The new first record pushed out {5}, the last one at rank 69, so the end is now the record of
  // rank 70.
  EXPECT_EQ(r.rank(lane.ids[kLaneWidth - 1]), 70.0);
  EXPECT_TRUE(std::is_sorted(lane.begin(), lane.end(),
                             [&](RecordId a, RecordId b) { return hypothesis_before(r.store, a, b); }));
  r.expect_keys_in_step(lane);
}

TEST(LaneInsert, EquivalenceDiffersBeforeAndAtTheEnd) {
  // Same text, flags and mode; different last words.
  Records r;
  Lane mid, end;
  for (Lane* lane : {&mid, &end}) {
    // The weaker record goes in first, so at the end the second insert has to replace a held
    // record and not merely be refused. Before the end the last word still affects what follows,
    // so both stay.
    lane_insert(r.store, *lane, r.record(1.0, {1}, 0, "x", 1), lane == &end);
    lane_insert(r.store, *lane, r.record(2.0, {2}, 0, "x", 2), lane == &end);
  }
  EXPECT_EQ(mid.size, 2u);
  ASSERT_EQ(end.size, 1u);
  EXPECT_EQ(r.rank(end.ids[0]), 2.0);

  // A worse or equal equivalent is dropped; a better one takes the place of the old.
  Lane lane;
  EXPECT_TRUE(lane_insert(r.store, lane, r.record(5.0, {3}, 0, "x", 1), false));
  EXPECT_TRUE(lane_insert(r.store, lane, r.record(1.0, {4}, 0, "y", 2), false));
  // The same rank and path again: neither is before the other, and the held record wins.
  EXPECT_FALSE(lane_insert(r.store, lane, r.record(5.0, {3}, 0, "x", 1), false));
  EXPECT_FALSE(lane_insert(r.store, lane, r.record(4.0, {1}, 0, "x", 1), false));
  ASSERT_EQ(lane.size, 2u);
  EXPECT_EQ(r.path(lane.ids[0]), (std::vector<std::uint64_t>{3}));
  // Worse rank, earlier path: still worse.
  EXPECT_FALSE(lane_insert(r.store, lane, r.record(0.5, {0}, 0, "y", 2), false));
  EXPECT_EQ(r.rank(lane.ids[1]), 1.0);
  // Equal rank, earlier path: better.
  EXPECT_TRUE(lane_insert(r.store, lane, r.record(5.0, {2}, 0, "x", 1), false));
  ASSERT_EQ(lane.size, 2u);
  EXPECT_EQ(r.path(lane.ids[0]), (std::vector<std::uint64_t>{2}));
  // A better "y" takes the first place from the old first; the keys move with their records.
  EXPECT_TRUE(lane_insert(r.store, lane, r.record(7.0, {5}, 0, "y", 2), false));
  ASSERT_EQ(lane.size, 2u);
  EXPECT_EQ(r.path(lane.ids[0]), (std::vector<std::uint64_t>{5}));
  EXPECT_EQ(r.path(lane.ids[1]), (std::vector<std::uint64_t>{2}));
  r.expect_keys_in_step(lane);
  // Both are refused although the lane has plenty of room: each has a better equivalent in it, 7.0
  // for "y" and 5.0 for "x".
  EXPECT_FALSE(lane_insert(r.store, lane, r.record(6.0, {6}, 0, "y", 2), false));
  EXPECT_FALSE(lane_insert(r.store, lane, r.record(4.5, {6}, 0, "x", 1), false));

  // Each field that tells records apart, one at a time: a worse record that differs only there
  // still goes in beside the held one; at the end only flags, mode and text count.
  struct Case {
    const char* what;
    std::function<void(SearchRecord&)> change;
    std::vector<char32_t> pending;
    std::string text;
    bool apart_at_end;
  };
  const Case cases[] = {
      {"pending", {}, {U'a'}, "x", false},
      {"previous word", [](SearchRecord& s) { s.previous_word = 4; }, {}, "x", false},
      {"single character", [](SearchRecord& s) { s.single_character = false; }, {}, "x", false},
      {"last word", [](SearchRecord& s) { s.last_word = 9; }, {}, "x", false},
      {"flags", [](SearchRecord& s) { s.flags = 2; }, {}, "x", true},
      {"mode", [](SearchRecord& s) { s.mode = 2; }, {}, "x", true},
      {"text of the same length", {}, {}, "z", true},
      {"longer text", {}, {}, "xx", true},
  };
  for (const Case& c : cases) {
    for (const bool at_end : {false, true}) {
      Records q;
      Lane held;
      ASSERT_TRUE(lane_insert(q.store, held, q.record(5.0, {3}, 0, "x", 1), at_end));
      // Its rank is lower than the held 5.0, so if the two count as equivalent it is dropped and
      // the insert returns false; true means they were told apart.
      const RecordId worse = q.record(1.0, {4}, 0, c.text, 1, c.pending, c.change);
      EXPECT_EQ(lane_insert(q.store, held, worse, at_end), !at_end || c.apart_at_end) << c.what << " " << at_end;
    }
  }
}

TEST(LaneRecords, SortAndCollect) {
  // Both sort forms give the complete order: rank (binary64 total order), class, path.
  for (std::size_t n : {std::size_t{12}, std::size_t{40}}) {
    Records r;
    std::vector<RecordId> records;
    for (std::size_t i = 0; i < n; ++i) {
      // The ranks mix 0.0 and -0.0 with 0, 1 and 2, so many of them tie and the zeros differ in
      // sign alone.
      const double rank = i % 4 == 0 ? 0.0 : i % 4 == 1 ? -0.0 : static_cast<double>(i % 3);
      std::vector<std::uint64_t> path = {i % 5};
      // Odd records get a second arc, so paths of different lengths meet, some being prefixes of
      // others.
      if (i % 2) path.push_back(i);
      records.push_back(r.record(rank, path, static_cast<std::uint8_t>(i % 4)));
    }
    std::reverse(records.begin(), records.end());
    sort_lane_records(r.store, records);
    const auto key = [&](RecordId id) {
      // The rank key is negated so that a plain ascending tuple puts higher ranks first and then
      // lower classes and smaller paths.
      return std::make_tuple(-f64_total_order_key(r.rank(id)), sentence_class_of_mode(r.store[id].mode), r.path(id));
    };
    // Less or equal, because full ties occur: with 40 records, i = 0 and i = 20 agree in rank,
    // mode and path.
    for (std::size_t i = 1; i < n; ++i) EXPECT_LE(key(records[i - 1]), key(records[i])) << n << " at " << i;
    EXPECT_EQ(r.rank(records.front()), 2.0);
    EXPECT_TRUE(std::signbit(r.rank(records.back())));  // -0.0 sorts below +0.0
  }

  Records r;
  PositionLanes lanes;
  // Puts the id in directly, without ranking or merging, and leaves the lane's keys unset.
  const auto put = [](Lane& lane, RecordId id) { lane.ids[lane.size++] = id; };
  put(lanes[4], r.record(1.0, {1, 2}));
  put(lanes[0], r.record(9.0, {3}));
  put(lanes[0], r.record(2.0, {3, 4}));
  put(lanes[0], r.record(0.0, {}));
  // Gathers the lanes into one list in rank order. The record of path {3} has the best rank, 9.0,
  // but it and the empty path are left out, since a sentence needs at least two arcs.
  const auto collected = collect_lane_records(r.store, lanes);
  ASSERT_EQ(collected.size(), 2u);
  EXPECT_EQ(r.path(collected[0]), (std::vector<std::uint64_t>{3, 4}));
  EXPECT_EQ(r.path(collected[1]), (std::vector<std::uint64_t>{1, 2}));
  // Collecting also empties the lanes.
  for (const Lane& lane : lanes) EXPECT_TRUE(lane.empty());
}

}  // namespace
}  // namespace tavn
