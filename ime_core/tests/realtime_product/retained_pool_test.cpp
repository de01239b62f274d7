// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/retained_pool.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/realtime_product/published_candidates.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/zh_realtime/forward_search.h"

namespace tavn {
namespace {

// Builds retained pools from searched query states and checks that each stored path's score can be
// added up again from its parts to exactly the same bits. The fixture starts a query, turns its
// frame into a state and runs the forward search; the tests then hand that state and a gate
// outcome to build_retained_pool, which refuses a pool whose sums do not match. Choice weights and
// learned words must be in place before the state is made, since its scores are computed from
// them. The last test feeds hand-made parts straight to check_score_decomposition.
constexpr char kMismatch[] = "retained path native score decomposition mismatch";

class RetainedPoolTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    build({{"你好", 30, {"ni'hao"}},
           {"拟好", 3, {"ni'hao"}},
           {"好", 5, {"hao"}},
           {"你", 4, {"ni"}},
           {"我们", 20, {"wo'men"}},
           {"我", 10, {"wo"}},
           {"们", 2, {"men"}}});
  }

  RealtimeQuery query_of(std::string_view keys, std::vector<std::string> context = {}) {
    RealtimeQuery query;
    query.keys = keys;
    query.desired_count = 5;
    query.context = std::move(context);
    return query;
  }

  // The state of the full keys with its sentence candidates, as the query has it after the gate.
  RealtimeState state_of(const RealtimeQuery& query) {
    auto start = start_realtime_query(handle_, query);
    EXPECT_TRUE(start) << start.error();
    auto* frame = std::get_if<RealtimeFrame>(&*start);
    EXPECT_NE(frame, nullptr);
    auto state = realtime_state_of_frame(handle_, query, std::move(*frame), nullptr);
    EXPECT_TRUE(state) << state.error();
    auto searched = run_forward_search(*state, nullptr);
    EXPECT_TRUE(searched) << searched.error();
    return std::move(*state);
  }

  void set_choice_weights() {
    // Pair weights are keyed by the previous word, then by the word itself. After the context 他们,
    // the sentence 你好 我们 gets 0.5 + 1.5 for its first word and -0.25 + 0.125 for its second.
    ChoiceModel& choice = engine_layer_make_mut(handle_.layer).choice;
    choice.combined_words = {{"你好", 0.5}, {"我们", -0.25}, {"好", 0.75}};
    choice.combined_pairs = {{"你好", {{"我们", 0.125}}}, {"他们", {{"你好", 1.5}}}};
  }
};

