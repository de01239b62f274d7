// SPDX-License-Identifier: Apache-2.0
#include "session/session_life.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "session/panel_feeds.h"
#include "session/session_steps.h"
#include "session_fixture.h"
#include "shared_state/hud_voice_record.h"
#include "shared_state/ui_updates.h"
#include "store/phrase_store.h"
#include "threads/panic.h"
#include "voice/voice_session.h"

namespace tavn {
namespace {

using testdata::SessionTest;

// Follows a session from creation through settings changes, host quirks and resets to teardown,
// along with the preserved key list and the release of a voice recording. The tests make a session
// from the fixture's context, put it into a state by writing its fields directly, call one
// function and read back the session, the hub and the UI state. Counters such as query_revision
// and composition_identity reveal which steps ran. Identities and the live connection count belong
// to the context, so they carry on across the sessions of one test.
TEST_F(SessionTest, CreationTakesTheNextEditorIdentityAndTheCurrentSettingsWithoutRunningAQuery) {
  context_->ui->emoji_font_available = true;
  auto first = make_session(1);
  auto second = make_session(2);
  EXPECT_EQ(first->editor_identity, 1u);
  EXPECT_EQ(second->editor_identity, 2u);
  EXPECT_EQ(context_->live_connections.load(), 2u);
  EXPECT_EQ(*first->settings, *current_settings(*context_->settings));
  // Equal values behind different pointers: a later change in the store does not reach the session
  // until it is applied to it.
  EXPECT_NE(first->settings, current_settings(*context_->settings));  // a copy of its own
  EXPECT_EQ(first->settings_version, context_->settings->change_counter.load());
  EXPECT_NE(first->phrases, nullptr);  // phrase_enabled is on by default
  EXPECT_TRUE(first->emoji_font);
  EXPECT_TRUE(first->asynchronous);
  EXPECT_TRUE(first->confirmed_commits);
  EXPECT_EQ(first->query_revision, 0u);
  EXPECT_EQ(first->composition_identity, 1u);
  EXPECT_EQ(first->row_limit, 1u);
  EXPECT_EQ(first->max_candidate_width, 900.0F);
  EXPECT_EQ(first->language, Language::Latin);
}

TEST_F(SessionTest, AnExhaustedEditorIdentityEndsTheConnectionThread) {
  // The highest value leaves no next identity to hand out. Creation panics instead of wrapping to
  // 0, which would let identities repeat.
  context_->editor_identities = UINT64_MAX;
  try {
    (void)make_session();
    FAIL() << "no panic";
  } catch (const Panic& panic) {
    EXPECT_EQ(panic.info().message, "editor identity exhausted");
  }
  // The failed creation leaves no connection counted, so there is nothing for a teardown to undo.
  EXPECT_EQ(context_->live_connections.load(), 0u);
}

TEST_F(SessionTest, ASettingsChangeResetsAndRequeriesOnlyWhatItShapes) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    // Whether query_revision moves, which is how a new query shows.
    bool queried;
    bool reset;  // the committed words and the shown list start over
  };
  // The cases cover the four combinations: looks and emoji suggestions only ask again, conversion
  // settings ask again and start over, learning only starts over, and the key sound does neither.
  const Case cases[] = {
      {"panel_padding", [](Settings& s) { s.panel_padding = 14; }, true, false},
      {"win_font_size", [](Settings& s) { s.win_font_size = 20; }, true, false},
      {"emoji_suggest", [](Settings& s) { s.emoji_suggest = false; }, true, false},
      {"zh_fuzzy_mask", [](Settings& s) { s.zh_fuzzy_mask = 3; }, true, true},
      {"zh_traditional_output", [](Settings& s) { s.zh_traditional_output = true; }, true, true},
      {"recall", [](Settings& s) { s.recall.num_assoc = false; }, true, true},
      {"learning_enabled", [](Settings& s) { s.learning_enabled = false; }, false, true},
      {"key_sound", [](Settings& s) { s.key_sound = true; }, false, false},
  };
  for (const Case& c : cases) {
    // A fresh session for each case, and changed() starts from the store's settings, which are
    // never updated here. Each case therefore differs from what the session holds in its one
    // field.
    auto session = make_session();
    session->committed_words = {"a", "b"};
    // Not zero, so that a list starting over can be told from one left alone: key_sound keeps the
    // 3, while panel_padding brings it to 0 through its query and learning_enabled through its
    // reset.
    session->selected_index = 3;
    session->composing = "ni";
    const std::uint64_t revision = session->query_revision;
    apply_settings_to_session(*session, changed(c.change));
    EXPECT_EQ(session->query_revision != revision, c.queried) << c.name;
    EXPECT_EQ(session->committed_words.empty(), c.reset) << c.name;
    // A query starts the list over as well.
    EXPECT_EQ(session->selected_index == 0, c.reset || c.queried) << c.name;
    EXPECT_EQ(session->composing, "ni") << c.name;  // the composition is never reset here
  }
}

