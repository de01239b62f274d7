// SPDX-License-Identifier: Apache-2.0
// An input session's screen capture: its steps over a scripted screen, then over the real
// overlay on the window-system stand-in with the cloud as a loopback server.
#include "ocr/session_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server/loopback_server.h"
#include "ocr/screen_ocr.h"
#include "screen_user.h"

namespace tavn {
namespace {

using Kind = ApiError::Kind;
using testdata::LoopbackReply;
using std::chrono::steady_clock;

constexpr std::uint64_t kConnection = 3;
constexpr std::uint64_t kCapture = 12;
constexpr std::uint64_t kHostWindow = 55;

ForeignForeground foreground_with_focus(std::uint64_t focus_window) {
  ForeignForeground foreground;
  foreground.process_image = "host.exe";
  foreground.process_id = 4242;
  foreground.window = 500;
  foreground.focus_window = focus_window;
  return foreground;
}

class SessionCaptureFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hub_->register_input_session(kConnection, "tip", 1));
    ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture));
    set_foreign_foreground(foreground_with_focus(kHostWindow));
  }
  void TearDown() override { set_foreign_foreground(std::nullopt); }

  OcrSessionTarget target(UiLanguage language = UiLanguage::Zh) const {
    return OcrSessionTarget{kConnection, kHostWindow, hub_, ui_, language};
  }
  std::vector<ServerEvent> events(std::uint64_t connection = kConnection) {
    std::vector<ServerEvent> out;
    while (auto event = hub_->wait_session_event(connection, steady_clock::now())) out.push_back(*event);
    return out;
  }
  std::optional<ServerEvent> next_event(std::chrono::milliseconds patience) {
    return hub_->wait_session_event(kConnection, steady_clock::now() + patience);
  }
  // The notice's text, checked to be a plain notice.
  std::optional<std::string> notice() {
    const std::optional<HudVoiceRecord> shown = (*ui_->voice.lock())->record;
    if (!shown) return std::nullopt;
    EXPECT_EQ(shown->state, HudVoiceState::Notice);
    return shown->text;
  }
  void clear_notice() { (*ui_->voice.lock())->record.reset(); }

  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
};

// A screen that answers as scripted and keeps what each step was asked; each step may first run
// something, as the user or another session would meanwhile.
class ScriptedScreen final : public ScreenOcr {
 public:
  std::optional<CaptureRegion> select_region(std::function<bool()> still_valid) override {
    ++selections;
    if (while_selecting) while_selecting();
    valid_at_end = still_valid && still_valid();
    return region;
  }
  std::expected<std::vector<std::uint8_t>, std::string> copy_region(const CaptureRegion& selected) override {
    ++copies;
    copied = selected;
    return png;
  }
  std::expected<std::string, ApiError> recognize(std::string_view language_code, std::span<const std::uint8_t> image,
                                                 const ApiClient& client,
                                                 const std::function<bool()>& still_wanted) override {
    ++recognitions;
    code = std::string(language_code);
    recognised = std::vector<std::uint8_t>(image.begin(), image.end());
    url = client.url("/x");
    token = client.token;
    if (while_recognizing) while_recognizing();
    wanted_at_end = still_wanted && still_wanted();
    return text;
  }

  std::optional<CaptureRegion> region = CaptureRegion{10, 20, 300, 100};
  std::expected<std::vector<std::uint8_t>, std::string> png = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'};
  std::expected<std::string, ApiError> text = std::string("识别");
  std::function<void()> while_selecting, while_recognizing;
  int selections = 0, copies = 0, recognitions = 0;
  bool valid_at_end = false, wanted_at_end = false;
  std::optional<CaptureRegion> copied;
  std::vector<std::uint8_t> recognised;
  std::string code, url;
  std::optional<std::string> token;
};

class SessionCaptureTest : public SessionCaptureFixture {
 protected:
  void run(ScreenOcr& screen, UiLanguage language = UiLanguage::Zh) {
    ocr_session_capture(screen, OcrRequestContext{"https://api.example//", "tok", nullptr}, "mvf", kCapture,
                        target(language));
  }
};