TEST_F(RetainedPoolTest, EveryCandidateOfARealQueryDecomposesExactly) {
  struct Case {
    const char* keys;
    bool weights;
    std::vector<std::string> context;
    std::vector<std::string> learned;  // words the user layer counts before the query
  };
  const Case cases[] = {
      {"nihao", false, {}, {}},
      {"nihaowomen", false, {}, {}},
      {"nihao'women", false, {}, {}},
      {"nihaowomen", true, {}, {}},
      {"nihao", true, {"他们"}, {}},
      {"nihaowomen", true, {"他们"}, {}},
      // Personal counts without a context word: the sentence start's evidence is the general
      // one, which the decoder does not mix in a second time.
      {"nihao", false, {}, {"拟好"}},
      {"nihaowomen", true, {}, {"你", "好", "我们"}},
      {"nihaowomen", false, {"他们"}, {"你好", "我们"}},
  };
  bool sentences_seen = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Each case builds its lexicon anew before its own weights and learned words go in. This one
    // adds 他们 to the fixture's words, since some cases use it as context.
    build({{"你好", 30, {"ni'hao"}},
           {"拟好", 3, {"ni'hao"}},
           {"好", 5, {"hao"}},
           {"你", 4, {"ni"}},
           {"我们", 20, {"wo'men"}},
           {"我", 10, {"wo"}},
           {"们", 2, {"men"}},
           {"他们", 7, {"ta'men"}}});
    if (c.weights) set_choice_weights();
    if (!c.learned.empty()) apply_words_to_user_layer(handle_, c.learned, {}, 0.999);
    const RealtimeQuery query = query_of(c.keys, c.context);
    RealtimeState state = state_of(query);
    std::string key_bytes(c.keys);
    // The gate takes the key bytes without separators, so "nihao'women" is passed as "nihaowomen".
    std::erase(key_bytes, '\'');
    auto gate = apply_swap_gate(state, key_bytes, nullptr);
    ASSERT_TRUE(gate) << gate.error();
    auto pool = build_retained_pool(state, query, *gate, nullptr);
    ASSERT_TRUE(pool) << pool.error();

    const std::size_t sentences = state.sentence_candidates.size();
    sentences_seen = sentences_seen || sentences > 0;
    // The pool holds the sentences first and the whole words after them, so path i belongs to
    // whole word i - sentences once i reaches the sentence count.
    ASSERT_EQ(pool->paths.size(), sentences + state.whole_candidates.size());
    ASSERT_FALSE(pool->paths.empty());
    for (std::size_t i = 0; i < pool->paths.size(); ++i) {
      const RetainedPath& path = pool->paths[i];
      const RealtimeCandidate& candidate =
          i < sentences ? state.sentence_candidates[i] : state.whole_candidates[i - sentences];
      // Comparing the bit patterns leaves no tolerance: even a difference in the last place, or
      // between 0.0 and -0.0, fails.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(path.choice.raw_score), std::bit_cast<std::uint64_t>(candidate.raw_score));
      EXPECT_EQ(path.choice.origin, i < sentences ? ChoiceOrigin::sentence : ChoiceOrigin::whole);
      EXPECT_EQ(path.scores.whole, i >= sentences);
      EXPECT_EQ(path.scores.segments.size(), path.choice.segments.size());
      EXPECT_EQ(path.choice.bound_query, canonical_query_copy(query));
      EXPECT_TRUE(native_choice_digest_matches(path.choice));
      EXPECT_EQ(path.identity, query_identity_digest(path.choice));
      EXPECT_TRUE(check_score_decomposition(state.transitions.query.choice(), path.scores, path.choice));
    }
    EXPECT_EQ(pool->end_offset, state.graph->end_offset);
    EXPECT_EQ(pool->required_flag_bit0, gate->required_flag_bit0);
    EXPECT_EQ(pool->suggestion_present, gate->second.has_value());
  }
  // Guards the loop above: if no case produced a sentence, its sentence branches would pass
  // without having tested anything.
  EXPECT_TRUE(sentences_seen);
}

TEST_F(RetainedPoolTest, ATamperedScoreFailsTheDecomposition) {
  set_choice_weights();
  const RealtimeQuery query = query_of("nihaowomen");
  // A default outcome carries no second candidate, so the errors below come from the scores and
  // not from a missing suggestion.
  const GateOutcome gate;
  {
    RealtimeState state = state_of(query);
    ASSERT_FALSE(state.sentence_candidates.empty());
    RealtimeCandidate& sentence = state.sentence_candidates.back();
    // The smallest possible step towards zero is enough to be refused, which shows that the sum is
    // compared exactly.
    sentence.raw_score = std::nextafter(sentence.raw_score, 0.0);
    EXPECT_EQ(build_retained_pool(state, query, gate, nullptr).error(), kMismatch);
  }
  {
    RealtimeState state = state_of(query);
    RealtimeCandidate& sentence = state.sentence_candidates.front();
    // Here the raw score stays correct and just the ranking score moves, so the two are checked
    // separately.
    sentence.rank_score = std::nextafter(sentence.rank_score, -1e300);
    EXPECT_EQ(build_retained_pool(state, query, gate, nullptr).error(), kMismatch);
  }
  {
    const RealtimeQuery whole_query = query_of("nihao");
    RealtimeState state = state_of(whole_query);
    ASSERT_FALSE(state.whole_candidates.empty());
    state.whole_candidates.back().raw_score += 1.0;
    EXPECT_EQ(build_retained_pool(state, whole_query, gate, nullptr).error(), kMismatch);
  }
  // Scores read back under another choice model than the query scored with no longer add up.
  RealtimeState state = state_of(query);
  engine_layer_make_mut(handle_.layer).choice.combined_words["我们"] = 0.0;
  // The state refers to the layer by plain pointer, so it is pointed at the handle's current layer
  // to make the check read the new weight. 我们 now adds 0.0 where the search had added -0.25.
  state.transitions.query.layer = handle_.layer.get();
  EXPECT_EQ(build_retained_pool(state, query, gate, nullptr).error(), kMismatch);
}

