// SPDX-License-Identifier: Apache-2.0
// The input tool for the application window that was in front: which window counts as that
// target, and the job that waits for it on a scripted clock while the window-system stand-in's
// foreground changes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "../window/stand_in_window.h"
#include "control/input_tool_job.h"
#include "loopback_route.h"
#include "platform/window_system/window_focus.h"

namespace tavn::settings_control {
namespace {

using namespace std::chrono_literals;

// These numbers stand for one foreign program throughout the file. The two fields differ only in
// their handle, so a case can move the focus inside the same window and change nothing else.
constexpr std::int64_t kEditorProcess = 4242;
constexpr std::uint64_t kEditorWindow = 0x700;
constexpr std::uint64_t kEditorField = 0x701;
constexpr std::uint64_t kEditorOtherField = 0x702;

// A focus of 0 means the program has no focus window. With the default the result agrees with
// kEditorTarget in window, focus and process.
ForeignForeground editor(std::uint64_t focus = kEditorField) {
  return ForeignForeground{"editor.exe", kEditorProcess, kEditorWindow, focus, {}, {}};
}
// Differs from the editor in process, window and focus, so the job can take it neither for its
// target nor for the settings window.
ForeignForeground third_program() { return ForeignForeground{"other.exe", 5151, 0x900, 0x901, {}, {}}; }

// All three parts have to agree. editor(kEditorOtherField) has the right window and process and
// still is not this target.
const ForegroundTarget kEditorTarget{WindowHandle{kEditorWindow}, WindowHandle{kEditorField}, kEditorProcess};

class ForegroundTest : public ::testing::Test {
 protected:
  // The foreground is set through free functions and outlives the fixture, so both halves are
  // cleared here; otherwise the next test would start with this one's window in front.
  void TearDown() override {
    set_foreign_foreground(std::nullopt);
    (void)set_active_window(WindowHandle{});
  }
};

TEST_F(ForegroundTest, OnlyAnotherProgramsWindowWithItsOwnFocusIsATarget) {
  // A real window of this process, needed for the last case: its handle is valid and in front, yet
  // it must give no target.
  settings_window::testing::StandInWindow own("ForegroundTargetOwn", 0, 0, 100, 100);
  struct Case {
    const char* name;
    std::optional<ForeignForeground> foreign;
    // An empty optional and a null handle are separate inputs, and neither may yield a target.
    std::optional<WindowHandle> window;
    std::optional<ForegroundTarget> target;
  };
  const Case cases[] = {
      {"no window", editor(), std::nullopt, std::nullopt},
      {"null handle", editor(), WindowHandle{}, std::nullopt},
      {"the program's window", editor(), WindowHandle{kEditorWindow}, kEditorTarget},
      {"its focus window, not a top-level one", editor(), WindowHandle{kEditorField}, std::nullopt},
      {"no focus window", editor(0), WindowHandle{kEditorWindow}, std::nullopt},
      {"a window nobody owns", editor(), WindowHandle{0x999}, std::nullopt},
      {"a window of this process", std::nullopt, own.handle(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, also when it is empty, so the editor of an earlier case is gone before
    // the own window is made active.
    set_foreign_foreground(c.foreign);
    if (!c.foreign) {
      ASSERT_TRUE(set_active_window(own.handle()));
    }
    EXPECT_EQ(foreground_target_window(c.window), c.target);
  }
}

// A clock that moves only by the job's pauses; a change of the foreground at a given time.
struct ScriptedClock {
  // Must stay above now, which is initialised from it in declaration order. The tests look only at
  // the difference between the two.
  std::chrono::steady_clock::time_point start{std::chrono::hours(5)};
  std::chrono::steady_clock::time_point now = start;
  // Keyed by time since start and kept sorted, so begin() is the next change due; two changes may
  // share one time.
  std::multimap<std::chrono::milliseconds, std::function<void()>> script;
  std::size_t pauses = 0;

  std::chrono::milliseconds elapsed() const { return std::chrono::duration_cast<std::chrono::milliseconds>(now - start); }
  // Takes the place of a real wait: time jumps by the pause, then the changes that have come due
  // run before the job looks again. With pauses of 20 ms a change at 100 ms runs inside the fifth.
  // One set for 0 ms would run in the first pause, not before it.
  void sleep(std::chrono::milliseconds pause) {
    EXPECT_EQ(pause, kInputToolPause);
    ++pauses;
    now += pause;
    while (!script.empty() && script.begin()->first <= elapsed()) {
      script.begin()->second();
      // Erased after its call, so each change happens once.
      script.erase(script.begin());
    }
  }
};

class InputToolJobTest : public testing::LoopbackRouteTest {
 protected:
  void TearDown() override {
    set_foreign_foreground(std::nullopt);
    (void)set_active_window(WindowHandle{});
    // This override replaces the base's TearDown, so it has to call it; the base ends last, after
    // the foreground is cleared.
    LoopbackRouteTest::TearDown();
  }
  // The lambdas read clock_ through the fixture at each call, so a clock replaced between two
  // cases is the one the job sees. The third gives the settings window, which the job may find in
  // front while it waits.
  ForegroundWatch watch() {
    return ForegroundWatch{[this] { return clock_.now; }, [this](std::chrono::milliseconds p) { clock_.sleep(p); },
                           [this] { return std::optional(settings_.handle()); }};
  }

  settings_window::testing::StandInWindow settings_{"InputToolSettingsWindow", 0, 0, 200, 200};
  ScriptedClock clock_;
};

TEST_F(InputToolJobTest, TheJobAsksOnlyWhileTheTargetIsInFrontAndGivesUpAtItsDeadline) {
  const Response ack_ok{response::ControlAck{true, "", std::nullopt, std::nullopt}};
  const Response refused{response::ControlAck{false, "busy", std::nullopt, std::nullopt}};
  struct Case {
    const char* name;
    std::optional<ForeignForeground> at_start;  // none: the settings window in front
    std::optional<std::pair<std::chrono::milliseconds, ForeignForeground>> later;
    std::optional<Response> reply;  // none: no service
    // Empty for success: the job then passes on the empty message of the acknowledgement.
    std::string message;            // a catalog key when it starts with "msg."
    std::size_t requests;
    std::chrono::milliseconds elapsed;
  };
  // The refused case makes 660 / 20 + 1 = 34 requests. The settings window, or another focus in
  // the target's window, keeps the job waiting to 660 ms, while a third program ends it at the
  // moment it is seen: at 0 ms, or at 200 ms when it comes later.
  const Case cases[] = {
      {"target in front at 100 ms", std::nullopt, std::pair{100ms, editor()}, ack_ok, "", 1, 100ms},
      {"target in front at once", editor(), std::nullopt, ack_ok, "", 1, 0ms},
      // Asked at 0, 20, ..., 640 and once more at 660, past the deadline.
      {"refused until the deadline", editor(), std::nullopt, refused, "msg.tr.no_target", 34, 660ms},
      {"the settings window stays in front", std::nullopt, std::nullopt, ack_ok, "msg.tr.no_target", 0, 660ms},
      {"a third program in front", third_program(), std::nullopt, ack_ok, "msg.tr.no_target", 0, 0ms},
      {"a third program comes to the front", std::nullopt, std::pair{200ms, third_program()}, ack_ok,
       "msg.tr.no_target", 0, 200ms},
      {"the target's focus on another field", editor(kEditorOtherField), std::nullopt, ack_ok, "msg.tr.no_target", 0,
       660ms},
      {"an unexpected reply", editor(), std::nullopt, Response{response::ControlResult{}}, "msg.ctl.bad_reply", 1, 0ms},
      {"no service", editor(), std::nullopt, std::nullopt, "msg.ctl.connect_failed", 0, 0ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new clock puts elapsed() back to zero and drops the earlier script.
    clock_ = ScriptedClock{};
    set_foreign_foreground(std::nullopt);
    ASSERT_TRUE(set_active_window(settings_.handle()));
    // Laid over the active settings window, so without it the settings window is what the job
    // finds in front.
    if (c.at_start) set_foreign_foreground(*c.at_start);
    if (c.later) clock_.script.emplace(c.later->first, [f = c.later->second] { set_foreign_foreground(f); });
    if (c.reply) {
      serve(*c.reply);
    } else {
      // The case before this one started a service, which would otherwise still answer.
      stop_serving();
    }
    const JobEvent event = invoke_input_tool_job(route(), watch(), kEditorTarget, InputTool::ocr);
    // The kind is Done for failures too; the message alone tells them apart.
    EXPECT_EQ(event.kind(), JobEventKind::Done);
    EXPECT_EQ(event.message, c.message.starts_with("msg.") ? text_of(c.message) : c.message);
    const std::vector<ControlAction> actions = control_actions();
    // The counts hold for one case at a time: "no service" expects 0 right after a case that
    // expects 1.
    EXPECT_EQ(actions.size(), c.requests);
    for (const ControlAction& action : actions) {
      // The request names the focus field, not the top-level window.
      EXPECT_EQ(action, (ControlAction{control_action::InvokeInputTool{InputTool::ocr, kEditorField}}));
    }
    // Exact equality is possible because nothing but the job's pauses moves this clock.
    EXPECT_EQ(clock_.elapsed(), c.elapsed);
  }
}

// Unlike the settings window in front, which is worth waiting out, no active window at all ends
// the job before its first pause.
TEST_F(InputToolJobTest, NothingInFrontEndsTheWaitAtOnce) {
  (void)set_active_window(WindowHandle{});
  // The service would say yes, so the empty list of actions below shows that the job never asked.
  serve(Response{response::ControlAck{true, "", std::nullopt, std::nullopt}});
  const JobEvent event = invoke_input_tool_job(route(), watch(), kEditorTarget, InputTool::voice);
  EXPECT_EQ(event.message, text_of("msg.tr.no_target"));
  EXPECT_EQ(clock_.pauses, 0u);
  EXPECT_TRUE(control_actions().empty());
}

}  // namespace
}  // namespace tavn::settings_control
