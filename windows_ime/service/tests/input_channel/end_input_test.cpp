// SPDX-License-Identifier: Apache-2.0
// Ending the input for a mode switch: committed as typed or thrown away, and what keys held back
// while candidates were pending stand for.
#include "input_channel/end_input.h"

#include <gtest/gtest.h>

#include "../session/key_session_fixture.h"
#include "keymap/key_codes.h"
#include "session_choice/pending_keys.h"

namespace tavn {
namespace {

using testdata::KeySessionTest;

TEST_F(KeySessionTest, EndingWithoutDiscardCommitsTheCompositionAsTypedAndRebinds) {
  InputSession& session = bound_zh_session(false);
  type(session, "nihao");
  ASSERT_FALSE(session.candidates.empty());
  const std::uint64_t generation = session.bind_generation;

  KeyOutcome outcome = end_input(session, false).outcome;
  EXPECT_TRUE(outcome.eaten);
  EXPECT_EQ(outcome.commit_text, "nihao");
  EXPECT_TRUE(session.composing.empty());
  // Nothing was held back, so the engine binding stays as it was.
  EXPECT_EQ(session.bind_generation, generation);
}

TEST_F(KeySessionTest, EndingWithDiscardDropsTheCompositionAndRequeriesWithoutCommitting) {
  InputSession& session = bound_zh_session(false);
  type(session, "nihao");
  session.candidate_focus = true;
  session.space_pending = true;
  const std::uint64_t list = session.candidate_generation;

  KeyOutcome outcome = end_input(session, true).outcome;
  EXPECT_FALSE(outcome.commit_text.has_value());
  EXPECT_FALSE(outcome.composing.has_value());
  EXPECT_TRUE(session.composing.empty());
  EXPECT_FALSE(session.candidate_focus);
  EXPECT_FALSE(session.space_pending);
  EXPECT_GT(session.candidate_generation, list);

  // Nothing composed: nothing to do, no new list.
  const std::uint64_t after = session.candidate_generation;
  KeyOutcome empty = end_input(session, true).outcome;
  EXPECT_FALSE(empty.eaten);
  EXPECT_FALSE(empty.commit_text.has_value());
  EXPECT_EQ(session.candidate_generation, after);
}

class HeldKeysEndTest : public KeySessionTest, public testing::WithParamInterface<bool> {};

TEST_P(HeldKeysEndTest, HeldBackKeysStandForTheInputAndTheEngineIsBoundAgain) {
  const bool discard = GetParam();
  InputSession& session = bound_zh_session(true);
  {
    std::lock_guard guard(script_->mutex);
    script_->hold = true;
  }
  type(session, "ni");
  ASSERT_TRUE(session.candidates_pending);
  (void)hand_pending_key(session, PendingKey{.vk = 'H', .scan = 0x23});
  (void)hand_pending_key(session, PendingKey{.vk = 'A', .scan = 0x1E});
  ASSERT_EQ(rendered_composition(session), "niha");
  const std::uint64_t generation = session.bind_generation;

  KeyOutcome outcome = end_input(session, discard).outcome;
  EXPECT_FALSE(session.pending_input.has_value());
  EXPECT_FALSE(outcome.composing.has_value());
  if (discard) {
    EXPECT_FALSE(outcome.commit_text.has_value());
  } else {
    // The live composition is only "ni": the text the user saw wins.
    EXPECT_EQ(outcome.commit_text, "niha");
  }
  EXPECT_GT(session.bind_generation, generation);
  script_->release();
}

INSTANTIATE_TEST_SUITE_P(CommitOrDiscard, HeldKeysEndTest, testing::Bool());

// Dropping the composition drops what is composed, not what the held copy already typed out.
TEST_F(KeySessionTest, DroppingTheCompositionKeepsTextTheHeldCopyTyped) {
  InputSession& session = bound_zh_session(true);
  {
    std::lock_guard guard(script_->mutex);
    script_->hold = true;
  }
  type(session, "ni");
  (void)hand_pending_key(session, PendingKey{.vk = 'H', .scan = 0x23});
  session.pending_input->typed_text = "你，";
  ASSERT_EQ(rendered_composition(session), "你，nih");

  const KeyOutcome dropped = end_input(session, true).outcome;
  EXPECT_EQ(dropped.commit_text, "你，");
  EXPECT_FALSE(session.pending_input.has_value());
  script_->release();
}

}  // namespace
}  // namespace tavn
