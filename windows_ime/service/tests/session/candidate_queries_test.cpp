// SPDX-License-Identifier: Apache-2.0
// Candidate queries through the session's worker thread over a scripted zh engine: stale results
// dropped, silent re-queries, load-more, and the counters the host is kept in step by.
#include <gtest/gtest.h>

#include "candidate_fixture.h"
#include "session/candidate_rows.h"
#include "session/outcome_builder.h"

namespace tavn {
namespace {

using testdata::CandidateSessionTest;

// Holding the scripted engine makes the overlap certain. The worker is stopped inside the query
// for "n" when "ni" is typed, so the first query is overtaken while it runs and not before it
// starts.
TEST_F(CandidateSessionTest, ASecondQuickQueryCancelsTheFirstAndOnlyItsPageIsAnnounced) {
  InputSession& session = zh_session(true);
  {
    std::lock_guard guard(script_->mutex);
    script_->hold = true;
  }
  type(session, "n");
  // Saved now because the second type() moves query_revision on, and the check for an unpublished
  // result below has to name the older request.
  const std::uint64_t first_revision = session.query_revision;
  script_->wait_for_waiting(1);  // the worker computes the first query
  type(session, "ni");
  script_->release();

  ASSERT_TRUE(refresh(session));
  // The front entry belongs to the call that returned first, which is the held query for "n".
  EXPECT_EQ(script_->cancelled_on_return.front(), 1u);  // the engine saw the first query cancelled
  EXPECT_EQ(texts(session.candidates).front(), "候0");
  EXPECT_EQ(session.chinese_page->pattern()->keys, "ni");
  EXPECT_FALSE(session.candidates_pending);
  // The older request has nothing published for it, and nothing else was announced.
  EXPECT_EQ(take_task_result(*session.task, session.bind_generation, first_revision), nullptr);
  // A second announcement would come from the worker thread at its own pace, so its absence can
  // only be checked by waiting a short while.
  EXPECT_FALSE(next_event(1, std::chrono::milliseconds(50)).has_value());
}

TEST_F(CandidateSessionTest, ModelChangedStartsTheQueryAgainWithNothingShownBetween) {
  InputSession& session = zh_session(true);
  static int refusals;
  // The lambda below captures nothing and reaches the counter through its static storage. It is
  // set apart from the declaration because a static initialiser runs once per process, while a
  // repeated run of the test needs its one refusal again.
  refusals = 1;
  // The session keeps a pointer to this table, so it is static and still exists when the test body
  // has returned.
  static NativeEngineOps ops = native_engine_ops();
  ops.candidate_page = [](const NativeEngine& engine, const CandidateRequest& request, std::uint64_t desired,
                          std::uint64_t owner, std::uint64_t revision, const CancelFlag* cancel)
      -> Result<engine_mgr::CandidatePage> {
    // The first call sees 1 > 0 and is refused. The second sees 0 > 0, which is false, and goes on
    // to the real function.
    if (refusals-- > 0) return fail(std::string(kModelChanged));
    return native_engine_ops().candidate_page(engine, request, desired, owner, revision, cancel);
  };
  session.engine_ops = &ops;
  type(session, "ni");
  const std::uint64_t revision = session.query_revision;

  // The refusal leads to a new revision and not to a finished list, which is why refresh answers
  // false while the host sees no rows, a pending flag and no error.
  EXPECT_FALSE(refresh(session));
  EXPECT_EQ(session.query_revision, revision + 1);  // asked again
  const KeyOutcome between = build_key_response(session);
  EXPECT_TRUE(between.rows.empty());
  EXPECT_TRUE(between.candidates_pending);
  EXPECT_FALSE(session.candidate_error.has_value());

  // The test hands in the second request itself. With the refusal used up, it brings the ordinary
  // nine rows.
  submit_candidate_task(session);
  ASSERT_TRUE(refresh(session));
  EXPECT_EQ(session.candidates.size(), 9u);
  // A model change is an expected turn of events, so it leaves no warning behind.
  EXPECT_TRUE(log_->lines(LogLevel::Warn).empty());
}

// Both modes must end in the same state. The synchronous pass has its rows as soon as the call
// returns, while the asynchronous one has to take them over with refresh first.
TEST_F(CandidateSessionTest, PagingPastTheLastPageLoadsNineMoreAndHighlightsTheFirstAdded) {
  for (const bool asynchronous : {false, true}) {
    SCOPED_TRACE(asynchronous);
    InputSession& session = zh_session(asynchronous, asynchronous ? 2 : 1);
    type(session, "ni");
    if (asynchronous) {
      ASSERT_TRUE(refresh(session));
    }
    ASSERT_EQ(session.candidates.size(), 9u);
    ASSERT_TRUE(session.chinese_page->has_more());

    // The nine rows fill one page, so a step forward has no page to go to and raises the limit
    // from 9 to 18.
    ASSERT_TRUE(page_candidates(session, 1).has_value());
    submit_candidate_task(session);
    if (asynchronous) {
      ASSERT_TRUE(refresh(session));
    }
    EXPECT_EQ(session.candidates.size(), 18u);
    EXPECT_EQ(session.row_limit, 18u);
    // Rows 0 to 8 were there before, so index 9 is the first new one.
    EXPECT_EQ(session.selected_index, 9u);
    EXPECT_EQ(session.candidates[9].cand.text, "候9");
    // The engine is asked for the whole longer list, 18 rows, and not for nine further ones. The
    // new page therefore has to repeat the rows already shown.
    EXPECT_EQ(script_->desired.back(), 18u);
    EXPECT_TRUE(session.candidate_focus);
  }
}

TEST_F(CandidateSessionTest, ALoadMoreWhosePageNoLongerContinuesTheListKeepsTheListAndSaysSo) {
  InputSession& session = zh_session(true);
  type(session, "ni");
  ASSERT_TRUE(refresh(session));
  // From here on the engine's list starts with another row, so the page of 18 does not begin with
  // the nine rows on show.
  script_->first_row = "别的";
  load_more_candidates(session);
  submit_candidate_task(session);
  // refresh reports a change although no row was added, because the error is new to the host.
  ASSERT_TRUE(refresh(session));
  EXPECT_EQ(session.candidates.size(), 9u);
  EXPECT_EQ(session.candidates.front().cand.text, "候0");
  EXPECT_EQ(session.candidate_error, std::string(kPrefixChanged));
  EXPECT_EQ(log_->lines(LogLevel::Warn), std::vector<std::string>{"#1 中文候选请求失败：native candidate prefix changed"});
}

TEST_F(CandidateSessionTest, AnEngineRowWithAPhraseRowsTextIsNotShownTwice) {
  InputSession& session = zh_session(false);
  // The phrase has the text of the engine's second row, 候1. The phrase row comes first and the
  // engine's copy is left out: 候1, 候0, 候2 and so on.
  session.phrases = testdata::test_phrases({{"ni", "候1"}});
  type(session, "ni");
  ASSERT_EQ(session.candidates.size(), 9u);  // the phrase and eight of the page's nine
  EXPECT_EQ(session.candidates[0].kind, SessionRowKind::Phrase);
  EXPECT_EQ(texts(session.candidates)[0], "候1");
  EXPECT_EQ(texts(session.candidates)[1], "候0");
  EXPECT_EQ(texts(session.candidates)[2], "候2");
  // engine_index is the place in the engine's page, not among the rows that were kept. Counting
  // kept rows would give 1 for 候2, and a later choice would name the wrong engine row.
  EXPECT_EQ(session.candidates[2].engine_index, 2u);
  EXPECT_EQ(session.candidates[2].reading, "ni");
}

TEST_F(CandidateSessionTest, APageComputedInAnOlderViewIsRefused) {
  InputSession& session = zh_session(false);
  static NativeEngineOps ops = native_engine_ops();
  ops.candidate_page = [](const NativeEngine& engine, const CandidateRequest& request, std::uint64_t desired,
                          std::uint64_t owner, std::uint64_t revision, const CancelFlag* cancel)
      -> Result<engine_mgr::CandidatePage> {
    auto page = native_engine_ops().candidate_page(engine, request, desired, owner, revision, cancel);
    // A good page is altered to carry the revision before the one asked for. An error result has
    // no page to alter, hence the test on it.
    if (page) page->revision = revision - 1;
    return page;
  };
  session.engine_ops = &ops;
  type(session, "ni");
  // The refused page leaves nothing behind: no rows and no stored page, just the error.
  EXPECT_EQ(session.candidate_error, std::string(kInvalidChinesePage));
  EXPECT_TRUE(session.candidates.empty());
  EXPECT_EQ(session.chinese_page, nullptr);
}

TEST_F(CandidateSessionTest, TheCompositionTraceFollowsTheQueryTextAndAFailureDoesNotStopTheQuery) {
  InputSession& session = zh_session(false);
  session.native_mode = true;
  type(session, "n");
  ASSERT_NE(session.composition_trace, nullptr) << session.trace_error.value_or("");
  EXPECT_EQ(session.last_traced_text, "n");
  // The keys grow, shrink and are then replaced, so the trace has to follow edits in each
  // direction and not merely appended letters.
  for (const char* keys : {"ni", "n", "m"}) {
    type(session, keys);
    EXPECT_EQ(session.last_traced_text, keys);
    EXPECT_FALSE(session.trace_error.has_value()) << *session.trace_error;
  }

  // A chosen segment whose trace is gone cannot be rebuilt from the remaining keys, so the update
  // fails. The nine rows below show that the query ran all the same.
  session.composition_trace.reset();
  session.segments.push_back(SessionSegment{0, "你", true});
  type(session, "hao");
  EXPECT_EQ(session.trace_error, std::string(kSegmentWithoutTrace));
  EXPECT_EQ(log_->lines(LogLevel::Warn), std::vector<std::string>{"#1 中文轨迹更新失败：已选片段缺少原生组字轨迹"});
  EXPECT_EQ(session.candidates.size(), 9u);

  session.trace_abandoned = true;  // no trace is asked for once abandoned
  // Without segments the earlier error cannot occur, so the missing trace below is due to the
  // abandoned flag alone.
  session.segments.clear();
  type(session, "hao");
  EXPECT_EQ(session.composition_trace, nullptr);
}

}  // namespace
}  // namespace tavn
