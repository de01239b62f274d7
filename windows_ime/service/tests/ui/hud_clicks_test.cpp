// SPDX-License-Identifier: Apache-2.0
// The voice HUD's stop and cancel: pressed and released with the mouse or clicked through their
// native buttons, they reach the session only while the registry still holds that recording, the
// session is focused and the focused window is still its window.
#include "ui/hud_clicks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/window_system/window_focus.h"
#include "pointer_fixture.h"

namespace tavn {
namespace {

using testdata::PointerWorld;
using testdata::PointPx;

// Plays presses, releases and button commands against a HUD that shows one recording of session A,
// then reads the events queued for that session. HudWorld starts with the voice record, the
// registry, the focus probe and the HUD's own state all in agreement, and the cases upset one of
// these or pick another button or spot. Two tables drive the mouse route and the native button
// route; single tests cover hover, repaints and absent collaborators. The last fixture checks
// target_still_focused with an event hub and a pretended foreground window.
constexpr std::uint64_t kA = PointerWorld::kA;
constexpr std::uint64_t kB = PointerWorld::kB;
constexpr std::uint64_t kAppWindow = 0x4411;
constexpr std::uint64_t kOtherWindow = 0x4412;
constexpr std::uint64_t kGeneration = 5;
// These match the rectangles set in HudWorld: stop spans 10 to 40 across and cancel 50 to 80, so x
// = 20 hits stop, x = 60 hits cancel and x = 100 is past both.
constexpr PointPx kStop{20, 20};
constexpr PointPx kCancel{60, 20};
constexpr PointPx kNeither{100, 20};
// Plain numbers that serve as handles: HudWorld stores them in hud.buttons, and the command cases
// pass them back as the sender.
constexpr WindowHandle kStopButton{0x9001};
constexpr WindowHandle kCancelButton{0x9002};

// The expected events name the application window too, so a click sent on with another window
// fails the comparison.
const ServerEvent kStopEvent{server_event::InvokeInputTool{"voice_click_stop", kAppWindow}};
const ServerEvent kCancelEvent{server_event::InvokeInputTool{"voice_click_cancel", kAppWindow}};

// A recording HUD of session A shown over its application window, which has the focus.
struct HudWorld {
  HudWorld() {
    HudVoiceRecord recording;
    recording.state = HudVoiceState::Recording;
    recording.session = kA;
    recording.capture = kGeneration;
    (*pointer.ui->voice.lock())->record = recording;
    // Session B gets a window of its own, so a case that focuses B differs by the session and not
    // by a missing window.
    edit_registry([](UiPendingState& r) {
      r.focused_connection = kA;
      r.connection_host_windows[kA] = kAppWindow;
      r.connection_host_windows[kB] = kOtherWindow;
    });
    // The probe reads the focused member at each call, so a case can move the focus between press
    // and release. It holds this object's address, so a HudWorld must stay where it was built.
    pointer.ui->focus_probe = [this](const UiPendingState&) { return focused; };
    HudPart& hud = pointer.state.hud;
    hud.shown = true;
    hud.kind = kHudRecording;
    hud.session = kA;
    // The HUD's generation and the voice record's capture are the same number here; that is how a
    // click is tied to one particular recording.
    hud.generation = kGeneration;
    hud.stop_rect = PixelRect{10, 10, 30, 30};
    hud.cancel_rect = PixelRect{50, 10, 30, 30};
    hud.buttons = {kStopButton, kCancelButton};
  }

  // The change runs while the registry is locked, and the lock is released on return, before the
  // code under test is called.
  void edit_registry(const std::function<void(UiPendingState&)>& change) {
    auto guard = pointer.ui->state.lock();
    ASSERT_TRUE(guard);
    change(**guard);
  }
  // The record must exist: after set_voice_state(std::nullopt) this fails its ASSERT and the
  // change isn't run.
  void edit_voice(const std::function<void(HudVoiceRecord&)>& change) {
    auto guard = pointer.ui->voice.lock();
    ASSERT_TRUE(guard && (*guard)->record);
    change(*(*guard)->record);
  }
  // The voice item's state, or none for no voice item.
  void set_voice_state(std::optional<HudVoiceState> state) {
    auto guard = pointer.ui->voice.lock();
    ASSERT_TRUE(guard && (*guard)->record);
    // Only the state is replaced, so session and capture stay as HudWorld set them. Removing the
    // record is final for the test, since the ASSERT above wants one present.
    if (state) {
      (*guard)->record->state = *state;
    } else {
      (*guard)->record.reset();
    }
  }

