// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/realtime_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/realtime_product/composition_memo.h"
#include "ime_core/zh_input_preview/input_preview.h"

namespace tavn {
namespace {

// Runs realtime queries from keys to product and checks the ranked state between the two stages.
// Full queries go through realtime_query, while state_of stops after the state is built, so that
// its scores, arcs and explanations can be compared. The tests cover early ends, what a
// composition memo keeps between queries, the order of candidates, rejected words and damaged
// personal counts. A memo is passed from one query to the next, so the order of calls in those
// tests is part of what they check.
class RealtimeDriverTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    build({{"你好", 30, {"ni'hao"}}, {"拟好", 3, {"ni'hao"}}, {"好", 5, {"hao"}}, {"你", 4, {"ni"}}});
  }

  // No context is set, so the left context is absent unless a test adds one.
  static RealtimeQuery query_of(std::string_view keys, ChineseInputLayout layout = ChineseInputLayout::letters) {
    RealtimeQuery query;
    query.keys = keys;
    query.layout = layout;
    query.desired_count = 5;
    return query;
  }

  // Builds the preview expected when no reading was found, by giving the progress check an empty
  // list of segments. The tests compare it as JSON with the product's own preview.
  static std::string unsegmented_preview(std::string_view keys) {
    auto preview = check_input_progress(keys, std::span<const InputSegment>(), nullptr);
    return input_preview_json(*preview, nullptr).value_or("cancelled");
  }

  // An early end is a success with an empty product, not an error: the preview still shows the
  // keys, while candidates, language model results and trace lines are empty. A failed ASSERT
  // leaves this helper but not the calling test, so the keys are added to the messages.
  static void expect_unpublished(const Result<RealtimeProduct>& product, std::string_view keys) {
    ASSERT_TRUE(product.has_value()) << keys << ": " << product.error();
    EXPECT_EQ(input_preview_json(product->preview, nullptr).value_or("cancelled"), unsegmented_preview(keys)) << keys;
    EXPECT_TRUE(product->candidates.empty() && product->candidate_flags.empty() && product->native_choices.empty());
    EXPECT_TRUE(product->lm_results.empty());
    EXPECT_TRUE(product->trace_lines.empty());
    EXPECT_FALSE(product->has_more);
  }

  // Errors are returned and not checked here, so each test decides how to report them. A start
  // that holds no frame becomes the error "ended early".
  Result<RealtimeState> state_of(const RealtimeQuery& query) {
    auto start = start_realtime_query(handle_, query);
    if (!start) return fail(std::move(start.error()));
    auto* frame = std::get_if<RealtimeFrame>(&*start);
    if (frame == nullptr) return fail("ended early");
    return realtime_state_of_frame(handle_, query, std::move(*frame), nullptr);
  }
};

TEST_F(RealtimeDriverTest, EarlyExits) {
  RealtimeQuery query = query_of("nihao");
  // The flag is set before the query starts, so the query must end with an error and not with an
  // empty product.
  CancelFlag cancel{1};
  EXPECT_EQ(realtime_query(handle_, query, {.cancel = &cancel}).error(), "cancelled");
  // The largest 64-bit value leaves no room to add anything to the demand. This is reported as an
  // invalid request and not wrapped round to a small number.
  query.desired_count = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(realtime_query(handle_, query).error(), "invalid request: candidate demand overflow");

  // No keys, separators alone and a character that is no pinyin letter all end early without an
  // error.
  for (const char* keys : {"", "'''", "ni!hao"}) expect_unpublished(realtime_query(handle_, query_of(keys)), keys);
  expect_unpublished(realtime_query(handle_, query_of("6441", ChineseInputLayout::digits)), "6441");
  // A strict query whose readings stop short of the last key.
  expect_unpublished(realtime_query(handle_, query_of("nihaoa"), {.strict = true}), "nihaoa");
}

// A query that explains itself counts its work in its trace, so it leaves the composition's kept
// transition scores alone; a plain query keeps its scores for the next key.
TEST_F(RealtimeDriverTest, OnlyPlainQueriesKeepTransitionScores) {
  // The explaining query runs first, while the memo is empty, so a count of 0 shows that it stored
  // nothing. After a plain query the count would be above 0 already.
  CompositionMemo memo;
  RealtimeQuery query = query_of("nihao");
  query.explain = true;
  ASSERT_TRUE(realtime_query(handle_, query, {.composition = &memo}).has_value());
  EXPECT_EQ(memo.transitions.score_count(), 0u);
  query.explain = false;
  ASSERT_TRUE(realtime_query(handle_, query, {.composition = &memo}).has_value());
  EXPECT_GT(memo.transitions.score_count(), 0u);
}