// Every way the steps after the selection end: exactly one result event, and a notice in the
// session's interface language only beside a cancel.
TEST_F(SessionCaptureTest, ASelectionEndsInACommitOrACancelWithANotice) {
  using Png = std::expected<std::vector<std::uint8_t>, std::string>;
  using Text = std::expected<std::string, ApiError>;
  const Png picture = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'};
  struct Case {
    std::string name;
    Png png;
    Text text;
    UiLanguage language;
    std::vector<ServerEvent> events;
    std::optional<std::string> notice;
  };
  const std::vector<Case> cases = {
      {"text, kept as recognised", picture, " 你好 ", UiLanguage::Zh,
       {server_event::TranslationPanelCommit{kCapture, " 你好 "}}, {}},
      {"blank text", picture, " \n\u3000", UiLanguage::Zh, {server_event::TranslationPanelCancel{kCapture}},
       "没有识别到文字"},
      {"blank text, English", picture, "", UiLanguage::En, {server_event::TranslationPanelCancel{kCapture}},
       "No text was recognised"},
      {"the copy failed", std::unexpected(std::string("取屏幕 DC 失败")), "x", UiLanguage::Zh,
       {server_event::TranslationPanelCancel{kCapture}}, "截图失败，请重新选择区域"},
      {"the copy failed, English", std::unexpected(std::string("取屏幕 DC 失败")), "x", UiLanguage::En,
       {server_event::TranslationPanelCancel{kCapture}}, "Screen capture failed. Select the area again"},
      {"a message of its own", picture, std::unexpected(ApiError{Kind::Message, "识别器忙", 0}), UiLanguage::Zh,
       {server_event::TranslationPanelCancel{kCapture}}, "识别器忙"},
      {"a catalog text", picture, std::unexpected(ApiError{Kind::CatalogText, "offline.st.error", 0}),
       UiLanguage::En, {server_event::TranslationPanelCancel{kCapture}}, "Offline OCR ran into a problem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture));
    clear_notice();
    ScriptedScreen screen;
    screen.png = c.png;
    screen.text = c.text;
    run(screen, c.language);
    EXPECT_EQ(screen.copied, screen.region);
    EXPECT_EQ(screen.recognitions, c.png ? 1 : 0);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(notice(), c.notice);
  }
}

TEST_F(SessionCaptureTest, TheSelectionIsWatchedAndThePictureRecognisedWithTheSessionsRequest) {
  ScriptedScreen screen;
  run(screen);
  EXPECT_EQ(screen.selections, 1);
  EXPECT_TRUE(screen.valid_at_end);
  EXPECT_EQ(screen.recognised, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
  EXPECT_EQ(screen.code, "mvf");
  EXPECT_EQ(screen.url, "https://api.example/x");
  EXPECT_EQ(screen.token, "tok");
  EXPECT_TRUE(screen.wanted_at_end);
}

// The selection's check fails once the focus leaves the window or the session moves on.
TEST_F(SessionCaptureTest, TheSelectionsCheckFollowsTheFocusAndTheEventTarget) {
  struct Case {
    std::string name;
    std::function<void()> meanwhile;
  };
  const std::vector<Case> cases = {
      {"the focus moved", [] { set_foreign_foreground(foreground_with_focus(kHostWindow + 1)); }},
      {"nothing has the focus", [] { set_foreign_foreground(foreground_with_focus(0)); }},
      {"another capture", [this] { ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture + 1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture));
    set_foreign_foreground(foreground_with_focus(kHostWindow));
    ScriptedScreen screen;
    screen.region = std::nullopt;  // as the overlay ends when its check fails
    screen.while_selecting = c.meanwhile;
    run(screen);
    EXPECT_FALSE(screen.valid_at_end);
    EXPECT_EQ(screen.copies, 0);
  }
}

// Cancelled before anything is copied: the cancel alone, and no notice.
TEST_F(SessionCaptureTest, NoSelectionOrAFocusElsewhereIsACancelAlone) {
  struct Case {
    std::string name;
    std::optional<ForeignForeground> foreground;
    std::optional<CaptureRegion> region;
    int selections;
  };
  const std::vector<Case> cases = {
      {"no region", foreground_with_focus(kHostWindow), std::nullopt, 1},
      {"another window has the focus", foreground_with_focus(kHostWindow + 1), CaptureRegion{0, 0, 50, 50}, 0},
      {"the foreground has no focus", foreground_with_focus(0), CaptureRegion{0, 0, 50, 50}, 0},
      {"nothing in the foreground", std::nullopt, CaptureRegion{0, 0, 50, 50}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture));
    set_foreign_foreground(c.foreground);
    ScriptedScreen screen;
    screen.region = c.region;
    run(screen);
    EXPECT_EQ(screen.selections, c.selections);
    EXPECT_EQ(screen.copies, 0);
    EXPECT_EQ(events(), (std::vector<ServerEvent>{server_event::TranslationPanelCancel{kCapture}}));
    EXPECT_FALSE(notice());
  }
}

TEST_F(SessionCaptureTest, ACaptureTheSessionNoLongerWaitsForNeitherRunsNorShowsAnything) {
  ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture + 1));
  ScriptedScreen screen;
  run(screen);
  EXPECT_EQ(screen.selections, 0);
  EXPECT_TRUE(events().empty());
  EXPECT_FALSE(notice());
}