TEST_F(SessionTest, TurningIncognitoOnEmptiesTheContextAndAnUncomposedList) {
  for (bool composing : {false, true}) {
    auto session = make_session();
    session->asynchronous = false;  // no query: the list left is the one the switch leaves
    session->context_texts = {"earlier"};
    session->candidates = {SessionRow{SessionRowKind::Engine, Cand{"好", 0, "1", {}}}};
    if (composing) session->composing = "hao";
    apply_settings_to_session(*session, changed([](Settings& s) { s.incognito = true; }));
    EXPECT_TRUE(session->context_texts.empty());
    EXPECT_TRUE(session->committed_words.empty());
    // While something is composed its list stays on show; without a composition the row left over
    // from earlier input goes.
    EXPECT_EQ(session->candidates.empty(), !composing);
  }
}

TEST_F(SessionTest, AnAsynchronousFlagOffKeepsTheQueryFromRunning) {
  auto session = make_session();
  session->asynchronous = false;
  apply_settings_to_session(*session, changed([](Settings& s) { s.panel_padding = 4; }));
  // The same kind of change raises the revision in the table test above, so the flag alone holds
  // the query back. The new settings are taken over all the same.
  EXPECT_EQ(session->query_revision, 0u);
  EXPECT_EQ(session->settings->panel_padding, 4);
}

TEST_F(SessionTest, TheHostQuirkIsCopiedAndANewNoLearningFlagResetsTheCandidateState) {
  context_->settings->quirks.replace(QuirkTable{1, {{"keepass.exe", Quirk{false, false, false, true, true}}}});
  auto session = make_session();
  session->process_name = "keepass.exe";
  session->committed_words = {"w"};
  quirk_for_focused_app(*session, ForegroundState{});
  EXPECT_TRUE(session->quirk.no_learning);
  EXPECT_TRUE(session->quirk.no_clipboard);
  // The copy remembers the flag the last call saw. Comparing against it is what lets the candidate
  // state be reset only when the flag changes, not at each call.
  EXPECT_TRUE(session->no_learning_copy);
  EXPECT_TRUE(session->committed_words.empty());

  session->committed_words = {"w"};
  quirk_for_focused_app(*session, ForegroundState{});  // unchanged: nothing reset
  EXPECT_EQ(session->committed_words.size(), 1u);

  const ForegroundState game{std::string("game.exe"), true};
  // This name has no entry in the quirk table, so passthrough can only come from the foreground
  // state together with the game_mode setting, and the no-learning flag goes back to false.
  session->process_name = "notepad.exe";
  quirk_for_focused_app(*session, game);
  EXPECT_TRUE(session->quirk.passthrough);  // game mode is on by default
  EXPECT_FALSE(session->no_learning_copy);
  // Replaced directly, without apply_settings_to_session: the quirk is worked out again from the
  // session's settings at each call, so the next one drops passthrough.
  session->settings = changed([](Settings& s) { s.game_mode = false; });
  quirk_for_focused_app(*session, game);
  EXPECT_FALSE(session->quirk.passthrough);
}

TEST_F(SessionTest, TheResetCommitsWhatIsComposedAndKeepsThePendingLearning) {
  auto session = make_session();
  session->language = Language::Zh;
  // The rules are a field of their own and do not follow the language, so both are set.
  session->language_rules = &language_rules_for(Language::Zh);
  // A converted segment with raw letters still behind it. The commit joins them in order after the
  // pending space: \" \" + \"你好\" + \"shi\".
  session->segments = {{0, "你好"}};
  session->composing = "shi";
  session->recent_text = "abc";
  session->context_texts = {"x"};
  session->candidates = {SessionRow{}};
  session->candidates_pending = true;
  session->space_pending = true;
  // A null entry will do, since only the number of entries is checked.
  session->pending_learning.push_back(nullptr);
  // Held from before the reset, because work already under way holds this token; it must be
  // cancelled whatever token the session has afterwards.
  auto token = session->cancel_token;
  const std::uint64_t generation = session->candidate_generation;

  KeyOutcome outcome = init_session_state(*session);
  EXPECT_EQ(outcome.commit_text, " 你好shi");  // the pending space goes with the commit
  EXPECT_FALSE(outcome.eaten);
  EXPECT_EQ(session->final_commit_kind, 6u);
  EXPECT_TRUE(session->composing.empty());
  EXPECT_TRUE(session->segments.empty());
  EXPECT_TRUE(session->recent_text.empty());
  EXPECT_TRUE(session->context_texts.empty());
  EXPECT_TRUE(session->candidates.empty());
  EXPECT_FALSE(session->candidates_pending);
  EXPECT_FALSE(session->space_pending);
  EXPECT_TRUE(token->cancelled());
  EXPECT_EQ(session->candidate_generation, generation + 1);
  EXPECT_EQ(session->composition_identity, 3u);  // the commit's segments cleared, then the reset's
  EXPECT_EQ(session->pending_learning.size(), 1u);

  // Nothing composed: no commit; the composition reset alone drops the pending learning.
  EXPECT_FALSE(init_session_state(*session).commit_text.has_value());
  reset_composition(*session);
  EXPECT_TRUE(session->pending_learning.empty());
}

