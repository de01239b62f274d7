#include "ocr/session_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavn {
namespace {

constexpr std::uint64_t kConnection = 3;
constexpr std::uint64_t kCapture = 12;

// Answers as scripted; may first run something while the user would be selecting.
class ScriptedOcr final : public ScreenOcr {
 public:
  ScreenOcrResult capture_and_recognize(const OcrRequestContext&, std::string_view, std::uint64_t,
                                        const std::function<bool()>& still_wanted) override {
    ++calls;
    if (meanwhile) meanwhile();
    wanted_at_end = still_wanted();
    return result;
  }
  ScreenOcrResult result;
  std::function<void()> meanwhile;
  int calls = 0;
  bool wanted_at_end = false;
};

class SessionCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hub_->register_input_session(kConnection, "tip", 1);
    ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture));
  }
  void run(ScreenOcr& ocr) {
    ocr_session_capture(ocr, OcrRequestContext{}, "zh", kCapture,
                        OcrSessionTarget{kConnection, 55, hub_, ui_, UiLanguage::Zh});
  }
  std::vector<ServerEvent> events() {
    std::vector<ServerEvent> out;
    while (auto event = hub_->wait_session_event(kConnection, std::chrono::steady_clock::now())) out.push_back(*event);
    return out;
  }
  std::optional<std::string> notice() {
    const std::optional<HudVoiceRecord> shown = (*ui_->voice.lock())->record;
    if (!shown) return std::nullopt;
    EXPECT_EQ(shown->state, HudVoiceState::Notice);
    return shown->text;
  }
  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
};

// Every way a capture can end: exactly one result event, or none, and a notice only beside a
// cancel that reached the session.
TEST_F(SessionCaptureTest, ACaptureEndsWithOneResultAndANoticeOnlyWhenItFailed) {
  using Kind = ScreenOcrResult::Kind;
  struct Case {
    std::string name;
    ScreenOcrResult result;
    std::vector<ServerEvent> events;
    std::optional<std::string> notice;
  };
  const std::vector<Case> cases = {
      {"text, kept as recognised", {Kind::Text, " 你好 "}, {server_event::TranslationPanelCommit{kCapture, " 你好 "}}, {}},
      {"blank text", {Kind::Text, " \n"}, {server_event::TranslationPanelCancel{kCapture}}, "没有识别到文字"},
      {"failed", {Kind::Failed, "msg.tr.capture_failed"}, {server_event::TranslationPanelCancel{kCapture}},
       "截图失败，请重新选择区域"},
      {"cancelled", {Kind::Cancelled, ""}, {server_event::TranslationPanelCancel{kCapture}}, {}},
      {"abandoned", {Kind::Abandoned, ""}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture));
    (*ui_->voice.lock())->record.reset();
    ScriptedOcr ocr;
    ocr.result = c.result;
    run(ocr);
    EXPECT_EQ(ocr.calls, 1);
    EXPECT_TRUE(ocr.wanted_at_end);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(notice(), c.notice);
  }
}

TEST_F(SessionCaptureTest, ACaptureTheSessionNoLongerWaitsForNeitherRunsNorShowsAnything) {
  ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture + 1));
  ScriptedOcr ocr;
  run(ocr);
  EXPECT_EQ(ocr.calls, 0);
  EXPECT_TRUE(events().empty());
  EXPECT_FALSE(notice());
}

// The session opened another panel while this capture was recognised: its failure stays silent.
TEST_F(SessionCaptureTest, AFailureAfterTheSessionMovedOnShowsNoNotice) {
  ScriptedOcr ocr;
  ocr.result = {ScreenOcrResult::Kind::Failed, "msg.tr.capture_failed"};
  ocr.meanwhile = [this] { ASSERT_TRUE(hub_->set_event_target(kConnection, kCapture + 1)); };
  run(ocr);
  EXPECT_FALSE(ocr.wanted_at_end);
  EXPECT_TRUE(events().empty());
  EXPECT_FALSE(notice());
}

}  // namespace
}  // namespace tavn
