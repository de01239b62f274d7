// SPDX-License-Identifier: Apache-2.0
// KeyEvent through the whole procedure: the host's quirk, keys eaten whatever happens, the test-key
// call, keys held back while a page, a commit confirmation or the engine is awaited and their
// replay, End over held keys, the Enter release.
#include "input_channel/key_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_channel/deferred_keys.h"
#include "input_channel/key_tests.h"
#include "key_event_fixture.h"
#include "session/commit_tokens.h"
#include "session_choice/pending_keys.h"

namespace tavn {
namespace {

using testdata::KeyEventTest;
using testdata::kVkShiftKey;

constexpr std::uint32_t kVkC = 'C';
constexpr std::uint32_t kVkF5 = 0x74;
constexpr std::uint32_t kVkComma = 0xBC;

std::vector<response::KeyResponse> parts(const Response& answer) {
  std::vector<response::KeyResponse> out;
  if (const auto* batch = std::get_if<response::KeyBatch>(&answer)) {
    for (const Response& part : batch->responses) {
      if (const auto* key = std::get_if<response::KeyResponse>(&part)) out.push_back(*key);
    }
  } else if (const auto* key = std::get_if<response::KeyResponse>(&answer)) {
    out.push_back(*key);
  }
  return out;
}

TEST_F(KeyEventTest, APassthroughHostGetsTheEmptyAnswerForEveryKeyAndNothingChanges) {
  InputSession& session = bound_zh_session(false);
  session.quirk.passthrough = true;
  for (const request::KeyEvent& key : {key_down('N'), key_down(kVkShiftKey, kModShift), key_down(kVkReturn),
                                       key_up('N'), tested(key_down('N')), key_down('C', kModCtrl)}) {
    const Response answer = handle_key_event(session, key);
    EXPECT_EQ(key_response(answer), response::KeyResponse{}) << key.vk;
  }
  EXPECT_TRUE(session.composing.empty());
  EXPECT_TRUE(session.eaten_keys.empty());
}

TEST_F(KeyEventTest, TypingComposesAndTheCommandKeysGoToTheApplication) {
  InputSession& session = bound_zh_session(false);
  std::vector<Response> answers = type_keys(session, "NI");
  EXPECT_TRUE(eaten(answers.back()));
  EXPECT_EQ(key_response(answers.back()).composing, "ni");
  EXPECT_FALSE(key_response(answers.back()).candidates->empty());
  // Ctrl+C, Win+A and Alt with a key the layout has no rule for are the application's.
  for (const request::KeyEvent& key : {key_down('C', kModCtrl), key_down('A', kModWin), key_down(kVkF5, kModAlt)}) {
    const Response answer = handle_key_event(session, key);
    EXPECT_EQ(key_response(answer), response::KeyResponse{}) << key.vk;
  }
  EXPECT_EQ(session.composing, "ni");
}

TEST_F(KeyEventTest, CtrlLetterOverHeldSelectedTextIsEatenWithItsRelease) {
  InputSession& session = bound_zh_session(false);
  session.pending_input.emplace();
  session.pending_input->holds_selection = true;

  EXPECT_TRUE(eaten(handle_key_event(session, key_down(kVkC, kModCtrl))));
  EXPECT_TRUE(session.eaten_keys.contains(kVkC));
  EXPECT_TRUE(eaten(handle_key_event(session, key_up(kVkC, kModCtrl))));
  EXPECT_FALSE(session.eaten_keys.contains(kVkC));
  ASSERT_TRUE(session.pending_input.has_value());
  EXPECT_EQ(session.pending_input->keys.size(), 2u);

  // The same release without the press before is the application's.
  EXPECT_FALSE(eaten(handle_key_event(session, key_up(kVkC, kModCtrl))));
  // Without selected text, Ctrl+C is not forced: it is the application's too.
  session.pending_input->holds_selection = false;
  EXPECT_FALSE(eaten(handle_key_event(session, key_down(kVkC, kModCtrl))));
  EXPECT_FALSE(session.eaten_keys.contains(kVkC));
}

TEST_F(KeyEventTest, TheTestKeyCallAnswersWithoutChangingTheSession) {
  InputSession& session = bound_zh_session(false);
  type_keys(session, "NI");
  const std::string composing = session.composing;
  const std::size_t rows = session.candidates.size();
  const std::uint64_t generation = session.candidate_generation;
  const std::uint64_t keystrokes = session.keystroke_counter;
  for (const request::KeyEvent& key : {key_down('H'), key_down(kVkDigit0 + 2), key_down(kVkSpace), key_down(kVkBack),
                                       key_up(kVkReturn), key_down(kVkEscape)}) {
    const Response answer = handle_key_event(session, tested(key));
    if (!key.key_up) {
      EXPECT_TRUE(eaten(answer)) << key.vk;  // a composition takes every key
    }
  }
  EXPECT_EQ(session.composing, composing);
  EXPECT_EQ(session.candidates.size(), rows);
  EXPECT_EQ(session.candidate_generation, generation);
  EXPECT_EQ(session.keystroke_counter, keystrokes);
  EXPECT_TRUE(session.eaten_keys.empty());
  EXPECT_TRUE(session.pending_commits.empty());
  EXPECT_FALSE(session.pending_input.has_value());
}

TEST_F(KeyEventTest, WhileCandidatesArePendingADigitIsHeldAndALetterIsNot) {
  InputSession& session = bound_zh_session(true);
  hold_pages();
  type_keys(session, "NI");
  ASSERT_TRUE(session.candidates_pending);
  ASSERT_FALSE(session.pending_input.has_value());  // letters only edit the composition

  const Response digit = handle_key_event(session, key_down(kVkDigit0 + 2));
  EXPECT_TRUE(eaten(digit));
  EXPECT_EQ(key_response(digit).composing, "ni");
  EXPECT_TRUE(key_response(digit).candidates_pending);
  ASSERT_TRUE(session.pending_input.has_value());
  EXPECT_EQ(session.pending_input->keys.size(), 1u);
  EXPECT_TRUE(eaten(handle_key_event(session, tested(key_down(kVkDigit0 + 3)))));
  EXPECT_EQ(session.pending_input->keys.size(), 1u);
  script_->release();
}

TEST_F(KeyEventTest, AHeldDigitReplayedBeforeItsPageIsThereIsHeldAgain) {
  InputSession& session = bound_zh_session(true);
  hold_pages();
  type_keys(session, "NI");
  (void)handle_key_event(session, key_down(kVkDigit0 + 2));
  ASSERT_TRUE(session.pending_input.has_value());
  const Response replay = replay_pending_input(session);
  const std::vector<response::KeyResponse> answers = parts(replay);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[1].eaten);
  EXPECT_FALSE(answers[1].commit_text.has_value());
  ASSERT_TRUE(session.pending_input.has_value());
  EXPECT_EQ(session.pending_input->keys.size(), 1u);
  EXPECT_EQ(session.composing, "ni");
  script_->release();
}

TEST_F(KeyEventTest, EndOverHeldKeysCommitsWhatTheyShowAndLetsTheHostMoveTheCaret) {
  InputSession& session = bound_zh_session(true);
  hold_pages();
  type_keys(session, "A");
  ASSERT_TRUE(session.candidates_pending);
  (void)hand_pending_key(session, PendingKey{.vk = 'B', .scan = 0x30});
  ASSERT_EQ(rendered_composition(session), "ab");

  const Response end = handle_key_event(session, key_down(kVkEnd));
  const response::KeyResponse& answer = key_response(end);
  EXPECT_FALSE(answer.eaten);
  EXPECT_EQ(answer.commit_text, "ab");
  EXPECT_FALSE(session.pending_input.has_value());
  EXPECT_TRUE(session.composing.empty());
  script_->release();
}

TEST_F(KeyEventTest, AKeyDuringAnUnconfirmedCommitComesBackAfterTheStateAnswer) {
  InputSession& session = bound_zh_session(false);
  type_keys(session, "NI");
  const Response space = handle_key_event(session, key_down(kVkSpace));
  const std::optional<std::uint64_t> token = key_response(space).commit_token;
  ASSERT_TRUE(token.has_value());
  ASSERT_TRUE(key_response(space).commit_text.has_value());

  const Response held = handle_key_event(session, key_down('H'));
  EXPECT_TRUE(eaten(held));
  EXPECT_EQ(key_response(held).composing, "h");
  EXPECT_EQ(key_response(held).commit_token, std::nullopt);
  EXPECT_TRUE(eaten(handle_key_event(session, tested(key_down('O')))));
  EXPECT_TRUE(session.composing.empty());  // nothing typed on the live session yet

  // What a confirmation (or the give-up of one that never comes) does before the replay.
  ASSERT_NE(take_pending_commit(session, *token), nullptr);
  const Response replay = replay_pending_input(session);
  ASSERT_TRUE(std::holds_alternative<response::KeyBatch>(replay));
  const std::vector<response::KeyResponse> answers = parts(replay);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[0].composing.has_value());  // the state: nothing composed
  EXPECT_EQ(answers[1].composing, "h");
  EXPECT_TRUE(answers[1].eaten);
  EXPECT_EQ(session.composing, "h");
  EXPECT_FALSE(session.pending_input.has_value());
}