// The session moved on after the selection ended (or during the recognition): nothing at all,
// though the failure would have had a notice.
TEST_F(SessionCaptureTest, ASessionThatMovedOnAfterTheSelectionHearsNothing) {
  for (const bool during_recognition : {false, true}) {
    SCOPED_TRACE(during_recognition ? "during the recognition" : "right after the selection");
    ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture));
    ScriptedScreen screen;
    screen.text = std::unexpected(ApiError{Kind::Message, "识别已取消", 0});
    auto move_on = [this] { ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture + 1)); };
    // Right after: the region was released just before the overlay's check would have failed.
    (during_recognition ? screen.while_recognizing : screen.while_selecting) = move_on;
    run(screen);
    EXPECT_EQ(screen.copies, during_recognition ? 1 : 0);
    EXPECT_FALSE(screen.wanted_at_end);
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(notice());
  }
}

// The real overlay over the stand-in's screen, the capture on the thread a session starts.
class SessionScreenCaptureTest : public SessionCaptureFixture {
 protected:
  void start(std::string_view code = "zh") {
    OcrRequestContext request{server_.base_url(), "tok", std::make_shared<ApiAgent>([] { return std::string("zh"); })};
    done_ = std::async(std::launch::async, [this, request, code = std::string(code)] {
      ocr_session_capture(*system_screen_ocr(), request, code, kCapture, target());
    });
    ASSERT_NE(testdata::ScreenUser::wait_for_overlay(), WindowHandle{}) << "the overlay did not show";
  }
  void finish() { ASSERT_EQ(done_.wait_for(testdata::kScreenPatience), std::future_status::ready); }

  std::function<void()> on_request_;
  testdata::LoopbackHttpServer server_{[this](const testdata::LoopbackRequest&) {
    if (on_request_) on_request_();
    return LoopbackReply(200, R"({"text":""})");
  }};
  std::future<void> done_;
  // Gone first: an overlay a failed test left up is closed before the capture is waited for.
  testdata::ScreenUser user_;
};

TEST_F(SessionScreenCaptureTest, FocusMovingElsewhereClosesTheOverlayWithinOneTickWithACancelAlone) {
  start();
  set_foreign_foreground(foreground_with_focus(kHostWindow + 1));
  advance_window_clock(32);
  EXPECT_EQ(next_event(std::chrono::milliseconds(5000)),
            (std::optional<ServerEvent>(server_event::TranslationPanelCancel{kCapture})));
  finish();
  EXPECT_FALSE(testdata::ScreenUser::overlay_up());
  EXPECT_FALSE(notice());
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(SessionScreenCaptureTest, AnEmptyCloudTextIsANothingRecognisedNotice) {
  start();
  testdata::ScreenUser::drag({100, 100}, {300, 180});
  finish();
  EXPECT_EQ(events(), (std::vector<ServerEvent>{server_event::TranslationPanelCancel{kCapture}}));
  EXPECT_EQ(notice(), "没有识别到文字");
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_NE(server_.requests()[0].body.find(R"("lang":"zh")"), std::string::npos);
}

// Another connection of the same session took its events while the cloud was recognising.
TEST_F(SessionScreenCaptureTest, EventsTakenOverDuringTheRecognitionLeaveTheSessionWithNothing) {
  constexpr std::uint64_t kOther = kConnection + 1;
  on_request_ = [this] { ASSERT_TRUE(hub_->register_input_session(kOther, "tip", 1)); };
  start();
  testdata::ScreenUser::drag({100, 100}, {300, 180});
  finish();
  EXPECT_EQ(server_.requests().size(), 1u);
  {
    auto state = hub_->state_for_tests().lock();
    ASSERT_TRUE(state);
    for (const auto& [connection, queue] : (*state)->targeted_queues) EXPECT_TRUE(queue.empty()) << connection;
  }
  EXPECT_TRUE(events(kOther).empty());
  EXPECT_FALSE(notice());
}

}  // namespace
}  // namespace tavn
