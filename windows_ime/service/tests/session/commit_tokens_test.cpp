// SPDX-License-Identifier: Apache-2.0
// Stamped answers: commit tokens and the pending commits they name, the split of a document change
// from a key handed back, the commit target, candidate labels, phrase use stamps, the candidate
// window, and the check of what the host applied.
#include "session/commit_tokens.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "session/candidate_window.h"
#include "session/phrase_use.h"
#include "session_fixture.h"
#include "store/phrase_store.h"

namespace tavn {
namespace {

using testdata::SessionTest;

KeyOutcome committing(std::string text) {
  KeyOutcome outcome = eaten_outcome();
  outcome.commit_text = std::move(text);
  return outcome;
}

const response::KeyResponse& key_response(const Response& response) {
  return std::get<response::KeyResponse>(response);
}

SessionRow row_of(std::string text) {
  SessionRow row;
  row.cand.text = std::move(text);
  return row;
}

Utf16Text utf16(std::u16string_view text) { return Utf16Text(text.begin(), text.end()); }

TEST_F(SessionTest, ACommitWithAKeyHandedBackIsSplitDocumentChangeFirst) {
  auto session = make_session();
  KeyOutcome outcome = committing("a");
  outcome.host_key = HostKey{0x25, 3, 0, false};
  const Response answer = stamp_commit_token(*session, std::move(outcome));
  const auto* batch = std::get_if<response::KeyBatch>(&answer);
  ASSERT_NE(batch, nullptr);
  EXPECT_TRUE(batch->eaten);
  ASSERT_EQ(batch->responses.size(), 2u);
  const auto& first = key_response(batch->responses[0]);
  const auto& second = key_response(batch->responses[1]);
  EXPECT_EQ(first.commit_text, "a");
  EXPECT_EQ(first.host_key, std::nullopt);
  EXPECT_EQ(first.commit_token, 1u);
  EXPECT_TRUE(second.eaten);
  EXPECT_EQ(second.commit_text, std::nullopt);
  EXPECT_EQ(second.host_key, (HostKey{0x25, 3, 0, false}));
  EXPECT_EQ(second.commit_token, 2u);
  EXPECT_EQ(session->host_key_token, 2u);
  EXPECT_EQ(session->pending_commits.size(), 2u);
  EXPECT_EQ(session->pending_commits.at(1)->commit_text, "a");

  // A composing text with a key handed back is split too; a key alone is not.
  KeyOutcome composing = eaten_outcome();
  composing.composing = "ab";
  composing.host_key = HostKey{0x08, 0, 0, false};
  const Response split = stamp_commit_token(*session, std::move(composing));
  ASSERT_TRUE(std::holds_alternative<response::KeyBatch>(split));
  // The composing half changes nothing in the document: only the key gets a token.
  EXPECT_EQ(key_response(std::get<response::KeyBatch>(split).responses[0]).commit_token, std::nullopt);
  EXPECT_EQ(key_response(std::get<response::KeyBatch>(split).responses[1]).commit_token, 3u);
  KeyOutcome key_alone;
  key_alone.host_key = HostKey{0x2E, 0, 0, true};
  const Response alone = stamp_commit_token(*session, std::move(key_alone));
  ASSERT_TRUE(std::holds_alternative<response::KeyResponse>(alone));
  EXPECT_EQ(key_response(alone).host_key, (HostKey{0x2E, 0, 0, true}));
  EXPECT_EQ(key_response(alone).commit_token, 4u);
  EXPECT_EQ(session->host_key_token, 4u);
}

TEST_F(SessionTest, OnlyAnswersThatChangeTheDocumentGetATokenAndTokensAreNeverReused) {
  auto session = make_session();
  const struct {
    const char* name;
    KeyOutcome outcome;
    bool token;
  } cases[] = {
      {"nothing", eaten_outcome(), false},
      {"composing only", [] { KeyOutcome o = eaten_outcome(); o.composing = "ni"; return o; }(), false},
      {"commit", committing("你"), true},
      {"empty commit", committing(""), true},
      {"delete", [] { KeyOutcome o; o.delete_before = 2; return o; }(), true},
  };
  std::uint64_t last = 0;
  for (const auto& c : cases) {
    const std::size_t before = session->pending_commits.size();
    const auto response = key_response(stamp_commit_token(*session, c.outcome));
    EXPECT_EQ(response.commit_token.has_value(), c.token) << c.name;
    EXPECT_EQ(session->pending_commits.size(), before + (c.token ? 1 : 0)) << c.name;
    EXPECT_TRUE(response.candidate_revision.has_value()) << c.name;
    if (c.token) {
      EXPECT_GT(*response.commit_token, last) << c.name;
      last = *response.commit_token;
    }
  }
  ASSERT_NE(take_pending_commit(*session, last), nullptr);
  EXPECT_EQ(take_pending_commit(*session, last), nullptr);
  EXPECT_EQ(key_response(stamp_commit_token(*session, committing("x"))).commit_token, last + 1);
}

TEST_F(SessionTest, TheCommitTargetIsSentOnlyWithinThirtyTwoBits) {
  const struct {
    std::uint64_t start, end;
    std::optional<CommitTarget> sent;
  } cases[] = {
      {3, 5, CommitTarget{3, 5}},
      {0, 0xFFFFFFFFULL, CommitTarget{0, 0xFFFFFFFFU}},
      {3, 0x100000000ULL, std::nullopt},
      {0x100000000ULL, 0x100000002ULL, std::nullopt},
  };
  for (const auto& c : cases) {
    auto session = make_session();
    session->learning_commit = LearningCommit{"ab", c.start, c.end};
    const auto response = key_response(stamp_commit_token(*session, committing("ab")));
    EXPECT_EQ(response.commit_target, c.sent) << c.end;
    EXPECT_EQ(session->pending_commits.at(*response.commit_token)->target, c.sent) << c.end;
    EXPECT_EQ(session->learning_commit, std::nullopt);
  }
}

TEST_F(SessionTest, TheUndoCopyAndTheCommitTextWaitWithTheirToken) {
  auto session = make_session();
  auto copy = std::make_shared<const SessionComposition>();
  session->undo_copy = copy;
  const auto response = key_response(stamp_commit_token(*session, committing("好")));
  EXPECT_EQ(session->undo_copy, nullptr);
  const auto& pending = session->pending_commits.at(*response.commit_token);
  EXPECT_EQ(pending->undo_copy, copy);
  EXPECT_EQ(pending->commit_text, "好");
}

TEST_F(SessionTest, LearningWaitsWithTheTokenOfTheAnswerThatCarriesIt) {
  auto session = make_session();
  // The actions are the engine's; here only where they wait matters, so two empty holders stand in.
  session->pending_learning = {std::shared_ptr<LearningAction>(), std::shared_ptr<LearningAction>()};
  // Even an answer that changes nothing in the document is confirmed when it carries learning.
  const auto response = key_response(stamp_commit_token(*session, eaten_outcome()));
  ASSERT_TRUE(response.commit_token.has_value());
  EXPECT_TRUE(session->pending_learning.empty());
  EXPECT_EQ(session->pending_commits.at(*response.commit_token)->choice_events.size(), 2u);
  // Learning goes with one answer only.
  EXPECT_EQ(key_response(stamp_commit_token(*session, eaten_outcome())).commit_token, std::nullopt);
}

TEST(CandidateLabels, TheFirstNineAreNumberedPickerRowsKeepTheirsAndSuffixRowsTakeTheirCase) {
  KeyOutcome outcome;
  outcome.selection_shown = true;
  for (int i = 0; i < 10; ++i) outcome.rows.push_back(row_of("r" + std::to_string(i)));
  std::vector<Cand> cands = labelled_candidates(outcome);
  ASSERT_EQ(cands.size(), 10u);
  EXPECT_EQ(cands[0].label, "1");
  EXPECT_EQ(cands[8].label, "9");
  EXPECT_EQ(cands[9].label, "");

  outcome.rows[2].picker_label = 7;
  EXPECT_EQ(labelled_candidates(outcome)[2].label, "7");

  // A suffix row while no highlight is drawn: its case's digit, or nothing for an unknown suffix.
  outcome.selection_shown = false;
  outcome.rows[0] = row_of("\u202F\u1024");
  outcome.rows[1] = row_of("\u202F");
  cands = labelled_candidates(outcome);
  EXPECT_EQ(cands[0].label, "");
  EXPECT_EQ(cands[1].label, "2");  // the joiner alone is numbered as any row
  EXPECT_EQ(cands[3].label, "4");
  outcome.selection_shown = true;
  EXPECT_EQ(labelled_candidates(outcome)[0].label, "1");
}

TEST(CandidateEntries, EachRowKeepsItsKindItsOwnNumberAndItsCorrectionMark) {
  KeyOutcome outcome;
  outcome.selection_shown = true;
  outcome.rows = {row_of("你好"), row_of("\u202F\u1024"), row_of("nihao"), row_of("拟好")};
  outcome.rows[1].kind = SessionRowKind::CaseSuffix;
  outcome.rows[1].picker_label = 3;
  outcome.rows[2].kind = SessionRowKind::EnglishWord;
  outcome.rows[3].corrected = true;
  const std::vector<CandidateEntry> entries = candidate_entries(outcome);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].text, "你好");
  EXPECT_EQ(entries[0].kind, 0u);  // an engine row: it may be unlearned
  EXPECT_EQ(entries[0].number, 0u);
  EXPECT_EQ(entries[1].kind, kNumberedCandidateKind);
  EXPECT_EQ(entries[1].number, 3u);
  EXPECT_EQ(entries[2].kind, static_cast<std::uint32_t>(SessionRowKind::EnglishWord));
  EXPECT_EQ(entries[0].marker, 0);
  EXPECT_EQ(entries[3].marker, 1);
}

