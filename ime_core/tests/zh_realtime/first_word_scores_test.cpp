// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/first_word_scores.h"

#include <deque>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/terminal_score/terminal_score.h"
#include "ime_core/zh_personal_evidence/personal_evidence_query.h"
#include "ime_core/zh_realtime/path_terms.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

// Test texts in place for the program's life: arcs hold plain views of their readings.
std::string_view kept_text(std::string text) {
  // A deque does not move its elements when it grows at the end, so views handed out earlier stay
  // valid. A vector would move the strings, and with them any short text stored inside the string
  // object.
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text));
}


// Word ids are positions in the fixture's word and count tables, so these must keep the order of
// t.words.
constexpr std::uint32_t A = 0, B = 1, C = 2, D = 3;

// The default raw_end of -2 means "same as end". Any other value is stored as given, which lets a
// test pass -1 for an arc that ends at a separator.
WordGraphArc arc(std::string_view text, std::uint32_t word, std::uint64_t end, double bonus, std::uint8_t flags = 0,
                 std::int32_t raw_end = -2) {
  WordGraphArc a;
  a.text = text;
  a.word = word;
  a.start = 0;
  a.end = end;
  a.bonus = bonus;
  a.flags = flags;
  a.raw_end = raw_end == -2 ? static_cast<std::int32_t>(end) : raw_end;
  a.reading = kept_text(std::string(text) + "'x");
  return a;
}

// Keys "abc": positions 0 to 3; only positions 0, 2 and 3 can reach the end.
struct Fixture {
  std::shared_ptr<UserModel> model = std::make_shared<UserModel>();
  EngineHandle handle;
  RealtimeState state;

  Fixture() {
    testdata::ImlxTables t;
    t.version = 3;
    t.words = {"a", "b", "c", "d"};
    t.counts = {10, 20, 30, 40};
    // After the sentence start, a, b and c have counts 4, 2 and 1, while d has no entry.
    t.bigrams = {{A, {{B, 3}, {C, 1}}}, {kSentenceStartWord, {{A, 4}, {B, 2}, {C, 1}}}};
    handle = make_engine_handle(testdata::with_ngram_sums(testdata::engine_from_tables(t)));
    // The rejected word is in the model, and the model is on the handle, before the evidence query
    // is built from that handle.
    model->choice.rejected_candidates = {"d"};
    handle.user_model = model;
    auto evidence = personal_evidence_query(handle, {}, nullptr);
    EXPECT_TRUE(evidence) << evidence.error();
    state.transitions = transition_state_for(std::move(*evidence));
    auto graph = std::make_shared<WordGraph>();
    graph->position_count = 3;
    // Indexed by position, so it needs one entry more than position_count: four entries for
    // positions 0 to 3.
    graph->can_finish = {1, 0, 1, 1};
    state.graph = graph;
    state.engine = handle;
    state.explain = true;
  }

  // Expected raw score: the transition from the left context to the word, plus the arc's bonus.
  // The tests compare it exactly, so the addition has to stay in this form.
  double raw(std::uint32_t word, double bonus) {
    return *choice_transition_score(state.transitions, state.transitions.left_context, word, true, nullptr) + bonus;
  }
};

