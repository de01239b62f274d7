// SPDX-License-Identifier: Apache-2.0
#include "session/commit_records.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

TEST(CommitRecords, TheNinthContextTextDropsTheOldest) {
  SessionComposition session;
  for (int i = 1; i <= 9; ++i) push_context_text(session, std::to_string(i));
  push_context_text(session, "");
  EXPECT_EQ(session.context_texts, (std::deque<std::string>{"2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST(CommitRecords, TheUndoCopyIsTakenOnceWhileCommitsWaitForTheHost) {
  SessionComposition session;
  session.composing = "ab";
  save_undo_copy(session);
  ASSERT_NE(session.undo_copy, nullptr);
  const auto first = session.undo_copy;
  EXPECT_EQ(first->composing, "ab");
  session.composing = "abc";
  save_undo_copy(session);
  EXPECT_EQ(session.undo_copy, first);
  EXPECT_EQ(session.undo_copy->composing, "ab");  // a copy, not the live state

  SessionComposition unconfirmed;
  unconfirmed.confirmed_commits = false;
  save_undo_copy(unconfirmed);
  EXPECT_EQ(unconfirmed.undo_copy, nullptr);
  SessionComposition not_native;
  not_native.native_mode = false;
  save_undo_copy(not_native);
  EXPECT_EQ(not_native.undo_copy, nullptr);
}

}  // namespace
}  // namespace tavn