TEST(CommitMatchesHost, TheHostMustHoldTheCommittedTextAtTheSentTarget) {
  const PendingCommit with_target{{}, "ab", nullptr, CommitTarget{3, 5}};
  const PendingCommit text_only{{}, "a😀", nullptr, std::nullopt};
  const struct {
    const char* name;
    const PendingCommit* pending;
    std::optional<AppliedCommit> applied;
    bool matches;
  } cases[] = {
      {"same text, no target sent back", &with_target, AppliedCommit{utf16(u"ab"), std::nullopt}, false},
      {"same text and target", &with_target, AppliedCommit{utf16(u"ab"), CommitTarget{3, 5}}, true},
      {"other target", &with_target, AppliedCommit{utf16(u"ab"), CommitTarget{3, 6}}, false},
      {"nothing applied", &with_target, std::nullopt, false},
      {"surrogate pair", &text_only, AppliedCommit{utf16(u"a😀"), std::nullopt}, true},
      {"unpaired surrogate", &text_only, AppliedCommit{Utf16Text{u'a', 0xD83D}, std::nullopt}, false},
      {"lone low surrogate", &text_only, AppliedCommit{Utf16Text{u'a', 0xDE00}, std::nullopt}, false},
      {"other text", &text_only, AppliedCommit{utf16(u"a"), std::nullopt}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(commit_matches_host(*c.pending, c.applied), c.matches) << c.name;
  const PendingCommit nothing{};
  EXPECT_TRUE(commit_matches_host(nothing, std::nullopt));
  EXPECT_TRUE(commit_matches_host(nothing, AppliedCommit{utf16(u"zz"), CommitTarget{1, 2}}));
}

TEST_F(SessionTest, PhraseUsesInOneMillisecondGetRisingStamps) {
  ASSERT_TRUE(update_phrases(*context_->settings, [](PhraseTable& table) {
                table["a"] = PhraseEntry{.id = "a", .text = "甲"};
                table["b"] = PhraseEntry{.id = "b", .text = "乙"};
              }).has_value());
  auto session = make_session();
  const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123));
  session->wall_clock = [at] { return at; };
  session->used_phrases = {"a", "b", "missing"};
  (void)stamp_commit_token(*session, committing("甲"));
  EXPECT_TRUE(session->used_phrases.empty());
  const PhraseTable table = *current_phrases(*context_->settings);
  EXPECT_EQ(table.at("a").last_used, 1'700'000'000'123);
  EXPECT_EQ(table.at("b").last_used, 1'700'000'000'124);
  EXPECT_FALSE(table.contains("missing"));
}