// A plain query leaves its transition state for the composition's next key; an explaining query
// neither takes nor leaves one; a query under another context starts afresh and pages as a query
// without a memo does.
TEST_F(RealtimeDriverTest, OnlyPlainQueriesLeaveTheirTransitionStateToTheNextKey) {
  CompositionMemo memo;
  RealtimeQuery query = query_of("nihao");
  ASSERT_TRUE(realtime_query(handle_, query, {.composition = &memo}).has_value());
  ASSERT_TRUE(memo.state.has_value());
  // The number of contexts is noted before the explaining query. Finding the same number
  // afterwards, with the state still present, shows that the query neither took the state out nor
  // replaced it.
  const std::size_t contexts = memo.state->contexts.size();
  EXPECT_GT(contexts, 0u);
  query.explain = true;
  ASSERT_TRUE(realtime_query(handle_, query, {.composition = &memo}).has_value());
  ASSERT_TRUE(memo.state.has_value());
  EXPECT_EQ(memo.state->contexts.size(), contexts);

  query.explain = false;
  // The kept state was built without a context. Reusing it here would score the words after the
  // wrong text, so the query has to start again.
  query.context = {"你好"};
  auto with_memo = realtime_query(handle_, query, {.composition = &memo});
  auto without = realtime_query(handle_, query, {});
  ASSERT_TRUE(with_memo.has_value()) << with_memo.error();
  ASSERT_TRUE(without.has_value()) << without.error();
  ASSERT_EQ(with_memo->candidates.size(), without->candidates.size());
  for (std::size_t i = 0; i < without->candidates.size(); ++i) {
    EXPECT_EQ(with_memo->candidates[i].text, without->candidates[i].text) << i;
    // The scores are compared for exact equality, not within a tolerance: passing a memo must not
    // change the result in any digit.
    EXPECT_EQ(with_memo->candidates[i].ui_score, without->candidates[i].ui_score) << i;
  }
  // This state is built without the memo and gives the left context that the new query should have
  // left behind, in place of the earlier one.
  auto fresh = state_of(query);
  ASSERT_TRUE(fresh.has_value()) << fresh.error();
  ASSERT_TRUE(memo.state.has_value());
  EXPECT_EQ(memo.state->left_context_text, fresh->transitions.left_context_text);
}

