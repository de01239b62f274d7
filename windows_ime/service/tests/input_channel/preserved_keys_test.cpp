// SPDX-License-Identifier: Apache-2.0
#include "input_channel/preserved_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../session/tool_fixture.h"
#include "rules/language_rules.h"
#include "session/voice_requests.h"
#include "voice/voice_session.h"

namespace tavn {
namespace {

using testdata::ToolSessionTest;

// Sends key ids as strings to handle_preserved_key and checks three things: the KeyResponse, the
// commands queued for the session's connection, and the shared context with its event owner,
// candidate window, settings, notice and voice slot. composing_session prepares a start from which
// each effect is visible: "ab" is still uncommitted, another session owns the events and the
// window is shown. The ids behave in groups: some commit the text and take over the events, the
// window tools leave both alone and answer an empty KeyResponse, and the voice ids start or end a
// recording that outlasts the single key. Loops that check queued commands per round raise the
// connection number, so that the rounds stay apart.
class PreservedKeyTest : public ToolSessionTest {
 protected:
  // A session owning no events, with "ab" composed as typed and its candidate window shown.
  std::unique_ptr<InputSession> composing_session(std::uint64_t connection = 1) {
    auto session = owner_session(connection, Language::Latin);
    session->language_rules = &language_rules_for(Language::Latin);
    session->composing = "ab";
    // 99 stands for some other session. An owner equal to the test's own connection later proves
    // that the key took the events; 99 proves that it did not.
    context_->hub->activate_event_session(99);
    // The guard is held until the method returns, so shown and owner are set under one lock.
    auto state = context_->ui->state.lock();
    (*state)->candidate_view.shown = true;
    (*state)->candidate_view.owner = connection;
    return session;
  }
  Response press(InputSession& session, std::string id) {
    return handle_preserved_key(session, request::PreservedKey{std::move(id)});
  }
  // Returns a reference into the answer, which must therefore outlive it; on a temporary, read the
  // field within the same expression. An answer of another kind throws and fails the test.
  static const response::KeyResponse& key(const Response& answer) {
    return std::get<response::KeyResponse>(answer);
  }
  // Keeps the queue order but drops the commands of other connections, so a test can compare the
  // whole list and notice an extra command.
  std::vector<UiCommand> commands_of(std::uint64_t connection) {
    std::vector<UiCommand> out;
    for (auto& [from, command] : queued_commands()) {
      if (from == connection) out.push_back(command);
    }
    return out;
  }
  bool candidate_window_shown() { return (*context_->ui->state.lock())->candidate_view.shown; }
  std::optional<std::uint64_t> event_owner() { return context_->hub->current_event_session(); }
};

// The UI is told of a toolbar action by ShowPanel with the tool's number, also for the keys that
// flip an output mode.
UiCommand tool_action(std::uint8_t tool) { return ui_command::ShowPanel{tool}; }

TEST_F(PreservedKeyTest, ToggleLangEndsTheInputAndAsksForTheOtherMode) {
  struct Case {
    bool native;
    bool commits_composing;
    std::optional<std::string> commit;
  };
  // The setting decides for native typing: off discards "ab", on commits it. Typing that is not
  // native is committed even with the setting off.
  const std::vector<Case> cases = {
      {true, false, std::nullopt},  // native typing is thrown away
      {true, true, "ab"},
      {false, false, "ab"},
  };
  std::uint64_t connection = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.native << c.commits_composing);
    auto session = composing_session(++connection);
    session->profile_native_mode = c.native;
    change_settings(*session, [&](Settings& s) { s.latin_switch_commits_composing = c.commits_composing; });

    const Response answer = press(*session, "toggle_lang");
    const response::KeyResponse& response = key(answer);
    EXPECT_TRUE(response.eaten);
    // The field is optional, and an empty optional equals neither true nor false, so a response
    // that asks for no mode fails here even when false is expected.
    EXPECT_EQ(response.requested_native_mode, !c.native);
    EXPECT_EQ(response.commit_text, c.commit);
    // A token accompanies a commit and is absent without one, as in the first case, where the text
    // is discarded.
    EXPECT_EQ(response.commit_token.has_value(), c.commit.has_value());
    EXPECT_TRUE(session->composing.empty());
    EXPECT_EQ(event_owner(), connection);
    EXPECT_FALSE(candidate_window_shown());
    EXPECT_EQ(commands_of(connection), (std::vector<UiCommand>{tool_action(0)}));
  }
}