TEST_F(SessionTest, ExhaustedCountersOfTheResetEndTheConnectionThread) {
  struct Case {
    // A pointer to the member lets one loop body exhaust either counter.
    std::uint64_t SessionComposition::*counter;
    const char* message;
  };
  for (const Case& c : {Case{&SessionComposition::candidate_generation, "candidate generation exhausted"},
                        Case{&SessionComposition::composition_identity, "composition identity exhausted"}}) {
    // One counter is exhausted per session, so the panic can be traced to it, and a reset that a
    // panic cut short is not used again.
    auto session = make_session();
    (*session).*c.counter = UINT64_MAX;
    try {
      reset_composition(*session);
      // Records the failure without leaving the test, so the second counter is still tried.
      ADD_FAILURE() << "no panic for " << c.message;
    } catch (const Panic& panic) {
      EXPECT_EQ(panic.info().message, c.message);
    }
  }
}

TEST_F(SessionTest, PreservedKeysFollowTheShortcutOrderSkipOffAndDropToggleLangWhenSwitchingIsOff) {
  Settings settings;
  std::vector<std::string> ids;
  for (const PreservedKey& key : preserved_key_list(settings)) ids.push_back(key.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"toggle_lang", "emoji", "clipboard", "voice", "ocr", "ai", "zh_trad",
                                           "fullwidth", "punct", "translate", "phrases"}));
  EXPECT_EQ(preserved_key_list(settings)[1], (PreservedKey{"emoji", 0x45, 3}));

  settings.shortcuts.ocr = Shortcut::off();
  // Compare ocr, which off() removes from the list. With toggle_lang gone too, the eleven ids
  // become nine and the rest keep their order.
  settings.shortcuts.ai = Shortcut{0xFFFF, 2};  // a modifier makes it configured
  settings.latin_switch_key = LatinSwitchKey::Off;
  ids.clear();
  for (const PreservedKey& key : preserved_key_list(settings)) ids.push_back(key.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"emoji", "clipboard", "voice", "ai", "zh_trad", "fullwidth", "punct",
                                           "translate", "phrases"}));
  settings.latin_switch_key = LatinSwitchKey::CtrlSpace;
  EXPECT_EQ(preserved_key_list(settings).front().id, "toggle_lang");
}

TEST_F(SessionTest, ReleasingTheVoiceOwnerStopsOnlyTheConnectionsRecording) {
  AsrChannel channel = make_asr_channel();
  VoiceSessionRecord record;
  record.owner = 4;
  record.capture = 9;
  record.ui = context_->ui;
  record.channel = std::make_shared<const AsrSender>(channel.sender);
  // The flags are held by a shared pointer, so the copy of the record placed in the slot uses the
  // same ones. They can still be read once the slot has been emptied.
  record.flags->recording = true;
  auto flags = record.flags;
  *context_->voice->session.lock().value() = record;
  VoiceRequest waiting;
  waiting.language = "zh";
  *context_->voice->pending_request.lock().value() = waiting;
  // Owner 4 and capture 9 match the record, so the indicator and the voice state belong to the
  // recording being released.
  set_recording_indicator(*context_->ui, 4, 9, true);
  set_voice_state(*context_->ui, 4, 9, true);

  // A connection that is not the owner must leave everything as it was: the slot, the voice state
  // on show and the recognizer's channel.
  release_voice_owner(*context_->voice, 5);  // not the owner
  EXPECT_TRUE(context_->voice->session.lock().value()->has_value());
  EXPECT_TRUE(current_hud_record(*context_->ui));
  EXPECT_FALSE(channel.receiver.try_receive());

  // No recording thread runs here, so the release itself must set stop, cancel and done and clear
  // recording. It also drops the waiting request and sends the recognizer a cancel.
  release_voice_owner(*context_->voice, 4);
  EXPECT_FALSE(context_->voice->session.lock().value()->has_value());
  EXPECT_FALSE(context_->voice->pending_request.lock().value()->has_value());
  EXPECT_TRUE(flags->stop.load());
  EXPECT_FALSE(flags->recording.load());
  EXPECT_TRUE(flags->cancel.load());
  EXPECT_TRUE(flags->done.load());
  EXPECT_EQ(channel.receiver.try_receive(), std::optional<AsrInput>(AsrCancel{}));
  EXPECT_EQ(current_hud_record(*context_->ui), std::nullopt);
  EXPECT_EQ((*context_->ui->state.lock())->recording.state, RecordingState::Ended);
}

