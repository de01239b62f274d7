// SPDX-License-Identifier: Apache-2.0
#include "session/panel_requests.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ocr/session_capture.h"
#include "platform/window_system/window_focus.h"
#include "threads/named_thread.h"
#include "tool_fixture.h"

namespace tavn {
namespace {

using testdata::ToolSessionTest;

using std::chrono::milliseconds;

// Records which thread ran it and what it was asked; selects a region and recognises it as
// scripted.
class ScriptedScreenOcr final : public ScreenOcr {
 public:
  std::optional<CaptureRegion> select_region(std::function<bool()> still_valid) override {
    std::lock_guard guard(mutex);
    thread_name = current_thread_name();
    selection_valid = still_valid && still_valid();
    return CaptureRegion{0, 0, 100, 40};
  }
  std::expected<std::vector<std::uint8_t>, std::string> copy_region(const CaptureRegion&) override {
    return std::vector<std::uint8_t>{1, 2, 3};
  }
  std::expected<std::string, ApiError> recognize(std::string_view language_code, std::span<const std::uint8_t>,
                                                 const ApiClient& client, const std::function<bool()>&) override {
    std::lock_guard guard(mutex);
    code = std::string(language_code);
    api_base = client.base;
    has_agent = client.agent != nullptr;
    return text;
  }
  std::mutex mutex;
  std::string thread_name, code, api_base;
  bool selection_valid = false;
  bool has_agent = false;
  std::string text = "识别";
};

// The client's focus window, as the foreground of another process.
void focus_on(std::uint64_t window) {
  ForeignForeground foreground;
  foreground.process_image = "host.exe";
  foreground.process_id = 4242;
  foreground.window = 900;
  foreground.focus_window = window;
  set_foreign_foreground(foreground);
}

class PanelRequestTest : public ToolSessionTest {
 protected:
  // The capture the hub waits for on the connection, by asking whether the given one is it.
  bool target_is(std::uint64_t connection, std::uint64_t capture) {
    return context_->hub->register_event_target(connection, capture);
  }
};

// Each opening request with each unusable target: the error of its kind, and the capture the
// session waited for before stays its target.
TEST_F(PanelRequestTest, AnUnusableTargetIsRefusedWithCode3AndLeavesTheEventTarget) {
  auto session = owner_session();
  using Open = std::function<Response(InputSession&, std::uint64_t capture, std::uint64_t window)>;
  const std::vector<std::pair<Open, std::string>> requests = {
      {[](InputSession& s, std::uint64_t c, std::uint64_t w) { return handle_open_emoji_panel(s, {c, w}); },
       "表情插入目标无效"},
      {[](InputSession& s, std::uint64_t c, std::uint64_t w) {
         return handle_open_translation_panel(s, {c, w, "text", true});
       },
       "翻译输入目标无效"},
      {[](InputSession& s, std::uint64_t c, std::uint64_t w) { return handle_open_ocr_capture(s, {c, w}); },
       "请先点回要输入的窗口"},
  };
  struct Target {
    std::string name;
    std::uint64_t capture, window;
    bool password;
  };
  const std::vector<Target> targets = {
      {"host_window 0", 5, 0, false}, {"capture 0", 0, 77, false}, {"password field", 5, 77, true}};
  for (const auto& [open, message] : requests) {
    for (const Target& target : targets) {
      SCOPED_TRACE(message + " / " + target.name);
      ASSERT_TRUE(context_->hub->set_event_target(1, 3));
      session->in_password_field = target.password;
      EXPECT_EQ(open(*session, target.capture, target.window), Response(response::Error{3, message}));
      EXPECT_TRUE(target_is(1, 3));
    }
  }
  EXPECT_TRUE(queued_commands().empty());
}

TEST_F(PanelRequestTest, APanelForASessionTheHubDoesNotKnowIsRefused) {
  auto session = make_session(9);  // never registered
  EXPECT_EQ(handle_open_emoji_panel(*session, {5, 77}), Response(response::Error{3, "表情插入目标无效"}));
}

TEST_F(PanelRequestTest, OpenAndCancelRequestsReachTheUiThreadWithTheirCapture) {
  auto session = owner_session(2);
  EXPECT_EQ(handle_open_emoji_panel(*session, {5, 77}), Response(response::Ack{}));
  EXPECT_TRUE(target_is(2, 5));
  EXPECT_EQ(handle_cancel_emoji_panel(*session, {5}), Response(response::Ack{}));
  EXPECT_EQ(handle_open_translation_panel(*session, {6, 78, "选中", true}), Response(response::Ack{}));
  EXPECT_TRUE(target_is(2, 6));

  const std::vector<std::pair<std::uint64_t, UiCommand>> expected = {
      {2, ui_command::OpenEmojiPanel{5, 77}},
      {2, ui_command::CancelEmojiPanel{5}},
      {2, ui_command::OpenTranslationPanel{6, 78, "选中", true}},
  };
  EXPECT_EQ(queued_commands(), expected);
}

TEST_F(PanelRequestTest, CancellingTheTranslationPanelTellsTheHostAndClosesIt) {
  auto session = owner_session(2);
  ASSERT_EQ(handle_open_translation_panel(*session, {6, 78, "", false}), Response(response::Ack{}));
  EXPECT_EQ(handle_cancel_translation_panel(*session, {6}), Response(response::Ack{}));
  EXPECT_EQ(next_event(2), (std::optional<ServerEvent>(server_event::TranslationPanelCancel{6})));
  const auto queued = queued_commands();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[1], (std::pair<std::uint64_t, UiCommand>(2, ui_command::CancelTranslationPanel{6})));
}

// Without a screen a capture ends as a failed one: its cancel reaches the host and the notice
// says the capture failed.
TEST_F(PanelRequestTest, TheHeadlessOcrCaptureEndsAsAFailedCapture) {
  auto session = owner_session(3);
  focus_on(90);
  EXPECT_EQ(handle_open_ocr_capture(*session, {8, 90}), Response(response::Ack{}));
  EXPECT_EQ(next_event(3, milliseconds(2000)), (std::optional<ServerEvent>(server_event::TranslationPanelCancel{8})));
  EXPECT_EQ(wait_for_notice(), "截图失败，请重新选择区域");
  set_foreign_foreground(std::nullopt);
}

// The client asked from a window that has lost the focus: the capture is cancelled unseen.
TEST_F(PanelRequestTest, AnOcrCaptureForAWindowWithoutTheFocusIsCancelledWithoutANotice) {
  auto ocr = std::make_shared<ScriptedScreenOcr>();
  context_->screen_ocr = ocr;
  auto session = owner_session(3);
  focus_on(91);
  EXPECT_EQ(handle_open_ocr_capture(*session, {8, 90}), Response(response::Ack{}));
  EXPECT_EQ(next_event(3, milliseconds(2000)), (std::optional<ServerEvent>(server_event::TranslationPanelCancel{8})));
  set_foreign_foreground(std::nullopt);
  EXPECT_FALSE(notice_text());
  std::lock_guard guard(ocr->mutex);
  EXPECT_TRUE(ocr->thread_name.empty());
}

TEST_F(PanelRequestTest, TheOcrCaptureRunsOnItsThreadInTheSessionsLanguageAndDeliversTheText) {
  auto ocr = std::make_shared<ScriptedScreenOcr>();
  context_->screen_ocr = ocr;
  struct Case {
    Language language;
    std::string code;
  };
  std::uint64_t capture = 20;
  for (const Case& c : std::vector<Case>{{Language::Mvf, "mvf"}, {Language::Latin, "en"}, {Language::Zh, "zh"}}) {
    SCOPED_TRACE(c.code);
    auto session = owner_session(4, c.language);
    change_settings(*session, [](Settings& s) { s.api_base_url = "https://api.example//"; });
    ++capture;
    focus_on(91);
    ASSERT_EQ(handle_open_ocr_capture(*session, {capture, 91}), Response(response::Ack{}));
    EXPECT_EQ(next_event(4, milliseconds(2000)),
              (std::optional<ServerEvent>(server_event::TranslationPanelCommit{capture, "识别"})));
    std::lock_guard guard(ocr->mutex);
    EXPECT_EQ(ocr->thread_name, "tavn-input-ocr");
    EXPECT_TRUE(ocr->selection_valid);
    EXPECT_EQ(ocr->code, c.code);
    EXPECT_EQ(ocr->api_base, "https://api.example");
    EXPECT_TRUE(ocr->has_agent);
  }
  set_foreign_foreground(std::nullopt);
  EXPECT_FALSE(notice_text());
}

TEST_F(PanelRequestTest, WithAiOffTheOcrCaptureIsCancelledAtOnceWithANotice) {
  auto ocr = std::make_shared<ScriptedScreenOcr>();
  context_->screen_ocr = ocr;
  auto session = owner_session(3);
  change_settings(*session, [](Settings& s) { s.ai_enabled = false; });
  EXPECT_EQ(handle_open_ocr_capture(*session, {8, 90}), Response(response::Ack{}));
  EXPECT_EQ(next_event(3), (std::optional<ServerEvent>(server_event::TranslationPanelCancel{8})));
  EXPECT_EQ(notice_text(), "AI 功能已关闭");
  std::lock_guard guard(ocr->mutex);
  EXPECT_TRUE(ocr->thread_name.empty());
}

TEST_F(PanelRequestTest, TheNoTargetNoticeIsInTheUiLanguage) {
  show_no_target_notice(*context_);
  EXPECT_EQ(notice_text(), "请先点回要输入的窗口");
  ASSERT_TRUE(update_settings(*context_->settings, [](Settings& s) { s.ui_language = UiLanguage::En; }));
  show_no_target_notice(*context_);
  EXPECT_EQ(notice_text(), "Click back into the window you want to type in");
}

}  // namespace
}  // namespace tavn
