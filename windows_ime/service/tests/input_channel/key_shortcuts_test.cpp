// SPDX-License-Identifier: Apache-2.0
// Keys of a KeyEvent that act on the settings and the UI rather than the composition: Ctrl+period
// switching the punctuation, the tool panel's navigation keys, the click of an eaten key and the
// lexicon change count of a commit.
#include "input_channel/key_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../session/tool_fixture.h"
#include "keymap/embedded_layouts.h"
#include "keymap/key_codes.h"
#include "keymap/key_layout.h"
#include "keymap/key_names.h"
#include "platform/audio_output.h"
#include "rules/language_rules.h"
#include "session/key_feedback.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

// Builds key-downs, sends them through handle_key_event on a session from typing_session, and
// reads the effects back from state outside the answer: the fixture's settings and UI queue, the
// process audio output and a sync signal. A test_only key-down goes first in two tests, to show
// that the question gets the same eaten answer without the effect. Values that a test does not set
// itself are read before the key and compared afterwards.
constexpr std::uint32_t kVkPeriod = 0xBE;

// A key missing from the name table gets scan 0, so the null pointer is not followed.
request::KeyEvent key_down(std::uint32_t vk, std::uint32_t mods = 0, bool test_only = false) {
  const KeyName* name = key_by_vk(vk);
  const std::uint32_t scan = name ? name->scan : 0u;
  return request::KeyEvent{.vk = vk, .scan = scan, .mods = mods, .test_only = test_only};
}

// An answer of another kind gives a null pointer here and counts as not eaten, where std::get
// would throw.
bool eaten(const Response& answer) {
  const auto* key = std::get_if<response::KeyResponse>(&answer);
  return key != nullptr && key->eaten;
}

class KeyShortcutTest : public testdata::ToolSessionTest {
 protected:
  // The rules and the layout must both belong to the language asked for. If the layout cannot be
  // loaded, rule_tables stays as owner_session left it.
  std::unique_ptr<InputSession> typing_session(Language language = Language::Zh) {
    auto session = owner_session(1, language);
    session->language_rules = &language_rules_for(language);
    NullLogSink quiet;
    if (auto layout = layout_json_for(language, quiet)) session->rule_tables = std::make_shared<const KeyLayout>(*layout);
    return session;
  }
  bool punct_chinese() { return current_settings(*context_->settings)->zh_punct_chinese; }
};

TEST_F(KeyShortcutTest, CtrlPeriodSwitchesThePunctuationAndTwiceLeavesItAsItWas) {
  auto session = typing_session();
  // The start value is read, not assumed, and the notices follow from it: starting with Chinese
  // punctuation, the first press shows 英文标点 and the second 中文标点.
  const bool start = punct_chinese();
  EXPECT_TRUE(eaten(handle_key_event(*session, key_down(kVkPeriod, kModCtrl, true))));
  EXPECT_EQ(punct_chinese(), start);  // the test call changes nothing
  EXPECT_TRUE(eaten(handle_key_event(*session, key_down(kVkPeriod, kModCtrl))));
  EXPECT_EQ(punct_chinese(), !start);
  EXPECT_EQ(notice_text(), start ? "英文标点" : "中文标点");
  EXPECT_TRUE(eaten(handle_key_event(*session, key_down(kVkPeriod, kModCtrl))));
  EXPECT_EQ(punct_chinese(), start);
  EXPECT_EQ(notice_text(), start ? "中文标点" : "英文标点");
}

TEST_F(KeyShortcutTest, CtrlPeriodIsTheApplicationsInAPasswordFieldOutsideZhOrWithTheShortcutOff) {
  // Each round breaks one condition and leaves the others as they were: 0 the password field, 1
  // the language, 2 the setting. A refusal therefore belongs to that condition alone.
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    auto session = typing_session(c == 1 ? Language::MnCyrl : Language::Zh);
    if (c == 0) session->in_password_field = true;
    if (c == 2) change_settings(*session, [](Settings& s) { s.zh_punct_ctrl_period = false; });
    const bool start = punct_chinese();
    EXPECT_FALSE(eaten(handle_key_event(*session, key_down(kVkPeriod, kModCtrl))));
    EXPECT_EQ(punct_chinese(), start);
  }
}

TEST_F(KeyShortcutTest, NavigationKeysGoToTheToolPanelThatHasTheKeyboard) {
  auto session = typing_session();
  (**context_->ui->state.lock()).panel_key_focus = true;
  EXPECT_TRUE(eaten(handle_key_event(*session, key_down(kVkDown, 0, true))));
  // The test call claims the key but must not queue it, or the panel would move once for the
  // question and again for the press.
  EXPECT_TRUE(queued_commands().empty());
  EXPECT_TRUE(eaten(handle_key_event(*session, key_down(kVkDown, kModShift))));
  // Shift held or not, the panel gets the key.
  const std::vector<std::pair<std::uint64_t, UiCommand>> expected = {{session->connection_id, ui_command::PanelKey{kVkDown}}};
  EXPECT_EQ(queued_commands(), expected);
  // Other keys still type.
  EXPECT_TRUE(eaten(handle_key_event(*session, key_down('N'))));
  EXPECT_EQ(session->composing, "n");
  EXPECT_EQ(queued_commands().size(), 1u);
}

TEST_F(KeyShortcutTest, AnEatenKeyClicksWhileKeySoundIsOn) {
  auto session = typing_session();
  HeadlessAudioOutput& output = process_audio_output();
  // The output belongs to the process, so its count may already include clicks from elsewhere;
  // only the difference counts.
  const std::uint64_t before = output.played();
  EXPECT_TRUE(eaten(handle_key_event(*session, key_down('N'))));
  EXPECT_EQ(output.played(), before);
  change_settings(*session, [](Settings& s) {
    s.key_sound = true;
    s.key_sound_volume = 40;
  });
  EXPECT_TRUE(eaten(handle_key_event(*session, key_down('I'))));
  EXPECT_EQ(output.played(), before + 1);
  // The volume is part of the clip, so comparing with the clip made for 40 also proves that the
  // setting reached the sound.
  EXPECT_EQ(output.last_clip(), key_click_wav(40));
}

TEST_F(KeyShortcutTest, ACommitCountsAsALexiconChangeOfTheSessionLanguage) {
  auto signal = std::make_shared<SyncSignal>();
  *context_->settings->sync_signal.write().value() = signal;
  auto session = typing_session();
  (void)handle_key_event(*session, key_down('N'));
  // Composing alone records nothing; the count starts with the commit made by Enter.
  EXPECT_TRUE((**signal->changes.lock()).lexicon.empty());
  (void)handle_key_event(*session, key_down(kVkReturn));  // commits the keys as typed
  const auto& lexicon = (**signal->changes.lock()).lexicon;
  // Stops the test here when the entry is missing, because at("zh") would throw.
  ASSERT_TRUE(lexicon.contains("zh"));
  EXPECT_EQ(lexicon.at("zh").count, 1u);
}

}  // namespace
}  // namespace tavn
