// SPDX-License-Identifier: Apache-2.0
// Typing on a zh session in native mode over the scripted engine, key by key as the input channel
// takes keys, with the page made at once or on the candidate worker: every shown row gets its
// prepared choice from the engine's choice traces, which read the engine page the row came from,
// and Escape drops the composition with its choices.
#include <gtest/gtest.h>

#include <string>

#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "key_event_fixture.h"
#include "session/chinese_page.h"
#include "session/outcome_builder.h"

namespace tavn {
namespace {

using testdata::KeyEventTest;

// The page the session shows is the engine's own: its call surface reads back the rows shown, and
// each row is native with its choice sealed to the keys typed, as the engine publishes its rows.
void expect_engine_page(const InputSession& session, const std::string& typed) {
  ASSERT_NE(session.chinese_page, nullptr);
  const auto& holder = session.chinese_page->page.page_holder;
  ASSERT_NE(holder, nullptr);
  PageInfo info;
  ASSERT_EQ(page_info_call(holder->page(), &info), 0);
  EXPECT_EQ(info.row_count, session.candidates.size());
  ASSERT_NE(info.rows_json, nullptr);
  for (const SessionRow& row : session.candidates) EXPECT_NE(std::string(info.rows_json).find(row.cand.text), std::string::npos);
  for (const CandidateRow& row : holder->page()->shown->rows) {
    EXPECT_EQ(row.source, CandidateSource::native);
    ASSERT_TRUE(row.choice.has_value()) << row.arc.text;
    EXPECT_TRUE(native_choice_digest_matches(*row.choice)) << row.arc.text;
    EXPECT_EQ(row.choice->bound_query->keys, typed);
    EXPECT_TRUE(row.identity.has_value()) << row.arc.text;
  }
}

TEST_F(KeyEventTest, NativeTypingPreparesAChoiceForEveryShownRowAndEscapeDropsThem) {
  for (const bool asynchronous : {false, true}) {
    SCOPED_TRACE(asynchronous ? "pages from the worker" : "pages made at once");
    InputSession& session = bound_zh_session(asynchronous, asynchronous ? 2 : 1);
    session.native_mode = true;
    std::string typed;
    for (const char letter : std::string("NIHAO")) {
      typed += static_cast<char>(letter - 'A' + 'a');
      SCOPED_TRACE(typed);
      EXPECT_TRUE(eaten(handle_key_event(session, key_down(static_cast<std::uint32_t>(letter)))));
      (void)handle_key_event(session, key_up(static_cast<std::uint32_t>(letter)));
      if (asynchronous) {
        ASSERT_TRUE(refresh(session));
      }
      // What the next answer shows, with the choices of its rows.
      const KeyOutcome outcome = build_key_response(session);
      EXPECT_FALSE(session.candidate_error.has_value()) << *session.candidate_error;
      ASSERT_FALSE(outcome.rows.empty());
      EXPECT_EQ(session.native_actions.size(), outcome.rows.size());
      ASSERT_NE(session.native_action_key, nullptr);
      EXPECT_EQ(session.native_action_key->page, session.chinese_page);
      EXPECT_EQ(session.chinese_page->pattern()->keys, typed);
      expect_engine_page(session, typed);
    }

    EXPECT_TRUE(eaten(handle_key_event(session, key_down(kVkEscape))));
    (void)handle_key_event(session, key_up(kVkEscape));
    EXPECT_TRUE(session.composing.empty());
    EXPECT_TRUE(session.native_actions.empty());
    EXPECT_FALSE(session.candidate_error.has_value()) << *session.candidate_error;
  }
}

}  // namespace
}  // namespace tavn