// Of six arcs, three are scored: b with bonus 10, c with -1 and d with -5. The others drop out for
// a dead-end position, a separator end and a start past 0.
TEST(RealtimeScores, WholeAndPartialCandidatesFromTheFirstWords) {
  Fixture f;
  f.state.first_word_arcs = {
      arc("a", A, 1, 0.0),                  // its end cannot reach the end of the input
      arc("c", C, 3, -1.0, 1),              // whole, flagged
      arc("d", D, 3, -5.0),                 // whole, rejected
      arc("b", B, 2, 10.0),                 // partial, the best score
      arc("b", B, 2, 20.0, 0, -1),          // ends at a separator
  };
  f.state.first_word_arcs.push_back(arc("a", A, 2, 0.0));
  f.state.first_word_arcs.back().start = 1;  // does not begin the input
  ASSERT_TRUE(realtime_scores(f.state, 3, nullptr));
  const RealtimeState& out = f.state;

  ASSERT_EQ(out.first_word_scores.size(), 3u);
  // The arc field is an index into first_word_arcs, not a word id. The b arc was added fourth, so
  // the best score carries 3.
  EXPECT_EQ(out.first_word_scores[0].arc, 3u);
  EXPECT_EQ(out.first_word_scores[1].arc, 1u);
  EXPECT_EQ(out.first_word_scores[2].arc, 2u);
  const double rb = f.raw(B, 10.0), rc = f.raw(C, -1.0), rd = f.raw(D, -5.0);
  EXPECT_EQ(out.first_word_scores[0].raw_score, rb);

  ASSERT_EQ(out.partial_candidates.size(), 1u);
  EXPECT_EQ(out.partial_candidates[0].display.text, "b");
  EXPECT_EQ(out.partial_candidates[0].display.ui_score, 0.98);
  EXPECT_EQ(out.partial_candidates[0].display.key_count, 2u);
  // Here first_index is the place in the sorted scores: b is arc 3 but comes first, so it gets 0.
  EXPECT_EQ(out.partial_candidates[0].first_index, 0u);

  ASSERT_EQ(out.whole_candidates.size(), 1u);  // "d" is rejected
  const RealtimeCandidate& c = out.whole_candidates[0];
  EXPECT_EQ(c.display.text, "c");
  EXPECT_EQ(c.display.readings, "c'x");
  // The ui score is the exponential of the distance to the reference score, capped at 1 and scaled
  // by 0.98. The reference b has distance 0 and so gets 0.98 itself.
  EXPECT_EQ(c.display.ui_score, std::min(std::exp(rc - rb), 1.0) * 0.98);
  EXPECT_EQ(std::get<WholeOrigin>(c.origin).first_index, 1u);
  EXPECT_EQ(c.raw_score, rc);
  const TerminalTerms terms = whole_candidate_terms(f.state.transitions.query, 0, false, 0, 1, "c'x", "c", false);
  EXPECT_EQ(c.rank_score, *apply_terminal_score(terms, rc));
  // The arc's flags value 1 sets only the first element.
  EXPECT_EQ(c.flag_bits, (std::array<bool, 4>{true, false, false, false}));

  // The rejected word is still explained and still counts as a whole-input text.
  ASSERT_EQ(out.explanations.size(), 3u);
  EXPECT_EQ(out.explanations[2].word_text, "d");
  EXPECT_EQ(out.explanations[2].raw_score, rd);
  ASSERT_TRUE(f.state.whole_texts);
  // Only words that reach position 3 count, so b, which ends at 2, is missing. The flagged c is
  // left out of the second set.
  EXPECT_EQ(f.state.whole_texts->all, (TextSet{"c", "d"}));
  EXPECT_EQ(f.state.whole_texts->unflagged, (TextSet{"d"}));
}

TEST(RealtimeScores, ReferenceIsTheBestUnflaggedWordAndTiesPreferTheLongerWord) {
  Fixture f;
  // The two a arcs differ only in their end, which makes their raw scores equal and leaves the
  // order to the tie rule. The bonus of 30 puts the flagged b on top.
  f.state.first_word_arcs = {arc("a", A, 2, 0.0), arc("b", B, 3, 30.0, 1), arc("a", A, 3, 0.0)};
  ASSERT_TRUE(realtime_scores(f.state, 1, nullptr));
  const RealtimeState& out = f.state;
  ASSERT_EQ(out.first_word_scores.size(), 3u);
  EXPECT_EQ(out.first_word_scores[0].arc, 1u);
  EXPECT_EQ(out.first_word_scores[1].arc, 2u);  // equal raw score, ends further right
  EXPECT_EQ(out.first_word_scores[2].arc, 0u);
  // The a arc ending at 2 is partial, which leaves b and the longer a. That a is the reference,
  // and b scores above it, so the cap brings both to the same ui score.
  ASSERT_EQ(out.whole_candidates.size(), 2u);
  // Ui scores are measured against the best unflagged word; a flagged word above it gets 0.98.
  for (const RealtimeCandidate& c : out.whole_candidates) EXPECT_EQ(c.display.ui_score, 0.98);
  // A single key makes whole candidates but no whole-text sets.
  EXPECT_TRUE(f.state.whole_texts->all.empty());
  EXPECT_TRUE(f.state.whole_texts->unflagged.empty());
  EXPECT_TRUE(out.explanations.size() == 3u);
}

TEST(RealtimeScores, NothingToScoreAndCancel) {
  Fixture f;
  // No arcs at all is a success with empty results, not an error.
  ASSERT_TRUE(realtime_scores(f.state, 3, nullptr));
  const RealtimeState& out = f.state;
  EXPECT_TRUE(out.first_word_scores.empty() && out.whole_candidates.empty() && out.partial_candidates.empty());
  f.state.first_word_arcs = {arc("c", C, 3, 0.0)};
  CancelFlag cancel{1};
  EXPECT_EQ(realtime_scores(f.state, 3, &cancel).error(), "cancelled");
  // An infinite bonus makes the raw score infinite, and the call reports an error instead of
  // ranking it.
  f.state.first_word_arcs = {arc("c", C, 3, INFINITY)};
  EXPECT_EQ(realtime_scores(f.state, 3, nullptr).error(), "domain_error: nonfinite operation/certificate");
}

}  // namespace
}  // namespace tavn