// The tools that run after the input is committed as typed: eaten, owning the events, and the UI
// told of the tool (the emoji panel opens by its own request).
TEST_F(PreservedKeyTest, ToolKeysCommitWhatIsTypedAndFeedTheirToolbarAction) {
  struct Case {
    std::string id;
    std::optional<std::uint8_t> tool;
    // Null for the tools that flip no mode. The same pointer selects the setting to compare below,
    // so a case names its mode only once.
    bool Settings::*mode = nullptr;  // the output mode the key flips
  };
  const std::vector<Case> cases = {{"emoji", std::nullopt},
                                   {"clipboard", 2},
                                   {"phrases", 10},
                                   {"zh_trad", 6, &Settings::zh_traditional_output},
                                   {"fullwidth", 7, &Settings::zh_fullwidth_ascii},
                                   {"punct", 8, &Settings::zh_punct_chinese}};
  std::uint64_t connection = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto session = composing_session(++connection);
    // A copy, so the press cannot change the values compared against. It is taken anew in each
    // round because the flips of earlier rounds stay in the settings.
    const Settings before = *current_settings(*context_->settings);
    const Response answer = press(*session, c.id);
    const Settings after = *current_settings(*context_->settings);
    for (bool Settings::*mode :
         {&Settings::zh_traditional_output, &Settings::zh_fullwidth_ascii, &Settings::zh_punct_chinese}) {
      // Checks all three modes for each key. For "fullwidth", zh_fullwidth_ascii must be inverted
      // and the other two unchanged; for "emoji" the pointer is null, matches none of them, and
      // all three must stay.
      EXPECT_EQ(after.*mode, mode == c.mode ? !(before.*mode) : before.*mode);
    }
    // A notice is due exactly when a mode was flipped; opening a panel shows none.
    EXPECT_EQ(notice_text().has_value(), c.mode != nullptr);
    (*context_->ui->voice.lock())->record.reset();
    EXPECT_TRUE(key(answer).eaten);
    EXPECT_EQ(key(answer).commit_text, "ab");
    EXPECT_FALSE(key(answer).requested_native_mode.has_value());
    EXPECT_EQ(event_owner(), connection);
    EXPECT_FALSE(candidate_window_shown());
    // Stays empty for "emoji", which makes the comparison a check that no command was queued.
    std::vector<UiCommand> expected;
    if (c.tool) expected.push_back(tool_action(*c.tool));
    EXPECT_EQ(commands_of(connection), expected);
  }
}

TEST_F(PreservedKeyTest, PunctTwiceShowsOffThenOnAndLeavesTheSettingAsItWas) {
  auto session = owner_session();
  // The order of the notices depends on this start: from on, the first press shows 英文标点 and the
  // second 中文标点.
  ASSERT_TRUE(current_settings(*context_->settings)->zh_punct_chinese);
  EXPECT_TRUE(key(press(*session, "punct")).eaten);
  EXPECT_EQ(notice_text(), "英文标点");
  EXPECT_FALSE(current_settings(*context_->settings)->zh_punct_chinese);
  EXPECT_TRUE(key(press(*session, "punct")).eaten);
  EXPECT_EQ(notice_text(), "中文标点");
  EXPECT_TRUE(current_settings(*context_->settings)->zh_punct_chinese);
}

TEST_F(PreservedKeyTest, AnUnknownIdIsAnsweredEmptyAndLoggedOnce) {
  auto session = composing_session(6);
  // Ids are matched exactly: "Punct" fails by its capital, the last one by its trailing space, and
  // the empty string is unknown as well.
  for (std::string id : {"bogus", "Punct", "", "voice_click_start "}) {
    SCOPED_TRACE(id);
    // Cleared for each id, so that the single expected line comes from this press. Its "#6" is the
    // session's connection number.
    log_.clear();
    EXPECT_EQ(press(*session, id), Response(response::KeyResponse{}));
    EXPECT_EQ(log_.lines(LogLevel::Warn), (std::vector<std::string>{"#6 收到未知保留键 " + id}));
  }
  EXPECT_EQ(session->composing, "ab");
  EXPECT_TRUE(commands_of(6).empty());
}

// The window tools leave the typing alone and answer the empty KeyResponse.
TEST_F(PreservedKeyTest, TranslateAiAndOcrOpenTheirWindowOrSayThereIsNoTarget) {
  auto session = composing_session(7);
  EXPECT_EQ(press(*session, "translate"), Response(response::KeyResponse{}));
  EXPECT_EQ(press(*session, "ai"), Response(response::KeyResponse{}));
  // Both keys queue the same kind of command and differ in its mode; the list follows the order of
  // the presses.
  EXPECT_EQ(commands_of(7), (std::vector<UiCommand>{ui_command::OpenTranslationWindow{.mode = kTranslationMode},
                                                    ui_command::OpenTranslationWindow{.mode = kAiWritingMode}}));
  EXPECT_FALSE(notice_text());

  EXPECT_EQ(press(*session, "ocr"), Response(response::KeyResponse{}));
  EXPECT_EQ(notice_text(), "请先点回要输入的窗口");
  EXPECT_EQ(session->composing, "ab");
  // The events stay with the other session, unlike after the tools that commit the text.
  EXPECT_EQ(event_owner(), 99u);
}