TEST_F(SessionTest, TeardownOfAnInputSessionReleasesItsUiAndHubStateButSendsNothing) {
  auto session = make_session(3);
  session->session_id = "tip-1";
  context_->hub->register_input_session(3, "tip-1", 100);
  context_->hub->activate_event_session(3);
  context_->hub->push_session_event(3, server_event::Notice{"pending"});
  session->composing = "abc";
  session->eaten_keys = {0x41};
  {
    // The guard lives only in this block, as teardown changes the same state and has to take the
    // lock itself.
    auto state = context_->ui->state.lock().value();
    state->candidate_view = PublishedCandidateView{true, 3, {Cand{"x", 0, "1", {}}}};
    state->connection_languages[3] = Language::Zh;
    // Each piece of UI state names connection 3, so teardown finds it to be the session's own and
    // clears it.
    state->emoji_panel_owner = 3;
    state->recording = RecordingIndicator{3, 1, RecordingState::Shown};
  }
  teardown_input_session(*session);

  // The whole queue is compared, so these two cancels are the only commands teardown may leave for
  // the UI.
  const std::vector<std::pair<std::uint64_t, UiCommand>> cancels = {{3, ui_command::CancelEmojiPanel{0}},
                                                                     {3, ui_command::CancelTranslationPanel{0}}};
  EXPECT_EQ(queued_commands(), cancels);
  auto state = context_->ui->state.lock().value();
  EXPECT_FALSE(state->candidate_view.shown);
  EXPECT_FALSE(state->connection_languages.contains(3));
  EXPECT_FALSE(state->emoji_panel_owner.has_value());
  EXPECT_EQ(state->recording.state, RecordingState::Ended);
  EXPECT_EQ(context_->hub->find_session_by_id("tip-1"), std::nullopt);
  EXPECT_EQ(context_->hub->current_event_session(), std::nullopt);
  EXPECT_EQ(context_->live_connections.load(), 0u);
  EXPECT_TRUE(session->eaten_keys.empty());
  EXPECT_TRUE(session->composing.empty());
  // The session lets go of its context last of all it needs, so nothing that reaches the hub or
  // the UI through it can follow teardown.
  EXPECT_EQ(session->context, nullptr);
}

TEST_F(SessionTest, TeardownLeavesARegistrationThatAnotherConnectionTookOver) {
  auto session = make_session(3);
  session->session_id = "tip-1";
  context_->hub->register_input_session(3, "tip-1", 100);
  context_->hub->register_input_session(4, "tip-1", 100);  // evicts 3
  teardown_input_session(*session);
  // The id now belongs to connection 4. Removing it by id alone would cut off the connection that
  // took over.
  EXPECT_EQ(context_->hub->find_session_by_id("tip-1"), 4u);
}

TEST_F(SessionTest, TeardownOfAnEventConnectionSkipsTheInputPart) {
  auto session = make_session(6);
  session->role = SessionRole::Event;
  // The event connection carries the same id as input connection 2, whose registration must
  // survive this teardown.
  session->session_id = "tip-1";
  context_->hub->register_input_session(2, "tip-1", 100);
  context_->hub->activate_event_session(6);
  teardown_input_session(*session);
  EXPECT_TRUE(queued_commands().empty());
  EXPECT_EQ(context_->hub->find_session_by_id("tip-1"), 2u);
  EXPECT_EQ(context_->hub->current_event_session(), std::nullopt);  // its events dropped
  // The connection was counted when it was made, whatever its role, so the count is given back
  // here too.
  EXPECT_EQ(context_->live_connections.load(), 0u);
}

}  // namespace
}  // namespace tavn