TEST_F(RetainedPoolTest, TheSuggestionIsFoundSentencesFirstAndAdmittedWhenFlagged) {
  const RealtimeQuery query = query_of("nihao");
  RealtimeState state = state_of(query);
  ASSERT_GE(state.whole_candidates.size(), 2u);
  state.whole_candidates[1].flag_bits[0] = true;  // flags do not enter the scores

  GateOutcome closed;
  // This gate wants flag bit 0 clear, so whole word 0 is admitted and the flagged whole word 1 is
  // kept in the pool without being admitted.
  closed.required_flag_bit0 = kFlagBit0Clear;
  auto pool = build_retained_pool(state, query, closed, nullptr);
  ASSERT_TRUE(pool) << pool.error();
  const std::size_t sentences = state.sentence_candidates.size();
  EXPECT_FALSE(pool->suggestion_present);
  EXPECT_FALSE(pool->suggestion_identity.has_value());
  EXPECT_TRUE(pool->paths[sentences].admitted);
  EXPECT_FALSE(pool->paths[sentences + 1].admitted);

  GateOutcome with_second = closed;
  // The flagged word itself becomes the suggestion. That admits it although the gate's flag rule
  // still refuses it, and its position counts from the start of the pool, sentences included.
  with_second.second = clone_realtime_candidate(state.whole_candidates[1]);
  pool = build_retained_pool(state, query, with_second, nullptr);
  ASSERT_TRUE(pool) << pool.error();
  EXPECT_TRUE(pool->suggestion_present);
  EXPECT_EQ(pool->suggestion_position, sentences + 1);
  EXPECT_EQ(pool->suggestion_identity, pool->paths[sentences + 1].identity);
  EXPECT_TRUE(pool->paths[sentences + 1].admitted);

  GateOutcome open = closed;
  // Accepting either value of the bit does not lift the separate exclude_flagged rule, so the
  // flagged word is still not admitted.
  open.required_flag_bit0 = kFlagBit0Either;
  open.exclude_flagged = true;
  pool = build_retained_pool(state, query, open, nullptr);
  ASSERT_TRUE(pool) << pool.error();
  EXPECT_EQ(pool->exclude_flagged, 1);
  EXPECT_EQ(pool->required_flag_bit0, kFlagBit0Either);
  EXPECT_TRUE(pool->paths[sentences].admitted);
  EXPECT_FALSE(pool->paths[sentences + 1].admitted);

  // A second whose path no stored sentence has: its choice is built, then it is not found.
  GateOutcome stranger = closed;
  stranger.second = clone_realtime_candidate(state.whole_candidates[0]);
  // The path is replaced by one made of the graph's last arc alone.
  stranger.second->origin = SentenceOrigin{{state.graph->arcs.size() - 1}, 0};
  EXPECT_EQ(build_retained_pool(state, query, stranger, nullptr).error(), "gate suggestion missing from retained pool");

  CancelFlag cancel{1};
  EXPECT_EQ(build_retained_pool(state, query, closed, &cancel).error(), "cancelled");
}

