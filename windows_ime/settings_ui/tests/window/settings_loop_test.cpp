// SPDX-License-Identifier: Apache-2.0
#include "window/settings_window_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/ole_drag_drop.h"
#include "platform/window_system/window_geometry.h"
#include "scripted_file_dialog.h"
#include "settings_window_fixture.h"
#include "stand_in_window.h"
#include "wordpack_jobs_installed.h"
#include "window/page_navigation.h"
#include "window/settings_drop_target.h"
#include "window/settings_wndproc.h"

namespace tavn::settings_window {
namespace {

using testing::with_state;

// The program's window, left behind by a run that failed after creating it.
void destroy_settings_windows() {
  for (const WindowHandle window : top_level_windows()) {
    if (window_class_name(window) == kSettingsWindowClass) (void)destroy_window(window);
  }
  if (window_state_cell().present()) discard_window_state();
}

class RunSettingsWindow : public testing::StateSourcesTest {
 protected:
  void TearDown() override {
    destroy_settings_windows();
    // The run joined the word packs to the window; the tests after it start without them.
    testing::uninstall_wordpack_jobs();
    StateSourcesTest::TearDown();
  }
};

TEST_F(RunSettingsWindow, TheWindowIsShownMarkedAndRegisteredBeforeReadyAndAQuitEndsTheRun) {
  constexpr std::uint64_t kMarker = 0x7461766E;
  const int depth = ole_initialize_depth();
  const std::uint64_t live = SettingsDropTarget::live_targets();
  WindowHandle seen;
  const auto result = run_settings_window(std::nullopt, kMarker, [&](WindowHandle window) {
    seen = window;
    EXPECT_EQ(window_class_name(window), kSettingsWindowClass);
    EXPECT_EQ(get_window_long(window, WindowLong::UserData), static_cast<std::intptr_t>(kMarker));
    EXPECT_TRUE(is_window_visible(window));
    EXPECT_TRUE(registered_drop_target(window).has_value());
    EXPECT_EQ(ole_initialize_depth(), depth + 1);
    EXPECT_TRUE(window_state_cell().present());
    EXPECT_TRUE(post_message(window, kWmClose, 0, 0));
  });
  EXPECT_TRUE(result.has_value());
  EXPECT_NE(seen.value, 0U) << "ready ran";
  EXPECT_FALSE(is_window(seen));
  EXPECT_EQ(ole_initialize_depth(), depth) << "WM_DESTROY revoked the registration";
  EXPECT_EQ(SettingsDropTarget::live_targets(), live) << "and the drop target went with it";
  EXPECT_FALSE(window_state_cell().present());
}

// While the window runs, every file choice is its in-window picker; the dialog installed before
// comes back when the run ends.
TEST_F(RunSettingsWindow, FileChoicesGoToThePickerWhileTheWindowRuns) {
  const auto before = std::make_shared<testing::ScriptedFileDialog>();
  const std::shared_ptr<settings_platform::FileDialog> outer = settings_platform::set_file_dialog(before);
  bool picker_shown = false;
  const auto result = run_settings_window(std::nullopt, 1, [&](WindowHandle window) {
    settings_platform::FileDialogRequest request;
    request.owner = window;
    request.folder = ".";
    request.file_name = "x.tsv";
    const auto probe = create_window([&](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
      if (message == kWmApp + 202) picker_shown = with_state([](SettingsWindowState& s) { return s.file_picker.has_value(); });
      return 0;
    });
    // Posted before the choice: the picker's own loop sees them, the probe first, then Esc cancels.
    (void)post_message(probe, kWmApp + 202, 0, 0);
    EXPECT_TRUE(post_message(window, kWmKeyDown, kVkEscape, 0));
    EXPECT_EQ(settings_platform::choose_with_file_dialog(request), std::nullopt);
    (void)destroy_window(probe);
    EXPECT_TRUE(post_message(window, kWmClose, 0, 0));
  });
  EXPECT_TRUE(result.has_value());
  EXPECT_TRUE(picker_shown) << "the picker was open in the window";
  EXPECT_TRUE(before->requests.empty()) << "the window's picker answered, not the dialog before it";
  EXPECT_EQ(settings_platform::set_file_dialog(outer), before) << "and the one before is back";
}

TEST_F(RunSettingsWindow, AnOleFailureIsReturnedAndLeavesOleAsItWas) {
  struct Case {
    const char* what;
    FailingCall call;
    HResult code;
  };
  const Case cases[] = {
      {"RegisterDragDrop", FailingCall::RegisterDragDrop, kEOutOfMemory},
      {"OleInitialize", FailingCall::OleInitialize, kEAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int depth = ole_initialize_depth();
    const std::uint64_t live = SettingsDropTarget::live_targets();
    script_call_failure(c.call, static_cast<std::uint32_t>(c.code));
    bool ready = false;
    const auto result = run_settings_window(std::nullopt, 1, [&](WindowHandle) { ready = true; });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (WindowRunError{c.code, hresult_message(c.code)}));
    EXPECT_FALSE(ready);
    EXPECT_EQ(ole_initialize_depth(), depth);
    EXPECT_EQ(SettingsDropTarget::live_targets(), live) << "the drop target is not kept";
    clear_scripted_failures();
    destroy_settings_windows();
    (void)testing::take_queued_messages();
  }
}

TEST(RunSettingsLoop, AFailingGetMessageEndsTheLoopWithItsError) {
  testing::StandInWindow window("SettingsLoopFailureTest", 0, 0, 50, 50);
  (void)testing::take_queued_messages();
  struct Case {
    std::uint32_t code;
    HResult expected;
    std::string ending;
  };
  for (const Case& c : {Case{5, hresult_from_win32(5), "(os error 5)"}, Case{1400, hresult_from_win32(1400), "(os error 1400)"},
                        Case{0, kEFail, "(os error 0)"}}) {
    SCOPED_TRACE(c.code);
    script_call_failure(FailingCall::GetMessage, c.code);
    const auto result = run_settings_loop(window.handle());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, c.expected);
    EXPECT_TRUE(result.error().text.ends_with(c.ending)) << result.error().text;
    EXPECT_GT(result.error().text.size(), c.ending.size()) << "the system's text comes first";
  }
  clear_scripted_failures();
  post_quit_message(0);
  EXPECT_TRUE(run_settings_loop(window.handle()).has_value()) << "WM_QUIT is a clean end";
}

class SettingsLoop : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create();
    // Counts the Escape presses that reach the window's procedure.
    ASSERT_TRUE(set_window_subclass(
        window_,
        [this](WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam, std::uintptr_t,
               std::uintptr_t) {
          if (message == kWmKeyDown && wparam == kVkEscape) ++escapes_;
          return def_subclass_proc(window, message, wparam, lparam);
        },
        1, 0));
    with_state([](SettingsWindowState& s) {
      s.page_models = testing::navigable_pages();
      s.current_page = 2;
      s.focused_item_id = "row.1";
      relayout(s);
    });
  }
  void TearDown() override {
    (void)remove_window_subclass(window_, 1);
    SettingsWindowTest::TearDown();
  }

  // Escape, then the quit, through the loop.
  void press_escape() {
    ASSERT_TRUE(post_message(window_, kWmKeyDown, kVkEscape, 0));
    post_quit_message(0);
    EXPECT_TRUE(run_settings_loop(window_).has_value());
  }

  int escapes_ = 0;
};

TEST_F(SettingsLoop, EscapeClosesAnOpenSheetAndRestoresThePageBeneath) {
  with_state([](SettingsWindowState& s) {
    OpenSheet sheet;
    sheet.saved_pages = s.page_models;
    sheet.saved_page = s.current_page;
    sheet.saved_focus = s.focused_item_id;
    s.active_sheet = std::move(sheet);
    s.page_models = {testing::plain_page("sheet", "Sign in", 2)};
    s.current_page = 0;
    s.focused_item_id = "sheet.field";
    relayout(s);
  });
  press_escape();
  EXPECT_EQ(escapes_, 0) << "taken before the procedure";
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.active_sheet.has_value());
    // The pages beneath are rebuilt from the page data as the sheet closes, the page kept by its id.
    EXPECT_EQ(current_page_id(s), "about");
    EXPECT_EQ(s.focused_item_id, "row.1");
  });
}

TEST_F(SettingsLoop, EscapeWithoutASheetReachesTheProcedure) {
  press_escape();
  EXPECT_EQ(escapes_, 1);
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.current_page, 2U);
    EXPECT_EQ(s.focused_item_id, "row.1");
  });
}

}  // namespace
}  // namespace tavn::settings_window
