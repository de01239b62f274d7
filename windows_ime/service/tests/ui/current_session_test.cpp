// SPDX-License-Identifier: Apache-2.0
#include "ui/current_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "../platform/window_system/window_test_support.h"
#include "broken_lock/broken_lock.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_objects.h"
#include "shared_state/event_hub.h"

namespace tavn {
namespace {

constexpr std::uint64_t kSession = 5;
constexpr std::uint64_t kAppWindow = 77;

HudVoiceRecord voice_item(std::uint64_t session, HudVoiceState state) {
  HudVoiceRecord record;
  record.state = state;
  record.session = session;
  record.capture = 1;
  return record;
}

class CurrentSessionTest : public ::testing::Test {
 protected:
  void change(const std::function<void(UiPendingState&)>& how) {
    auto state = ui_->state.lock();
    how(**state);
  }
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
};

TEST_F(CurrentSessionTest, TheCurrentSessionWithItsLanguageWindowAndOwnVoice) {
  EXPECT_EQ(current_session_info(*ui_), std::nullopt) << "no session";
  change([](UiPendingState& s) { s.focused_connection = kSession; });
  EXPECT_EQ(current_session_info(*ui_), (CurrentSessionInfo{kSession, Language::Latin, StatusBarVoice::Idle, false, 0}))
      << "no language recorded reads latin";
  const struct {
    std::optional<HudVoiceRecord> voice;
    StatusBarVoice bar;
    bool owns;
  } voices[] = {
      {voice_item(kSession, HudVoiceState::Recording), StatusBarVoice::Recording, true},
      {voice_item(kSession, HudVoiceState::Finishing), StatusBarVoice::Finishing, true},
      {voice_item(kSession, HudVoiceState::Notice), StatusBarVoice::Idle, false},
      {std::nullopt, StatusBarVoice::Idle, false},
      {voice_item(kSession + 1, HudVoiceState::Recording), StatusBarVoice::Idle, false},
  };
  for (const auto& v : voices) {
    change([&](UiPendingState& s) {
      s.connection_languages[kSession] = Language::Mvf;
      s.connection_host_windows[kSession] = kAppWindow;
    });
    (*ui_->voice.lock())->record = v.voice;
    EXPECT_EQ(current_session_info(*ui_), (CurrentSessionInfo{kSession, Language::Mvf, v.bar, v.owns, kAppWindow}))
        << testing::PrintToString(v.voice.has_value());
  }
  // A broken voice lock reads as no voice item.
  (*ui_->voice.lock())->record = voice_item(kSession, HudVoiceState::Recording);
  testdata::break_lock(ui_->voice);
  EXPECT_EQ(current_session_info(*ui_),
            (CurrentSessionInfo{kSession, Language::Mvf, StatusBarVoice::Idle, false, kAppWindow}));
  testdata::break_lock(ui_->state);
  EXPECT_EQ(current_session_info(*ui_), std::nullopt);
}

TEST_F(CurrentSessionTest, TheBarShowsWhereOurTextServiceTypesElseByTheActiveProfile) {
  ui_->current_language.store(Language::MnCyrl);
  const struct {
    const char* what;
    bool profile_active;
    std::optional<bool> session_native;
    std::optional<std::uint64_t> recorded_window;
    std::uint64_t focused_window;
    bool shown;
  } cases[] = {
      {"no session: the active profile", true, std::nullopt, std::nullopt, kAppWindow, true},
      {"no session, another profile", false, std::nullopt, std::nullopt, kAppWindow, false},
      {"the session's own flag, its window focused", false, true, kAppWindow, kAppWindow, true},
      {"the session's own flag off", true, false, kAppWindow, kAppWindow, false},
      {"its window not focused: the active profile", true, false, kAppWindow, 99, true},
      {"its window not focused, another profile", false, true, kAppWindow, 99, false},
      {"no window recorded: its own flag", false, true, std::nullopt, 99, true},
  };
  for (const auto& c : cases) {
    ui_ = std::make_shared<UiHandle>();
    ui_->current_language.store(Language::MnCyrl);
    ui_->focus_probe = [focused = c.focused_window](const UiPendingState&) { return std::optional(focused); };
    change([&](UiPendingState& s) {
      s.profile_active = c.profile_active;
      if (c.session_native) {
        s.focused_connection = kSession;
        s.connection_native[kSession] = *c.session_native;
        if (c.recorded_window) s.connection_host_windows[kSession] = *c.recorded_window;
      }
    });
    const auto state = status_bar_session_state(*ui_);
    EXPECT_EQ(state.has_value(), c.shown) << c.what;
    if (state) EXPECT_EQ(state->language, Language::MnCyrl) << c.what;
  }
  // Recording and finishing count for the session that owns the voice input only.
  const struct {
    std::optional<HudVoiceRecord> voice;
    bool recording;
    bool active;
  } voices[] = {
      {voice_item(kSession, HudVoiceState::Recording), true, true},
      {voice_item(kSession, HudVoiceState::Finishing), false, true},
      {voice_item(kSession, HudVoiceState::Notice), false, false},
      {std::nullopt, false, false},
      {voice_item(kSession + 1, HudVoiceState::Recording), false, false},
  };
  for (const auto& v : voices) {
    change([&](UiPendingState& s) {
      s.profile_active = true;
      s.focused_connection = kSession;
      s.connection_native.clear();
    });
    (*ui_->voice.lock())->record = v.voice;
    EXPECT_EQ(status_bar_session_state(*ui_), (StatusBarSessionState{v.recording, v.active, Language::MnCyrl}))
        << testing::PrintToString(v.voice.has_value());
  }
  testdata::break_lock(ui_->state);
  EXPECT_EQ(status_bar_session_state(*ui_), std::nullopt);
}

TEST_F(CurrentSessionTest, AnActionReachesTheEventOwnerOnly) {
  EXPECT_FALSE(push_invoke_action(*ui_, kSession, "emoji")) << "no sessions";
  auto hub = std::make_shared<EventHub>();
  ui_->event_hub = hub;
  ASSERT_TRUE(hub->register_input_session(kSession, "s", 1));
  ASSERT_TRUE(hub->register_input_session(kSession + 1, "t", 1));
  hub->activate_event_session(kSession);
  EXPECT_FALSE(push_invoke_action(*ui_, kSession + 1, "emoji"));
  EXPECT_TRUE(push_invoke_action(*ui_, kSession, "emoji"));
  EXPECT_EQ(hub->wait_session_event(kSession, std::chrono::steady_clock::now()),
            std::optional<ServerEvent>(server_event::InvokeAction{"emoji"}));
}

TEST(PostMessageHr, AFailedPostIsTheLastErrorAsAnHresult) {
  testdata::RecordingClass windows("PostMessageHrTest");
  const WindowHandle window = windows.make(0, 0, 10, 10);
  EXPECT_EQ(post_message_hr(window, kWmApp + 1, 0, 0), kSOk);
  ASSERT_TRUE(destroy_window(window));
  EXPECT_EQ(post_message_hr(window, kWmApp + 1, 0, 0), hresult_from_win32(kErrorInvalidWindowHandle));
}

}  // namespace
}  // namespace tavn
