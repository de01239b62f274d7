// SPDX-License-Identifier: Apache-2.0
// The input tool for the application window that was in front: brought back over the window
// system with this thread's input attached for the time it takes, the request sent to the service
// for its focus window over the control socket, and "msg.tr.no_target" whenever there is no such window any more.
#include "window/input_tool_work.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "action_work_fixture.h"
#include "job_test_support.h"
#include "socket_job_route.h"
#include "platform/window_system/thread_input.h"
#include "platform/window_system/window_focus.h"

namespace tavn::settings_window {
namespace {

// The field's handle differs from its window's, so the tests can tell that the request carries the
// focused field and not the window around it.
constexpr std::int64_t kEditorProcess = 4242;
constexpr std::uint64_t kEditorWindow = 0x700;
constexpr std::uint64_t kEditorField = 0x701;

// The defaults match kEditorTarget in process, window and focus. A case that changes one argument
// therefore has exactly one reason to be refused.
ForeignForeground editor(std::int64_t process = kEditorProcess, std::uint64_t focus = kEditorField) {
  return ForeignForeground{"editor.exe", process, kEditorWindow, focus, {}, {}};
}
const ForegroundTarget kEditorTarget{WindowHandle{kEditorWindow}, WindowHandle{kEditorField}, kEditorProcess};

class InputToolWorkTest : public testing::ActionWorkTest {
 protected:
  // The base set-up runs first because the service is made over dir_. It answers with a plain
  // acknowledgement, and the work under test is registered last.
  void SetUp() override {
    ActionWorkTest::SetUp();
    service_.emplace(dir_, Response{response::ControlAck{true, "", std::nullopt, std::nullopt}});
    register_input_tool_work();
  }
  // The jobs are joined first because they may still be talking to service_. Only then are the
  // queue emptied, the work replaced by an empty one and the service destroyed, before the base
  // takes its own parts down.
  void TearDown() override {
    starter_.join_all();
    (void)take_job_results();
    register_action_work<pending::RunInputTool>({});
    set_foreign_foreground(std::nullopt);
    service_.reset();
    ActionWorkTest::TearDown();
  }
  // The language goes into the settings file before create(), so the window that comes up already
  // uses it.
  void open(std::string_view language) {
    write_settings(std::string(R"({"onboarding_done": true, "ui_language": ")") + std::string(language) + "\"}");
    create();
  }
  // What the service received over its socket once the jobs ended.
  std::vector<ControlAction> sent() {
    // Joining first makes the list complete. It covers the whole test, not just the last run.
    starter_.join_all();
    return service_->control_actions();
  }

  testing::EmptyJobQueue queue_;
  testing::JoiningJobStarter starter_;
  std::optional<testing::SocketJobRoute> service_;
};

TEST_F(InputToolWorkTest, TheWindowInFrontGetsTheToolFromTheService) {
  open("en");
  set_foreign_foreground(editor());
  // Grows with the rounds, as sent() does: one ocr request after the first, then ocr followed by
  // voice after the second.
  std::vector<ControlAction> expected;
  for (bool ocr : {true, false}) {
    SCOPED_TRACE(ocr);
    EXPECT_EQ(run(pending::RunInputTool{kEditorTarget, ocr}), testing::kToastBeforeWork) << "no toast";
    expected.emplace_back(control_action::InvokeInputTool{ocr ? InputTool::ocr : InputTool::voice, kEditorField});
    EXPECT_EQ(sent(), expected);
    EXPECT_TRUE(attached_thread_inputs().empty()) << "the input detached again";
    EXPECT_EQ(get_foreground_window(), WindowHandle{kEditorWindow});
  }
  EXPECT_EQ(starter_.starts(), 2U);
  const std::vector<JobEvent> events = take_job_results();
  // Stops here on a wrong count, since the next line reads events[0].
  ASSERT_EQ(events.size(), 2U);
  EXPECT_EQ(events[0].message, "") << "opened";
}

TEST_F(InputToolWorkTest, WithoutTheWindowThatWasInFrontTheToastSaysSo) {
  struct Case {
    const char* what;
    std::optional<ForeignForeground> foreground;  // none: the settings window in front, headless
    std::optional<ForegroundTarget> target;
  };
  // Each row breaks one condition. In the last two the process and window still match, and just
  // the focus handle is wrong (0x702) or absent (0).
  const Case cases[] = {
      {"no target", editor(), std::nullopt},
      {"headless: no other program's window", std::nullopt, kEditorTarget},
      {"another process owns the window now", editor(5151), kEditorTarget},
      {"the focus moved to a window outside it", editor(kEditorProcess, 0x702), kEditorTarget},
      {"the program has no focus window", editor(kEditorProcess, 0), kEditorTarget},
  };
  for (const char* language : {"en", "zh"}) {
    open(language);
    const std::string no_target =
        text_in(std::string_view(language) == "en" ? UiLanguage::En : UiLanguage::Zh, "msg.tr.no_target");
    // Were the lookup to give back the key itself, the comparisons below could pass without any
    // real text being shown.
    ASSERT_NE(no_target, "msg.tr.no_target");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(language) + ": " + c.what);
      set_foreign_foreground(c.foreground);
      // With no other program in front, the settings window itself is made the active one.
      if (!c.foreground) ASSERT_TRUE(set_active_window(window_));
      EXPECT_EQ(run(pending::RunInputTool{c.target, true}), no_target);
      EXPECT_TRUE(attached_thread_inputs().empty());
    }
    set_foreign_foreground(std::nullopt);
    close();
  }
  // Checked after both languages, so it covers all ten runs: a refusal comes before any job starts
  // or request leaves.
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(starter_.starts(), 0U);
}

}  // namespace
}  // namespace tavn::settings_window
