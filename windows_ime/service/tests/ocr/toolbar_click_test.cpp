// SPDX-License-Identifier: Apache-2.0
// A toolbar tool clicked for a host window: the input-tool event the session owning the event
// queue gets, as its voice capture stands, and the clicks that reach no one because the window
// with the keyboard focus is not that session's.
#include "ocr/toolbar_click.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared_state/event_hub.h"
#include "shared_state/ui_handle.h"

namespace tavn {
namespace {

constexpr std::uint64_t kSession = 3;
constexpr std::uint64_t kOther = 4;
constexpr std::uint64_t kWindow = 0x9A;
constexpr std::uint64_t kOtherWindow = 0x9B;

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
    auto state = ui_->state.lock();
    (*state)->connection_host_windows[kSession] = kWindow;
    (*state)->connection_host_windows[kOther] = kOtherWindow;
    ui_->focus_probe = [this](const UiPendingState&) { return focus_; };
  }
  std::vector<ServerEvent> events(std::uint64_t session) {
    std::vector<ServerEvent> out;
    while (auto event = hub_->wait_session_event(session, std::chrono::steady_clock::now())) out.push_back(*event);
    return out;
  }
  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  std::optional<std::uint64_t> focus_ = kWindow;  // what the foreground's focus query answers
};

class ToolbarClick : public ToolbarClickTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ToolbarClick, TheSessionOwningTheEventsGetsTheToolsEvent) {
  const ClickCase& c = GetParam();
  hub_->activate_event_session(kSession);
  (*ui_->voice.lock())->record = c.voice;
  EXPECT_EQ(toolbar_click(*ui_, c.tool, true, kWindow), c.sent.has_value());
  std::vector<ServerEvent> expected;
  if (c.sent) expected.push_back(server_event::InvokeInputTool{*c.sent, kWindow});
  EXPECT_EQ(events(kSession), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolbarClick,
    ::testing::Values(
        ClickCase{"Ocr", InputTool::ocr, std::nullopt, "ocr"},
        ClickCase{"OcrWhileRecording", InputTool::ocr, voice_item(kSession, HudVoiceState::Recording), "ocr"},
        ClickCase{"OcrWhileRecognised", InputTool::ocr, voice_item(kSession, HudVoiceState::Finishing), "ocr"},
        ClickCase{"VoiceWithNoCapture", InputTool::voice, std::nullopt, "voice_click_start"},
        ClickCase{"VoiceWhileItRecords", InputTool::voice, voice_item(kSession, HudVoiceState::Recording), "voice_click_stop"},
        ClickCase{"VoiceWhileItIsRecognised", InputTool::voice, voice_item(kSession, HudVoiceState::Finishing), std::nullopt},
        ClickCase{"VoiceUnderItsOwnNotice", InputTool::voice, voice_item(kSession, HudVoiceState::Notice), "voice_click_start"},
        ClickCase{"VoiceWhileAnotherSessionRecords", InputTool::voice, voice_item(kOther, HudVoiceState::Recording),
                  "voice_click_start"},
        ClickCase{"VoiceWhileAnotherSessionsIsRecognised", InputTool::voice, voice_item(kOther, HudVoiceState::Finishing),
                  "voice_click_start"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolbarClickTest, TheEventCarriesTheSessionsWindowAndOnlyTheControlClickComparesTheHostWindow) {
  hub_->activate_event_session(kSession);
  // A control client naming another window is refused; the status bar names none that counts.
  EXPECT_FALSE(toolbar_click(*ui_, InputTool::ocr, true, kOtherWindow));
  EXPECT_TRUE(events(kSession).empty());
  EXPECT_TRUE(toolbar_click(*ui_, InputTool::ocr, false, 0));
  EXPECT_EQ(events(kSession), (std::vector<ServerEvent>{server_event::InvokeInputTool{"ocr", kWindow}}));
}

TEST_F(ToolbarClickTest, NothingIsQueuedWhenTheFocusedWindowIsNotTheSessions) {
  hub_->activate_event_session(kSession);
  for (const std::optional<std::uint64_t> focus : {std::optional<std::uint64_t>(kOtherWindow),
                                                   std::optional<std::uint64_t>()}) {
    focus_ = focus;
    EXPECT_FALSE(toolbar_click(*ui_, InputTool::ocr, true, kWindow));
    EXPECT_FALSE(toolbar_click(*ui_, InputTool::voice, false, kWindow));
  }
  ui_->focus_probe = nullptr;  // a handle that cannot ask the desktop
  EXPECT_FALSE(toolbar_click(*ui_, InputTool::ocr, false, kWindow));
  EXPECT_TRUE(events(kSession).empty());
}

TEST_F(ToolbarClickTest, ASessionWithoutAWindowOrNoSessionOwningTheEventsGetsNothing) {
  EXPECT_FALSE(toolbar_click(*ui_, InputTool::ocr, false, kWindow));  // nobody owns the events
  hub_->activate_event_session(kSession);
  (*ui_->state.lock())->connection_host_windows.erase(kSession);
  EXPECT_FALSE(toolbar_click(*ui_, InputTool::ocr, false, kWindow));
  EXPECT_TRUE(events(kSession).empty());
}

// The last session to report focus is not what decides: the owner of the event queue is.
TEST_F(ToolbarClickTest, TheOwnerOfTheEventsIsTheSessionClickedFor) {
  (*ui_->state.lock())->focused_connection = kSession;
  hub_->activate_event_session(kOther);
  focus_ = kOtherWindow;
  EXPECT_TRUE(toolbar_click(*ui_, InputTool::ocr, true, kOtherWindow));
  EXPECT_EQ(events(kOther), (std::vector<ServerEvent>{server_event::InvokeInputTool{"ocr", kOtherWindow}}));
  focus_ = kWindow;
  EXPECT_FALSE(toolbar_click(*ui_, InputTool::ocr, true, kWindow));
  EXPECT_TRUE(events(kSession).empty());
  EXPECT_TRUE(events(kOther).empty());
}

TEST_F(ToolbarClickTest, AHandleWithoutSessionsOrWithABrokenLockGetsNothing) {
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
