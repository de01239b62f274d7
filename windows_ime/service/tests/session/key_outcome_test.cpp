// SPDX-License-Identifier: Apache-2.0
// Key outcomes filled from the session: the visible page, and the native actions of its rows asked
// of the engine only when the page, the list or the range changed; the host context.
#include <gtest/gtest.h>

#include "candidate_fixture.h"
#include "engine_mgr/composition_trace.h"
#include "session/outcome_builder.h"

namespace tavn {
namespace {

using testdata::CandidateSessionTest;

// Drives build_key_response on scripted zh sessions and checks both the outcome it returns and
// what it leaves in the session. For native pages the engine's record_choice_trace entry is
// replaced by a function that counts its calls in trace_calls and returns actions_given actions;
// native_session resets both, so a test changes them only after calling it. The later tests feed
// host text into the session and watch candidate_generation to see whether the candidates were
// queried again.
int trace_calls;
std::size_t actions_given;

// Ignores the page and rows it is given, so a test can make the number of actions disagree with
// the rows shown.
Result<std::vector<PreparedChoiceRef>> scripted_actions(const NativeEngine&, CompositionTrace&,
                                                        const engine_mgr::CandidatePage&,
                                                        const std::vector<EngineCandidate>&) {
  ++trace_calls;
  std::vector<PreparedChoiceRef> actions;
  for (std::size_t i = 0; i < actions_given; ++i) actions.push_back(std::make_shared<const PreparedChoice>(nullptr));
  return actions;
}

class KeyOutcomeTest : public CandidateSessionTest {
 protected:
  InputSession& native_session() {
    script_->total = 5;
    InputSession& session = zh_session(false);
    ops_ = native_engine_ops();
    ops_.record_choice_trace = scripted_actions;
    // The session keeps a pointer to ops_, a copy of the native table with one entry replaced, so
    // the copy has to live as long as the session is used.
    session.engine_ops = &ops_;
    trace_calls = 0;
    actions_given = 5;
    type(session, "ni");
    // Native mode and the trace are set after typing, so the first build_key_response is the first
    // call that asks for actions.
    session.native_mode = true;
    session.composition_trace = std::make_shared<CompositionTrace>(nullptr);
    return session;
  }
  NativeEngineOps ops_;
};

TEST_F(KeyOutcomeTest, NativeActionsAreAskedForOnlyWhenWhatIsShownChanged) {
  InputSession& session = native_session();
  KeyOutcome first = build_key_response(session);
  EXPECT_EQ(trace_calls, 1);
  EXPECT_EQ(session.native_actions.size(), 5u);
  EXPECT_EQ(first.rows.size(), 5u);
  EXPECT_FALSE(session.candidate_error.has_value());

  (void)build_key_response(session);
  EXPECT_EQ(trace_calls, 1);

  // The rows are equal, but the query made a new list, and that alone is enough to ask again.
  query_candidates(session, false);  // a new list with the same rows
  (void)build_key_response(session);
  EXPECT_EQ(trace_calls, 2);

  session.trace_abandoned = true;  // out of native composition: the engine is not asked
  query_candidates(session, false);
  (void)build_key_response(session);
  EXPECT_EQ(trace_calls, 2);
}

TEST_F(KeyOutcomeTest, ActionsThatDoNotMatchTheShownRowsAreAnErrorButTheRowsAreShown) {
  InputSession& session = native_session();
  // Four actions for five rows: the whole set is dropped rather than matched to the first four,
  // and the rows stay visible.
  actions_given = 4;
  const KeyOutcome outcome = build_key_response(session);
  EXPECT_EQ(session.candidate_error, std::string(kActionCountMismatch));
  EXPECT_EQ(outcome.rows.size(), 5u);
  EXPECT_TRUE(outcome.candidates_visible);
  EXPECT_TRUE(session.native_actions.empty());

  session.composition_trace.reset();
  // Clearing the earlier mismatch proves that the next error comes from the missing trace.
  session.candidate_error.reset();
  (void)build_key_response(session);
  EXPECT_EQ(session.candidate_error, std::string(kMissingNativeTrace));
}

TEST_F(KeyOutcomeTest, TheOutcomeDescribesTheVisiblePage) {
  InputSession& session = zh_session(false);
  type(session, "ni");
  session.selected_index = 4;
  KeyOutcome outcome = build_key_response(session);
  EXPECT_TRUE(outcome.eaten);
  EXPECT_EQ(outcome.rows.size(), 9u);
  EXPECT_EQ(outcome.selected, 4u);
  EXPECT_TRUE(outcome.has_more);
  EXPECT_TRUE(outcome.selection_shown);
  EXPECT_EQ(outcome.candidate_generation, session.candidate_generation);
  // has_more is true while page_count is 1, so page_count is not the total for the whole list.
  EXPECT_EQ(outcome.page_count, 1u);
  EXPECT_FALSE(outcome.expanded);

  session.password_copy = true;
  EXPECT_FALSE(build_key_response(session).candidates_visible);
}

TEST_F(KeyOutcomeTest, AChangedHostContextQueriesAgainOnlyWithoutAComposition) {
  InputSession& session = zh_session(false);
  // 70 units: the 7th is the low half of a pair, which the 64-unit tail begins with.
  std::u16string host(5, u'a');
  host += u"\U0001F600";
  host += std::u16string(63, u'b');
  ASSERT_EQ(host.size(), 70u);
  auto tail = host_text_tail_utf8(host, true);
  ASSERT_TRUE(tail.has_value());
  // The tail covers units 6 to 69 of 5 + 2 + 63. Unit 6 is half a pair and has no UTF-8 form, so
  // it is dropped and the 63 letters remain.
  EXPECT_EQ(tail->text, std::string(63, 'b'));
  EXPECT_FALSE(tail->document_start);

  const std::uint64_t generation = session.candidate_generation;
  set_host_context(session, *tail);
  EXPECT_EQ(session.candidate_generation, generation + 1);
  // Setting an equal context again must not query, so the generation stays one above the start.
  set_host_context(session, *tail);
  EXPECT_EQ(session.candidate_generation, generation + 1);
  // With a composition open the context is still removed, but the list the user is choosing from
  // is left alone.
  session.composing = "ni";
  clear_host_context(session);
  EXPECT_FALSE(session.host_context.has_value());
  EXPECT_EQ(session.candidate_generation, generation + 1);
}

TEST_F(KeyOutcomeTest, TheHostTextGivesTheRecentTextAndTheCalculatorRow) {
  InputSession& session = zh_session(false);
  // 300 + 4 characters exceed the limit, so the recent text keeps the last 256, which still end in
  // the sum 12*3 = 36.
  std::string host(300, ';');
  host += "12*3";
  set_recent_text_from_host(session, host);
  EXPECT_EQ(count_chars(session.recent_text), 256u);
  ASSERT_FALSE(session.candidates.empty());
  EXPECT_EQ(session.candidates.front().cand.display, "= 36");

  session.password_copy = true;
  set_recent_text_from_host(session, std::string_view("1+1"));
  // Had the new text been taken, the row would read 2; the old 36 shows that a password session
  // ignores host text.
  EXPECT_EQ(session.candidates.front().cand.text, "36");
}

}  // namespace
}  // namespace tavn
