// A toolbar tool clicked for a host window: the input-tool event the current session gets, as its
// voice capture stands, and the clicks that reach no one.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ocr/ocr_actions.h"
#include "shared_state/event_hub.h"
#include "shared_state/ui_handle.h"

namespace tavn {
namespace {

constexpr std::uint64_t kSession = 3;
constexpr std::uint64_t kOther = 4;
constexpr std::uint64_t kWindow = 0x9A;

HudVoiceRecord voice_item(std::uint64_t session, HudVoiceState state) {
  HudVoiceRecord record;
  record.state = state;
  record.session = session;
  record.capture = 1;
  return record;
}

struct ClickCase {
  const char* name;
  InputTool tool;
  std::optional<HudVoiceRecord> voice;
  std::optional<std::string> sent;  // the event's id; none: nothing pushed
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ToolbarClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_->event_hub = hub_;
    ASSERT_TRUE(hub_->register_input_session(kSession, "tip", 1));
    ASSERT_TRUE(hub_->register_input_session(kOther, "other", 1));
  }
  void focus(std::optional<std::uint64_t> session) { (*ui_->state.lock())->focused_connection = session; }
  std::vector<ServerEvent> events(std::uint64_t session) {
    std::vector<ServerEvent> out;
    while (auto event = hub_->wait_session_event(session, std::chrono::steady_clock::now())) out.push_back(*event);
    return out;
  }
  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
};

class ToolbarClick : public ToolbarClickTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ToolbarClick, TheCurrentSessionOwningTheEventsGetsTheToolsEvent) {
  const ClickCase& c = GetParam();
  focus(kSession);
  hub_->activate_event_session(kSession);
  (*ui_->voice.lock())->record = c.voice;
  EXPECT_EQ(toolbar_click(*ui_, c.tool, false, kWindow), c.sent.has_value());
  std::vector<ServerEvent> expected;
  if (c.sent) expected.push_back(server_event::InvokeInputTool{*c.sent, kWindow});
  EXPECT_EQ(events(kSession), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolbarClick,
    ::testing::Values(
        ClickCase{"Ocr", InputTool::ocr, std::nullopt, "ocr"},
        ClickCase{"OcrWhileRecording", InputTool::ocr, voice_item(kSession, HudVoiceState::Recording), "ocr"},
        ClickCase{"VoiceWithNoCapture", InputTool::voice, std::nullopt, "voice_click_start"},
        ClickCase{"VoiceWhileItRecords", InputTool::voice, voice_item(kSession, HudVoiceState::Recording), "voice_click_stop"},
        ClickCase{"VoiceWhileItIsRecognised", InputTool::voice, voice_item(kSession, HudVoiceState::Finishing), std::nullopt},
        ClickCase{"VoiceAfterItsSpeechFinished", InputTool::voice, std::nullopt, "voice_click_start"},
        ClickCase{"VoiceUnderItsOwnNotice", InputTool::voice, voice_item(kSession, HudVoiceState::Notice), "voice_click_start"},
        ClickCase{"VoiceWhileAnotherSessionRecords", InputTool::voice, voice_item(kOther, HudVoiceState::Recording),
                  "voice_click_start"},
        ClickCase{"VoiceWhileAnotherSessionsIsRecognised", InputTool::voice, voice_item(kOther, HudVoiceState::Finishing),
                  "voice_click_start"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolbarClickTest, NoCurrentSessionOrOneWithoutTheEventsGetsNothing) {
  hub_->activate_event_session(kOther);
  EXPECT_FALSE(toolbar_click(*ui_, InputTool::ocr, false, kWindow));  // none is current
  focus(kSession);  // current, but kOther drains the queue
  EXPECT_FALSE(toolbar_click(*ui_, InputTool::voice, false, kWindow));
  EXPECT_TRUE(events(kSession).empty());
  EXPECT_TRUE(events(kOther).empty());
}

TEST_F(ToolbarClickTest, AHandleWithoutSessionsOrWithABrokenLockGetsNothing) {
  focus(kSession);
  hub_->activate_event_session(kSession);
  ui_->event_hub = nullptr;
  EXPECT_FALSE(toolbar_click(*ui_, InputTool::ocr, true, kWindow));
  ui_->event_hub = hub_;
  try {
    auto held = ui_->state.lock();
    throw std::runtime_error("dies holding the state");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(toolbar_click(*ui_, InputTool::ocr, true, kWindow));
  EXPECT_TRUE(events(kSession).empty());
}

}  // namespace
}  // namespace tavn
