// SPDX-License-Identifier: Apache-2.0
// The translation window's commands through the UI command executor: made on the first request,
// a session's selection translated directly or shown in the window, its cancel, and the window
// opened for the user alone.
#include <gtest/gtest.h>

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ocr/session_capture.h"
#include "translation_window_input_fixture.h"
#include "ui/panel_commands.h"

namespace tavn {
namespace {

constexpr std::uint64_t kOtherSession = 32;
constexpr std::uint64_t kNotAWindow = 0x7777777;

class TranslationCommandTest : public testdata::TranslationInputTest {
 protected:
  void SetUp() override {
    TranslationInputTest::SetUp();
    // Made over the fixture's fonts; the command takes it as the one made at an earlier request.
    ui_state_.translation_window = std::move(state_);
    ui_state_.ui = ui_;
    ui_state_.store = store_;
    ui_state_.translation_env = [this] { return env_; };
  }
  void TearDown() override {
    // The fixture ends the window it holds.
    state_ = std::move(ui_state_.translation_window);
    TranslationInputTest::TearDown();
  }

  void run(std::optional<std::uint64_t> session, UiCommand command) {
    run_ui_command(ui_state_, session, command);
    pump();
  }
  ui_command::OpenTranslationPanel selection(std::string text, bool replace = true, std::uint64_t capture = kCapture,
                                             std::uint64_t host = 0) const {
    return {capture, host != 0 ? host : app_window_.value, std::move(text), replace};
  }
  TranslationWindowState& window() { return *ui_state_.translation_window; }
  std::string window_input() { return window_text(window().input); }