// Speech must not go into a password field: neither key starts anything there.
TEST_F(PreservedKeyTest, NoVoiceKeyStartsAVoiceSessionInAPasswordField) {
  // The scripted launcher records each capture, so an empty list shows that no recording was
  // attempted. Without it, a missing device could pass for a refusal.
  auto launcher = use_scripted_launcher();
  for (std::string id : {"voice", "voice_click_start"}) {
    SCOPED_TRACE(id);
    auto session = composing_session(8);
    session->in_password_field = true;
    EXPECT_EQ(press(*session, id), Response(response::KeyResponse{}));
    EXPECT_TRUE(launcher->captures.empty());
    // The refusal comes before the commit; a key that committed first would already have put "ab"
    // into the field.
    EXPECT_EQ(session->composing, "ab");
    EXPECT_TRUE(commands_of(8).empty());
    EXPECT_EQ(event_owner(), 99u);
  }
}

TEST_F(PreservedKeyTest, AFailedVoiceStartIsANoticeBesideTheEatenAnswer) {
  context_->voice->launcher = headless_voice_launcher();
  auto session = composing_session(9);
  const Response answer = press(*session, "voice");
  EXPECT_TRUE(key(answer).eaten);
  // The text is committed although the recording fails, so a failed start does not lose what was
  // typed. The toolbar command is queued too, and only the shortcut flag stays unset.
  EXPECT_EQ(key(answer).commit_text, "ab");
  EXPECT_EQ(notice_text(), "无法启动录音：没有可用的录音设备");
  EXPECT_EQ(commands_of(9), (std::vector<UiCommand>{tool_action(3)}));
  EXPECT_FALSE(session->voice_flags[kVoiceByShortcut]);
}

TEST_F(PreservedKeyTest, TheVoiceShortcutStartsAndVoiceEndStopsIt) {
  auto launcher = use_scripted_launcher();
  auto session = composing_session(4);
  // The rest of the test needs a running recording, hence the assertion that stops it.
  ASSERT_TRUE(key(press(*session, "voice")).eaten);
  EXPECT_TRUE(session->voice_flags[kVoiceByShortcut]);
  EXPECT_EQ(launcher->connections, (std::vector<std::uint64_t>{4}));

  EXPECT_EQ(press(*session, "voice_end"), Response(response::KeyResponse{}));
  EXPECT_FALSE(session->voice_flags[kVoiceByShortcut]);
  EXPECT_FALSE(voice_is_recording(*context_->voice));
  // Ending sends one AsrFinish and nothing else, which asks for the result of what was spoken and
  // does not cancel it.
  EXPECT_EQ(launcher->channel->taken(), (std::vector<AsrInput>{AsrFinish{}}));
}

TEST_F(PreservedKeyTest, AVoiceClickStartsOnceStopsAndCancels) {
  auto launcher = use_scripted_launcher();
  auto session = composing_session(5);
  const Response started = press(*session, "voice_click_start");
  EXPECT_EQ(key(started).commit_text, "ab");
  // The flags keep apart how the recording was started, so a click must set its own and leave the
  // shortcut's unset.
  EXPECT_TRUE(session->voice_flags[kVoiceByClick]);
  EXPECT_FALSE(session->voice_flags[kVoiceByShortcut]);
  EXPECT_EQ(event_owner(), 5u);
  EXPECT_TRUE(commands_of(5).empty());  // a click is no toolbar action

  // Still recording: a second click is ignored.
  EXPECT_EQ(press(*session, "voice_click_start"), Response(response::KeyResponse{}));
  // Still one capture: the ignored click did not open a second recording beside the first.
  EXPECT_EQ(launcher->captures.size(), 1u);

  EXPECT_EQ(press(*session, "voice_click_stop"), Response(response::KeyResponse{}));
  EXPECT_FALSE(voice_is_recording(*context_->voice));
  EXPECT_FALSE(slot_empty());  // the result is still to come

  // Works after the stop as well: while the slot is still waiting for its result, cancelling
  // empties it, clears the click flag and shows the notice.
  EXPECT_EQ(press(*session, "voice_click_escape"), Response(response::KeyResponse{}));
  EXPECT_TRUE(slot_empty());
  EXPECT_FALSE(session->voice_flags[kVoiceByClick]);
  EXPECT_EQ(notice_text(), "语音输入已取消");
}

TEST_F(PreservedKeyTest, VoiceClickEscapeWithoutAVoiceSessionShowsNoNotice) {
  auto session = composing_session();
  EXPECT_EQ(press(*session, "voice_click_escape"), Response(response::KeyResponse{}));
  EXPECT_EQ(press(*session, "voice_click_cancel"), Response(response::KeyResponse{}));
  // The cancel notice depends on there being something to cancel. With no voice session both ids
  // do nothing, and the composition stays as it was.
  EXPECT_FALSE(notice_text());
  EXPECT_EQ(session->composing, "ab");
}

}  // namespace
}  // namespace tavn