TEST_F(KeyEventTest, HeldKeysWaitAgainWhileAnotherCommitIsUnconfirmed) {
  InputSession& session = bound_zh_session(false);
  type_keys(session, "NI");
  const Response space = handle_key_event(session, key_down(kVkSpace));
  ASSERT_TRUE(key_response(space).commit_token.has_value());
  (void)handle_key_event(session, key_down('H'));
  // Another commit is still open when the held key comes to be replayed.
  session.pending_commits[999] = std::make_shared<PendingCommit>();
  (void)take_pending_commit(session, *key_response(space).commit_token);
  const Response replay = replay_pending_input(session);
  EXPECT_EQ(parts(replay).size(), 1u);
  ASSERT_TRUE(session.pending_input.has_value());
  EXPECT_EQ(session.pending_input->keys.size(), 1u);
  EXPECT_TRUE(session.composing.empty());
}

TEST_F(KeyEventTest, AKeyHeldBecauseItsTryCommitsLeavesThePendingQueryRunning) {
  InputSession& session = bound_zh_session(true);
  hold_pages();
  type_keys(session, "NI");
  ASSERT_TRUE(session.candidates_pending);
  script_->wait_for_waiting(1);
  const std::shared_ptr<QueryCancelToken> live = session.cancel_token;
  // A comma would commit the composition with it: it must wait for the page.
  const Response comma = handle_key_event(session, key_down(kVkComma));
  EXPECT_TRUE(eaten(comma));
  ASSERT_TRUE(session.pending_input.has_value());
  EXPECT_EQ(session.pending_input->keys.size(), 1u);
  EXPECT_EQ(session.cancel_token, live);
  EXPECT_FALSE(live->cancelled());
  EXPECT_EQ(session.composing, "ni");
  script_->release();
  EXPECT_TRUE(refresh(session));  // the page the held comma waits for still arrives
}