TEST_F(RealtimeDriverTest, TheStateHoldsRankedWholeAndPartialCandidates) {
  struct Case {
    const char* keys;
    ChineseInputLayout layout;
    std::vector<std::string> whole;  // by rank score
    std::vector<std::pair<std::string, std::uint64_t>> partial;  // text, key count
  };
  // The digit keys are also read in a second, weaker mode that scores the same words lower.
  const Case cases[] = {
      {"nihao", ChineseInputLayout::letters, {"你好", "拟好"}, {{"你", 2}}},
      {"64426", ChineseInputLayout::digits, {"你好", "拟好", "你好", "拟好"}, {{"你", 2}, {"你", 1}, {"你好", 2}, {"拟好", 2}}},
  };
  for (const Case& k : cases) {
    const char* keys = k.keys;
    auto state = state_of(query_of(keys, k.layout));
    ASSERT_TRUE(state) << keys << ": " << state.error();
    // There is one position for each key in both layouts, so a word that covers the whole input
    // ends at 5.
    EXPECT_EQ(state->graph->position_count, 5u);
    EXPECT_TRUE(state->transitions.left_context_text == std::nullopt);

    std::vector<std::string> whole;
    for (const RealtimeCandidate& c : state->whole_candidates) whole.push_back(c.display.text);
    EXPECT_EQ(whole, k.whole) << keys;
    ASSERT_GE(state->whole_candidates.size(), 2u) << keys;
    const RealtimeCandidate& best = state->whole_candidates[0];
    const RealtimeCandidate& second = state->whole_candidates[1];
    // The comparison is strict, so two equal rank scores would fail as well as a wrong order. It
    // also covers the repeated texts of the digit case.
    for (std::size_t i = 1; i < state->whole_candidates.size(); ++i)
      EXPECT_GT(state->whole_candidates[i - 1].rank_score, state->whole_candidates[i].rank_score) << keys << i;
    EXPECT_GT(best.raw_score, second.raw_score);
    // The best whole candidate has a display score of exactly 0.98, and the next one must stay
    // below it.
    EXPECT_EQ(best.display.ui_score, 0.98);
    EXPECT_LT(second.display.ui_score, 0.98);
    EXPECT_EQ(best.display.key_count, 5u);
    EXPECT_EQ(best.display.readings, "ni'hao");
    // Both first indexes name their entries in the first-word scores.
    for (const RealtimeCandidate& c : state->whole_candidates) {
      // Follows the link that publishing depends on: from the candidate to its score entry, and
      // from there to an arc that must end at the last key.
      const std::uint64_t r = std::get<WholeOrigin>(c.origin).first_index;
      ASSERT_LT(r, state->first_word_scores.size());
      EXPECT_EQ(state->first_word_scores[r].raw_score, c.raw_score);
      EXPECT_EQ(state->first_word_arcs[state->first_word_scores[r].arc].end, 5u);
    }

    // Words that cover a prefix of the keys; 好 does not begin the input. The digit keys also
    // read a word from its first keys alone.
    std::vector<std::pair<std::string, std::uint64_t>> partial;
    for (const PartialCandidate& c : state->partial_candidates) partial.emplace_back(c.display.text, c.display.key_count);
    EXPECT_EQ(partial, k.partial) << keys;
    EXPECT_TRUE(state->explanations.empty());  // not explaining
    // The set holds each text once, so both layouts give the same two entries although the digit
    // case has four whole candidates.
    EXPECT_EQ(state->whole_texts->all, (TextSet{"你好", "拟好"}));
  }
}

TEST_F(RealtimeDriverTest, ARejectedWordIsNoCandidateButIsExplained) {
  // The rejection is in place before the state is built, because the candidates are filtered while
  // that happens.
  engine_layer_make_mut(handle_.layer).choice.rejected_candidates.insert("你好");
  RealtimeQuery query = query_of("nihao");
  query.explain = true;
  auto state = state_of(query);
  ASSERT_TRUE(state) << state.error();
  ASSERT_EQ(state->whole_candidates.size(), 1u);
  EXPECT_EQ(state->whole_candidates[0].display.text, "拟好");
  // 你 appears as well, since words that cover just part of the keys are explained too. The
  // rejected 你好 still comes first, so rejection does not change its place.
  std::vector<std::string> explained;
  for (const ExplanationRecord& record : state->explanations) explained.push_back(record.word_text);
  // In first-word order: 你 scores above 拟好.
  EXPECT_EQ(explained, (std::vector<std::string>{"你好", "你", "拟好"}));
}

TEST_F(RealtimeDriverTest, TheProductCountsTheDamagedPersonalCountsItsEvidenceLeftOut) {
  // This query runs before a user model is set. It gives the count of 0 and the number of
  // candidates that the damaged run is compared with.
  auto clean = realtime_query(handle_, query_of("nihao"));
  ASSERT_TRUE(clean) << clean.error();
  EXPECT_EQ(clean->skipped_personal_counts, 0u);

  auto model = std::make_shared<UserModel>();
  model->language = "zh";
  model->unigrams["你"] = 2.0;
  // A NaN and a negative number are the two damaged counts. The valid 2.0 for 你 must not be
  // counted, so the expected total is 2 and not 3.
  model->unigrams["好"] = std::numeric_limits<double>::quiet_NaN();
  model->unigrams["拟好"] = -1.0;
  handle_.user_model = model;
  auto damaged = realtime_query(handle_, query_of("nihao"));
  ASSERT_TRUE(damaged) << damaged.error();
  EXPECT_EQ(damaged->skipped_personal_counts, 2u);
  // Damaged counts are left out of the evidence, but their words stay: 好 and 拟好 remain in the
  // lexicon, and the query still succeeds with as many candidates as before.
  EXPECT_EQ(damaged->candidates.size(), clean->candidates.size());
}

}  // namespace
}  // namespace tavn