  PointerWorld pointer;
  std::optional<std::uint64_t> focused{kAppWindow};
};

class HudClicksTest : public ::testing::Test {
 protected:
  HudWorld hud_world_;
  // The references point into hud_world_, which is declared first and so is built before them.
  PointerWorld& world_ = hud_world_.pointer;
  UiState& state_ = world_.state;
};

// ---- press and release on the HUD ----

struct HudClickCase {
  const char* name;
  // The kind is what the HUD shows and registry_state what the voice record says. They are set
  // apart because the two can disagree for a moment.
  std::uint8_t kind;
  std::optional<HudVoiceState> registry_state;
  PointPx press;
  std::function<void(HudWorld&)> meanwhile;
  PointPx release;
  std::vector<ServerEvent> events;
};
// GoogleTest finds this overload by its name and prints the case's name in failures instead of the
// struct's bytes.
void PrintTo(const HudClickCase& c, std::ostream* os) { *os << c.name; }

class HudClickTest : public HudClicksTest, public ::testing::WithParamInterface<HudClickCase> {};

TEST_P(HudClickTest, ReachesTheSessionOnlyForTheRecordingStillShownAndFocused) {
  const HudClickCase& c = GetParam();
  state_.hud.kind = c.kind;
  hud_world_.set_voice_state(c.registry_state);
  hud_left_down(state_, c.press.x, c.press.y);
  // Cases with no change in between leave the function empty, and calling an empty std::function
  // throws.
  if (c.meanwhile) c.meanwhile(hud_world_);
  hud_left_up(state_, c.release.x, c.release.y);
  EXPECT_EQ(world_.events(kA), c.events);
  // The press is used up by the release whether or not an event was sent, so a later release can't
  // act on it.
  EXPECT_FALSE(state_.hud.pressed);
}

// Stop goes through only when both the HUD and the voice record say recording; cancel also goes
// through while finishing. The lambda at the end turns each name into part of the test's name, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Release, HudClickTest,
    ::testing::Values(
        HudClickCase{"StopWhileRecording", kHudRecording, HudVoiceState::Recording, kStop, {}, kStop, {kStopEvent}},
        HudClickCase{"CancelWhileRecording", kHudRecording, HudVoiceState::Recording, kCancel, {}, kCancel, {kCancelEvent}},
        HudClickCase{"CancelWhileFinishing", kHudFinishing, HudVoiceState::Finishing, kCancel, {}, kCancel, {kCancelEvent}},
        // The registry may still say recording while the HUD already shows the finishing.
        HudClickCase{"StopWhileFinishingIsNoButton", kHudFinishing, HudVoiceState::Recording, kStop, {}, kStop, {}},
        HudClickCase{"ReleaseOnTheOtherButton", kHudRecording, HudVoiceState::Recording, kStop, {}, kCancel, {}},
        HudClickCase{"ReleaseOffTheButtons", kHudRecording, HudVoiceState::Recording, kCancel, {}, kNeither, {}},
        HudClickCase{"StopAfterTheFocusedWindowChanged", kHudRecording, HudVoiceState::Recording, kStop,
                     [](HudWorld& w) { w.focused = kOtherWindow; }, kStop, {}},
        HudClickCase{"CancelWithNoWindowFocused", kHudRecording, HudVoiceState::Recording, kCancel,
                     [](HudWorld& w) { w.focused = std::nullopt; }, kCancel, {}},
        HudClickCase{"AnotherRecordingShownMeanwhile", kHudRecording, HudVoiceState::Recording, kStop,
                     [](HudWorld& w) {
                       // HUD and voice record move on to 6 together, so they still agree with each
                       // other. Only the 5 remembered at the press tells that the click was meant
                       // for the earlier recording.
                       w.pointer.state.hud.generation = kGeneration + 1;
                       w.edit_voice([](HudVoiceRecord& r) { r.capture = kGeneration + 1; });
                     },
                     kStop, {}},
        HudClickCase{"TheHudLeavingMeanwhile", kHudRecording, HudVoiceState::Recording, kStop,
                     [](HudWorld& w) { w.pointer.state.hud.closing = true; }, kStop, {}},
        HudClickCase{"TheRecordingFinishedInTheRegistryStopsNothing", kHudRecording, HudVoiceState::Finishing, kStop, {},
                     kStop, {}},
        HudClickCase{"TheRecordingFinishedInTheRegistryStillCancels", kHudRecording, HudVoiceState::Finishing, kCancel,
                     {}, kCancel, {kCancelEvent}},
        HudClickCase{"NoRecordingInTheRegistry", kHudRecording, std::nullopt, kCancel, {}, kCancel, {}},
        HudClickCase{"AnotherSessionFocused", kHudRecording, HudVoiceState::Recording, kStop,
                     [](HudWorld& w) { w.edit_registry([](UiPendingState& r) { r.focused_connection = kB; }); },
                     kStop, {}},
        HudClickCase{"TheRecordingIsAnotherSessions", kHudRecording, HudVoiceState::Recording, kStop,
                     [](HudWorld& w) { w.edit_voice([](HudVoiceRecord& r) { r.session = kB; }); },
                     kStop, {}},
        HudClickCase{"NoWindowRecordedForTheSession", kHudRecording, HudVoiceState::Recording, kStop,
                     [](HudWorld& w) {
                       // Session A keeps the focus, but with its window entry gone there is
                       // nothing to match the focused window against, so the click is dropped.
                       w.edit_registry([](UiPendingState& r) { r.connection_host_windows.erase(kA); });
                     },
                     kStop, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudClicksTest, APressOnAButtonRemembersTheRecordingAndHoversIt) {
  hud_left_down(state_, kCancel.x, kCancel.y);
  ASSERT_TRUE(state_.hud.pressed);
  // The press keeps button, session and generation together, so that the release can be compared
  // with all three.
  EXPECT_EQ(state_.hud.pressed->button, HudButton::Cancel);
  EXPECT_EQ(state_.hud.pressed->session, kA);
  EXPECT_EQ(state_.hud.pressed->generation, kGeneration);
  EXPECT_EQ(state_.hud.hovered, HudButton::Cancel);
  EXPECT_EQ(world_.take_repaints(), 1);
}

TEST_F(HudClicksTest, APressWhileLeavingOrOffTheButtonsPressesNothing) {
  // A press left over from before is put in place first, so the test shows that a press off the
  // buttons removes it and doesn't merely add none.
  state_.hud.pressed = HudPress{kA, HudButton::Stop, kGeneration};
  hud_left_down(state_, kNeither.x, kNeither.y);
  EXPECT_FALSE(state_.hud.pressed);
  state_.hud.closing = true;
  hud_left_down(state_, kStop.x, kStop.y);
  EXPECT_FALSE(state_.hud.pressed);
  // Neither press touched a live button, so the hover stays empty and no repaint is asked for.
  EXPECT_EQ(state_.hud.hovered, HudButton::None);
  EXPECT_EQ(world_.take_repaints(), 0);
}

TEST_F(HudClicksTest, EveryReleaseRepaints) {
  hud_left_up(state_, kStop.x, kStop.y);  // nothing pressed
  EXPECT_EQ(world_.take_repaints(), 1);
  hud_left_down(state_, kStop.x, kStop.y);
  (void)world_.take_repaints();
  state_.hud.closing = true;
  hud_left_up(state_, kStop.x, kStop.y);
  // The repaint caused by the press was taken just before, so this 1 belongs to the release alone.
  // A HUD on its way out is still repainted, though the click sends nothing.
  EXPECT_EQ(world_.take_repaints(), 1);
  EXPECT_TRUE(world_.events(kA).empty());
}

// ---- the native buttons ----

struct CommandCase {
  const char* name;
  std::uintptr_t wparam;
  WindowHandle sender;
  std::uint8_t kind;
  std::optional<HudVoiceState> registry_state;
  bool closing;
  // The return value says whether the command was the HUD's at all, which is separate from whether
  // it did anything: an ignored click on a HUD button is still claimed.
  bool claimed;
  std::vector<ServerEvent> events;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class HudCommandTest : public HudClicksTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HudCommandTest, ClaimsItsButtonsAndClicksTheRecordingShown) {
  const CommandCase& c = GetParam();
  state_.hud.kind = c.kind;
  state_.hud.closing = c.closing;
  hud_world_.set_voice_state(c.registry_state);
  EXPECT_EQ(hud_button_command(state_, c.wparam, static_cast<std::intptr_t>(c.sender.value)), c.claimed);
  EXPECT_EQ(world_.events(kA), c.events);
}

// In WM_COMMAND the low word of wparam is the control's id and the high word the notification.
// This sets the high word to 1 and leaves the id alone, so the command is still known as the HUD's
// but isn't a click.
constexpr std::uintptr_t kNotClicked = std::uintptr_t{1} << 16;  // BN_HILITE
// A command is claimed when its id and its sender belong to the same HUD button. Hence the stop id
// sent with the cancel button's handle is refused, while a wrong kind, a closing HUD or another
// notification is claimed and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Command, HudCommandTest,
    ::testing::Values(
        CommandCase{"StopWhileRecording", kHudStopCommand, kStopButton, kHudRecording, HudVoiceState::Recording, false, true, {kStopEvent}},
        CommandCase{"CancelWhileRecording", kHudCancelCommand, kCancelButton, kHudRecording, HudVoiceState::Recording, false, true, {kCancelEvent}},
        CommandCase{"CancelWhileFinishing", kHudCancelCommand, kCancelButton, kHudFinishing, HudVoiceState::Finishing, false, true, {kCancelEvent}},
        CommandCase{"StopWhileFinishingIsIgnored", kHudStopCommand, kStopButton, kHudFinishing, HudVoiceState::Recording, false, true, {}},
        CommandCase{"AnotherNotificationIsIgnored", kHudStopCommand | kNotClicked, kStopButton, kHudRecording, HudVoiceState::Recording, false,
                    true, {}},
        CommandCase{"WhileLeavingIsIgnored", kHudCancelCommand, kCancelButton, kHudRecording, HudVoiceState::Recording, true, true, {}},
        CommandCase{"WithoutARecordingHudIsIgnored", kHudCancelCommand, kCancelButton, 0, HudVoiceState::Recording, false, true, {}},
        CommandCase{"FromAnotherWindowIsNotTheHuds", kHudStopCommand, kCancelButton, kHudRecording, HudVoiceState::Recording, false, false, {}},
        CommandCase{"AnotherCommandIsNotTheHuds", 8193, kStopButton, kHudRecording, HudVoiceState::Recording, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudClicksTest, ACommandOfAButtonThatIsGoneIsNotTheHuds) {
  // Slot 0 holds the stop button. Once it is empty, the old handle matches nothing, even though
  // the command id is right.
  state_.hud.buttons[0].reset();
  EXPECT_FALSE(hud_button_command(state_, kHudStopCommand, static_cast<std::intptr_t>(kStopButton.value)));
  EXPECT_TRUE(world_.events(kA).empty());
}

TEST_F(HudClicksTest, WithoutAFocusProbeOrHubNothingIsSent) {
  world_.ui->focus_probe = nullptr;
  EXPECT_FALSE(send_voice_click_cancel(*world_.ui, kA, kGeneration));
  // The probe is put back before the hub is removed, so the second refusal can come only from the
  // missing hub.
  world_.ui->focus_probe = [this](const UiPendingState&) { return hud_world_.focused; };
  world_.ui->event_hub = nullptr;
  EXPECT_FALSE(send_voice_click_cancel(*world_.ui, kA, kGeneration));
  EXPECT_TRUE(world_.events(kA).empty());
}

// ---- the screen capture's check ----

class TargetStillFocusedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The session is registered before it is given capture 9 to await. In the pretended
    // foreground, 0x700 is the top-level window and 0x701 the window inside it that has the focus.
    ASSERT_TRUE(hub_->register_input_session(kA, "session-a", 100));
    ASSERT_TRUE(hub_->set_event_target(kA, 9));
    set_foreign_foreground(ForeignForeground{"notepad.exe", 4242, 0x700, 0x701, {}, {}});
  }
  // The pretended foreground is set through a free function and not held by the fixture, so it is
  // cleared here to keep it from reaching other tests.
  void TearDown() override { set_foreign_foreground(std::nullopt); }

  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
};

TEST_F(TargetStillFocusedTest, WhileTheCaptureIsAwaitedAndItsWindowHasTheFocus) {
  EXPECT_TRUE(target_still_focused(*hub_, kA, 9, 0x701));
  EXPECT_FALSE(target_still_focused(*hub_, kA, 9, 0x700));  // the top-level window, not the focused one
  // Each of these refusals changes one argument of the call that succeeded: first the window, then
  // the capture, then the session.
  EXPECT_FALSE(target_still_focused(*hub_, kA, 8, 0x701));
  EXPECT_FALSE(target_still_focused(*hub_, kB, 9, 0x701));
  // Once the session awaits capture 10, the call that held at the start is refused, because 9 is
  // out of date.
  ASSERT_TRUE(hub_->set_event_target(kA, 10));
  EXPECT_FALSE(target_still_focused(*hub_, kA, 9, 0x701));
}

TEST_F(TargetStillFocusedTest, NotWhenNothingHasTheFocus) {
  set_foreign_foreground(std::nullopt);
  EXPECT_FALSE(target_still_focused(*hub_, kA, 9, 0x701));
  set_foreign_foreground(ForeignForeground{"notepad.exe", 4242, 0x700, 0, {}, {}});
  // The focused window and the window asked about are both 0 here. A bare comparison would call
  // them equal, so zero has to count as no focus.
  EXPECT_FALSE(target_still_focused(*hub_, kA, 9, 0));
}

// This overload takes session, window and hub from the record, and only the capture is passed in.
// A record without a hub answers false.
TEST_F(TargetStillFocusedTest, TheSessionsRecordAnswersTheSame) {
  OcrSessionTarget target;
  target.connection_id = kA;
  target.host_window = 0x701;
  target.hub = hub_;
  EXPECT_TRUE(target_still_focused(target, 9));
  EXPECT_FALSE(target_still_focused(target, 8));
  target.hub = nullptr;
  EXPECT_FALSE(target_still_focused(target, 9));
}

}  // namespace
}  // namespace tavn