TEST_F(KeyEventTest, EscapeOverHeldKeysDropsThemAndTheComposition) {
  InputSession& session = bound_zh_session(true);
  hold_pages();
  type_keys(session, "NI");
  (void)handle_key_event(session, key_down(kVkDigit0 + 2));
  ASSERT_TRUE(session.pending_input.has_value());
  EXPECT_TRUE(eaten(handle_key_event(session, tested(key_down(kVkEscape)))));
  ASSERT_TRUE(session.pending_input.has_value());
  const std::uint64_t generation = session.bind_generation;
  const Response escape = handle_key_event(session, key_down(kVkEscape));
  EXPECT_TRUE(eaten(escape));
  EXPECT_FALSE(key_response(escape).commit_text.has_value());
  EXPECT_FALSE(session.pending_input.has_value());
  EXPECT_TRUE(session.composing.empty());
  EXPECT_GT(session.bind_generation, generation);
  script_->release();
}

TEST_F(KeyEventTest, ArrowsOverAPendingCompositionWaitForThePage) {
  InputSession& session = bound_zh_session(true);
  hold_pages();
  type_keys(session, "NI");
  EXPECT_TRUE(eaten(handle_key_event(session, tested(key_down(kVkRight)))));
  EXPECT_FALSE(session.pending_input.has_value());
  EXPECT_TRUE(eaten(handle_key_event(session, key_down(kVkRight))));
  ASSERT_TRUE(session.pending_input.has_value());
  EXPECT_EQ(session.pending_input->keys.back().vk, kVkRight);
  // Ctrl+Right stays the application's, held keys or not.
  const Response word = handle_key_event(session, key_down(kVkRight, kModCtrl));
  EXPECT_EQ(key_response(word), response::KeyResponse{});
  EXPECT_EQ(session.pending_input->keys.size(), 1u);
  script_->release();
}

