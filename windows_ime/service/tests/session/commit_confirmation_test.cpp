// SPDX-License-Identifier: Apache-2.0
// What the host's confirmation decides about learning, over the small mn_cyrl engine and its
// writer thread: a commit read back as sent is learned, one read back otherwise is not, and one
// never confirmed is given up without learning.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "session/commit_applied.h"
#include "session/commit_records.h"
#include "session/commit_tokens.h"

namespace tavn {
namespace {

using testdata::AssetLanguage;

Utf16Text utf16(std::u16string_view text) { return Utf16Text(text.begin(), text.end()); }

class CommitConfirmationTest : public testdata::EngineOpsTest {
 protected:
  std::unique_ptr<InputSession> mn_cyrl_session() {
    install_folder(AssetLanguage::mn_cyrl);
    auto session = std::make_unique<InputSession>();
    session->language = Language::MnCyrl;
    session->language_rules = &language_rules_for(Language::MnCyrl);
    session->settings = std::make_shared<const Settings>();
    session->engine = loaded(Language::MnCyrl);
    session->monotonic_clock = [this] { return now_; };
    EXPECT_NE(session->engine, nullptr);
    return session;
  }
  // The word committed and sent with its learning; the token the host must confirm.
  std::uint64_t commit_word(InputSession& session, const std::string& word) {
    session.composing = word;
    KeyOutcome outcome = eaten_outcome();
    outcome.commit_text = commit_composition(session);
    EXPECT_EQ(outcome.commit_text, word);
    EXPECT_EQ(session.pending_learning.size(), 1u);
    return *std::get<response::KeyResponse>(stamp_commit_token(session, std::move(outcome))).commit_token;
  }
  bool learned(const InputSession& session, const std::string& word) {
    EXPECT_TRUE(flush_user_model(*session.engine->writer.shared).has_value());
    const auto words = learned_words("mn_cyrl");
    return std::find(words.begin(), words.end(), word) != words.end();
  }

  std::uint64_t now_ = 50'000'000'000;
};

TEST_F(CommitConfirmationTest, OnlyACommitReadBackAsSentIsLearned) {
  auto session = mn_cyrl_session();
  ASSERT_NE(session->engine, nullptr);
  const std::uint64_t good = commit_word(*session, "монгол");
  EXPECT_FALSE(learned(*session, "монгол"));  // not before the host confirms
  handle_commit_applied(*session, {good, true, true, AppliedCommit{utf16(u"монгол"), std::nullopt}});
  EXPECT_TRUE(learned(*session, "монгол"));

  // One UTF-16 unit off.
  const std::uint64_t bad = commit_word(*session, "хэл");
  handle_commit_applied(*session, {bad, true, true, AppliedCommit{utf16(u"хэк"), std::nullopt}});
  EXPECT_FALSE(learned(*session, "хэл"));
  EXPECT_TRUE(session->pending_commits.empty());
}

TEST_F(CommitConfirmationTest, ACommitNeverConfirmedIsGivenUpUnlearned) {
  auto session = mn_cyrl_session();
  ASSERT_NE(session->engine, nullptr);
  const std::uint64_t token = commit_word(*session, "ном");
  now_ += kCommitConfirmationTimeoutNs;
  give_up_unconfirmed_commits(*session);
  EXPECT_TRUE(session->pending_commits.empty());
  // The confirmation that comes after all finds nothing to learn.
  handle_commit_applied(*session, {token, true, true, AppliedCommit{utf16(u"ном"), std::nullopt}});
  EXPECT_FALSE(learned(*session, "ном"));
}

}  // namespace
}  // namespace tavn