TEST_F(SessionTest, AUseInAnEmptyPhraseListSavesNothing) {
  auto session = make_session();
  session->used_phrases = {"a"};
  mark_phrases_used(*session);
  EXPECT_FALSE(std::filesystem::exists(context_->settings->phrases_path));
  EXPECT_TRUE(current_phrases(*context_->settings)->empty());
}

TEST_F(SessionTest, TheAnswersPageIsShownInTheCandidateWindowOrTheWindowIsCleared) {
  auto session = make_session(4);
  KeyOutcome outcome = committing("x");
  outcome.rows = {row_of("甲"), row_of("乙")};
  outcome.candidates_visible = true;
  outcome.selection_shown = true;
  outcome.selected = 1;
  publish_candidate_window(*session, outcome, 9);
  {
    auto state = context_->ui->state.lock();
    ASSERT_TRUE(state.has_value());
    const PublishedCandidateView& view = (*state)->candidate_view;
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.owner, 4u);
    ASSERT_EQ(view.items.size(), 2u);
    EXPECT_EQ(view.items[1].label, "2");
    EXPECT_EQ(view.revision, 9u);
    EXPECT_EQ(view.selected, 1u);
  }
  EXPECT_EQ(poster_->messages.size(), 1u);

  session->host_draws_candidates = true;
  publish_candidate_window(*session, outcome, 10);
  auto state = context_->ui->state.lock();
  EXPECT_FALSE((*state)->candidate_view.shown);
}

TEST_F(SessionTest, NoCompositionHostsGetNoComposingText) {
  auto session = make_session();
  KeyOutcome outcome = eaten_outcome();
  outcome.composing = "ni";
  EXPECT_EQ(key_response(stamp_commit_token(*session, outcome)).composing, "ni");
  session->quirk.no_composition = true;
  EXPECT_EQ(key_response(stamp_commit_token(*session, outcome)).composing, std::nullopt);
}

}  // namespace
}  // namespace tavn