TEST_F(KeyEventTest, CtrlLetterIsForcedWhileTheHeldCopyTypedTextAndWantsMoreRows) {
  InputSession& session = bound_zh_session(false);
  session.pending_input.emplace();
  session.pending_input->typed_text = "你";
  session.pending_input->composition.more_requested = true;
  EXPECT_TRUE(eaten(handle_key_event(session, key_down(kVkC, kModCtrl))));
  EXPECT_TRUE(session.eaten_keys.contains(kVkC));
  session.pending_input->composition.more_requested = false;
  EXPECT_FALSE(eaten(handle_key_event(session, key_down('V', kModCtrl))));
  EXPECT_FALSE(session.eaten_keys.contains('V'));
}

struct EnterCase {
  std::optional<std::string> enter_text;
  bool eaten = false;
  std::uint64_t undo_length = 0;
};

class EnterReleaseTest : public KeyEventTest, public testing::WithParamInterface<EnterCase> {};

TEST_P(EnterReleaseTest, TheEnterReleaseCommitsWhatTheKeyStepLeft) {
  const EnterCase& c = GetParam();
  InputSession& session = bound_zh_session(false);
  session.enter_text = c.enter_text;
  EXPECT_EQ(eaten(handle_key_event(session, tested(key_up(kVkReturn)))), c.eaten);
  EXPECT_EQ(session.enter_text, c.enter_text);  // the test call took nothing

  const Response release = handle_key_event(session, key_up(kVkReturn));
  const response::KeyResponse& answer = key_response(release);
  EXPECT_EQ(answer.eaten, c.eaten);
  EXPECT_EQ(answer.commit_text, c.enter_text);
  EXPECT_EQ(answer.commit_token.has_value(), c.enter_text.has_value());
  EXPECT_EQ(session.undo_mark, c.enter_text.has_value());
  EXPECT_EQ(session.undo_mark_length, c.undo_length);
  EXPECT_FALSE(session.enter_text.has_value());
  if (c.enter_text) {
    EXPECT_TRUE(session.recent_text.ends_with(*c.enter_text));
  }
}

INSTANTIATE_TEST_SUITE_P(EnterTexts, EnterReleaseTest,
                         testing::Values(EnterCase{std::nullopt, false, 0}, EnterCase{"", true, 0},
                                         EnterCase{"2. ", true, 3}, EnterCase{"𝟙你", true, 3}));

TEST_F(KeyEventTest, KeysTypedBeforeTheEngineIsReadyReplayOnceItIs) {
  auto slot = zh_slot(false);
  InputSession& session = waiting_zh_session(false);
  type_keys(session, "NI");
  EXPECT_EQ(session.composing, "ni");
  EXPECT_TRUE(session.candidates.empty());
  EXPECT_FALSE(resume_pending_input(session).has_value());  // still loading: nothing to answer

  finish_zh_load(*slot);
  // The next key replays what waited, then is handled itself.
  const Response answer = handle_key_event(session, key_down('H'));
  ASSERT_TRUE(std::holds_alternative<response::KeyBatch>(answer));
  const std::vector<response::KeyResponse> answers = parts(answer);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].composing, "ni");
  ASSERT_TRUE(answers[0].candidates.has_value());
  EXPECT_FALSE(answers[0].candidates->empty());
  EXPECT_EQ(answers[1].composing, "nih");
  EXPECT_FALSE(session.waiting_for_engine);
  EXPECT_EQ(session.engine, engine_);
}

TEST_F(KeyEventTest, AnEngineReadyAnswerReplaysTheWaitingComposition) {
  auto slot = zh_slot(false);
  InputSession& session = waiting_zh_session(false);
  type_keys(session, "NI");
  finish_zh_load(*slot);
  const std::optional<Response> resumed = resume_pending_input(session);
  ASSERT_TRUE(resumed.has_value());
  const std::vector<response::KeyResponse> answers = parts(*resumed);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].composing, "ni");
  EXPECT_FALSE(answers[0].candidates->empty());
  EXPECT_FALSE(session.waiting_for_engine);
}

TEST(EngineLanguageCodes, OnlyTheEngineLanguagesParse) {
  EXPECT_EQ(parse_engine_language("zh"), Language::Zh);
  EXPECT_EQ(parse_engine_language("mvf"), Language::Mvf);
  EXPECT_EQ(parse_engine_language("mn_cyrl"), Language::MnCyrl);
  EXPECT_EQ(parse_engine_language("latin"), Language::Latin);
  for (const char* code : {"bo", "ug", "kk_arab", "", "ZH", "zh "}) EXPECT_EQ(parse_engine_language(code), std::nullopt);
}

}  // namespace
}  // namespace tavn