  UiState ui_state_;
};

TEST_F(TranslationCommandTest, ASelectionNotToReplaceOrBlankOpensTheWindowOnIt) {
  const struct {
    const char* name;
    ui_command::OpenTranslationPanel command;
  } cases[] = {
      {"no capture", selection("hello", true, 0)},
      {"not replaced", selection("hello", false)},
      {"blank", selection("  \n ", true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run(kSession, c.command);
    ASSERT_NE(ui_state_.translation_window, nullptr);
    EXPECT_TRUE(window().open);
    EXPECT_FALSE(window().direct);
    EXPECT_TRUE(is_window_visible(window().hwnd));
    EXPECT_EQ(window_input(), c.command.selected_text);
    EXPECT_EQ(window().target_session, kSession);
    EXPECT_EQ(window().target_session_id, c.command.capture);
  }
}

TEST_F(TranslationCommandTest, AReplacedSelectionOfAWaitingSessionIsTranslatedDirectly) {
  ASSERT_TRUE(hub_->set_event_target(kSession, kCapture));
  run(kSession, selection("  你好 "));
  // The window never shows for it.
  EXPECT_FALSE(is_window_visible(window().hwnd));
  answer();
  EXPECT_EQ(events(), (std::vector<ServerEvent>{server_event::TranslationPanelCommit{kCapture, "Hello"}}));
  EXPECT_EQ(translation_requests(), 1U);
}

TEST_F(TranslationCommandTest, ADirectTranslationThatCannotBeDoneEndsInACancel) {
  const struct {
    const char* name;
    ui_command::OpenTranslationPanel command;
    std::optional<std::string> notice_key;
  } cases[] = {
      {"host gone", selection("你好", true, kCapture, kNotAWindow), std::nullopt},
      {"over 5000 characters", selection(std::string(5001, 'a')), "msg.tr.selection_too_long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hub_->set_event_target(kSession, kCapture));
    run(kSession, c.command);
    answer();
    EXPECT_EQ(events(), (std::vector<ServerEvent>{server_event::TranslationPanelCancel{kCapture}}));
    EXPECT_FALSE(window().direct);
    if (c.notice_key) {
      EXPECT_EQ(notice(), text(*c.notice_key));
    }
  }
  // A session that waits for another capture gets nothing translated.
  ASSERT_TRUE(hub_->set_event_target(kSession, kCapture + 1));
  run(kSession, selection("你好"));
  answer();
  EXPECT_FALSE(window().direct);
  EXPECT_EQ(translation_requests(), 0U);
}

TEST_F(TranslationCommandTest, AWindowThatCannotBeMadeAnswersTheSessionWithACancel) {
  destroy_translation_window(std::move(ui_state_.translation_window));
  ASSERT_TRUE(hub_->set_event_target(kSession, kCapture));
  script_call_failure(FailingCall::CreateWindow, 8);
  run(kSession, selection("你好"));
  EXPECT_EQ(ui_state_.translation_window, nullptr);
  EXPECT_EQ(events(), (std::vector<ServerEvent>{server_event::TranslationPanelCancel{kCapture}}));
  script_call_failure(FailingCall::CreateWindow, 8);
  run(std::nullopt, ui_command::OpenTranslationWindow{kAiWritingMode, false});
  EXPECT_EQ(ui_state_.translation_window, nullptr);
  // Made at the next request once windows can be made.
  run(std::nullopt, ui_command::OpenTranslationWindow{kAiWritingMode, false});
  EXPECT_NE(ui_state_.translation_window, nullptr);
}

TEST_F(TranslationCommandTest, OnlyTheTargetSessionCancelsAndOnlyForItsCapture) {
  ASSERT_TRUE(hub_->set_event_target(kSession, kCapture));
  run(kSession, selection("hello", false));
  ASSERT_TRUE(window().open);
  run(kOtherSession, ui_command::CancelTranslationPanel{0});
  run(std::nullopt, ui_command::CancelTranslationPanel{0});
  run(kSession, ui_command::CancelTranslationPanel{kCapture + 1});
  EXPECT_TRUE(window().open);
  EXPECT_TRUE(events().empty());
  run(kSession, ui_command::CancelTranslationPanel{kCapture});
  EXPECT_FALSE(window().open);
  EXPECT_FALSE(is_window_visible(window().hwnd));
  EXPECT_EQ(events(), (std::vector<ServerEvent>{server_event::TranslationPanelCancel{kCapture}}));
}

TEST_F(TranslationCommandTest, AnyCaptureCancelClosesTheTargetSessionsWindow) {
  ASSERT_TRUE(hub_->set_event_target(kSession, kCapture));
  run(kSession, selection("hello", false));
  run(kSession, ui_command::CancelTranslationPanel{0});
  EXPECT_FALSE(window().open);
  EXPECT_EQ(events(), (std::vector<ServerEvent>{server_event::TranslationPanelCancel{kCapture}}));
}

TEST_F(TranslationCommandTest, TheWindowForTheUserAloneOpensInTheModeAsked) {
  for (const std::uint8_t mode : {kAiWritingMode, kTranslationMode}) {
    SCOPED_TRACE(int(mode));
    run(std::nullopt, ui_command::OpenTranslationWindow{mode, false});
    ASSERT_NE(ui_state_.translation_window, nullptr);
    EXPECT_TRUE(window().open);
    EXPECT_EQ(window().ai_mode, mode == kAiWritingMode);
    EXPECT_EQ(window().target_session, std::nullopt);
    EXPECT_EQ(window_input(), "");
  }
}

// A screen on which the user never selects a region; it counts the selections asked for.
class UnselectedScreen final : public ScreenOcr {
 public:
  std::optional<CaptureRegion> select_region(std::function<bool()>) override {
    ++selections;
    return std::nullopt;
  }
  std::expected<std::vector<std::uint8_t>, std::string> copy_region(const CaptureRegion&) override {
    return std::unexpected(std::string("no screen"));
  }
  std::atomic<int> selections{0};
};

TEST_F(TranslationCommandTest, TheScreenCaptureFlagStartsTheScreenshotTranslation) {
  auto screen = std::make_shared<UnselectedScreen>();
  window().env.screen_ocr = screen;
  run(std::nullopt, ui_command::OpenTranslationWindow{kTranslationMode, false});
  answer();
  EXPECT_EQ(screen->selections.load(), 0);
  run(std::nullopt, ui_command::OpenTranslationWindow{kTranslationMode, true});
  answer();
  EXPECT_EQ(screen->selections.load(), 1);
}

}  // namespace
}  // namespace tavn