// Sums of hand-made parts: the order of the additions is fixed, so exact bits are known.
TEST(RetainedDecomposition, PartsAddInTheirFixedOrder) {
  ChoiceModel choices;
  choices.combined_words = {{"你好", 0.25}, {"我们", 0.1}};
  choices.combined_pairs = {{"他", {{"你好", 0.125}}}, {"你好", {{"我们", 0.3}}}};

  RetainedScores whole;
  whole.whole = true;
  whole.segments = {{"你好", "他", -2.0, 0.5}};
  whole.terms.slots[0] = {false, 1.0};
  whole.terms.count = 1;
  NativeChoice choice;
  // The sum is word weight, pair weight, segment score, then bonus: 0.25 + 0.125 - 2.0 + 0.5 =
  // -1.125. The one ranking term of 1.0 is added on top, for a ranking score of -0.125.
  choice.raw_score = ((0.25 + 0.125) + -2.0) + 0.5;
  choice.ranking_score = choice.raw_score + 1.0;
  EXPECT_TRUE(check_score_decomposition(choices, whole, choice));
  // Leaving the term out of the ranking score is a mismatch even though the raw score is right.
  choice.ranking_score = choice.raw_score;
  EXPECT_EQ(check_score_decomposition(choices, whole, choice).error(), kMismatch);

  // A sentence adds segment by segment; the second pair weight uses the first segment's text; a
  // text without a learned weight adds 0.
  RetainedScores sentence;
  sentence.segments = {{"你好", std::nullopt, -1.7, 0.3}, {"我们", "你好", -2.9, 0.7}, {"好", "我们", -0.3, 0.1}};
  double acc = 0.0;
  // Weights and segment score are summed first, then added to the running value, and the bonus
  // goes in last as its own addition. Other groupings can round differently in the last bit, so
  // the check has to add in this order. The first segment has no previous word and gets no pair
  // weight, although 他 before 你好 has one. The running value goes to about -1.15, then -2.95, then
  // -3.15.
  acc = (acc + ((0.25 + 0.0) + -1.7)) + 0.3;
  acc = (acc + ((0.1 + 0.3) + -2.9)) + 0.7;
  acc = (acc + ((0.0 + 0.0) + -0.3)) + 0.1;
  choice.raw_score = acc;
  choice.ranking_score = acc;
  EXPECT_TRUE(check_score_decomposition(choices, sentence, choice));
  choice.raw_score = std::nextafter(acc, 0.0);
  choice.ranking_score = choice.raw_score;
  EXPECT_EQ(check_score_decomposition(choices, sentence, choice).error(), kMismatch);

  // A whole word's single segment is never added to an earlier value.
  RetainedScores two = whole;
  // The extra segment placed in front would bring about -4.9 if it were added, yet the expected
  // raw score stays at -1.125, the value of the last segment alone.
  two.segments.insert(two.segments.begin(), RetainedSegmentScore{"我们", std::nullopt, -5.0, 0.0});
  choice.raw_score = ((0.25 + 0.125) + -2.0) + 0.5;
  choice.ranking_score = choice.raw_score + 1.0;
  EXPECT_TRUE(check_score_decomposition(choices, two, choice));

  const double inf = std::numeric_limits<double>::infinity();
  constexpr char kNonfinite[] = "domain_error: nonfinite operation/certificate";
  // The raw score in choice no longer fits this sentence either, so the nonfinite error must be
  // reported ahead of a mismatch.
  sentence.segments[1].score = -inf;
  EXPECT_EQ(check_score_decomposition(choices, sentence, choice).error(), kNonfinite);
  sentence.segments[1].score = -2.9;
  // Each bonus is finite by itself. The running value still is after the first one, and the second
  // one overflows it, so intermediate sums are checked as well as the parts.
  sentence.segments[2].bonus = std::numeric_limits<double>::max();
  sentence.segments[1].bonus = std::numeric_limits<double>::max();
  EXPECT_EQ(check_score_decomposition(choices, sentence, choice).error(), kNonfinite);
  // The raw score of -1.125 still fits here, so the failure comes from the ranking terms: two of
  // the largest double overflow when added. The count has to be raised to 2 for the second slot to
  // take part.
  whole.terms.slots[0] = {false, std::numeric_limits<double>::max()};
  whole.terms.slots[1] = {false, std::numeric_limits<double>::max()};
  whole.terms.count = 2;
  EXPECT_EQ(check_score_decomposition(choices, whole, choice).error(), kNonfinite);
}

}  // namespace
}  // namespace tavn
