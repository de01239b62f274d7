// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the selection menu's tests share. The menu runs its own message loop on the test thread,
// so the input is given from inside it: a script of steps on a window of the test thread, each step
// run when the loop takes its message and posting the next one after what the step made the hooks
// post. Around it a desktop of known windows: the owner, an application in the foreground with a
// focused EDIT, and fonts generated for the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "gfx/menu_metrics.h"
#include "platform/window_system/accessibility_events.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_timers.h"
#include "ui/selection_menu.h"
#include "ui/selection_menu_hooks.h"
#include "ui/selection_menu_state.h"
#include "ui/ui_log.h"

namespace tavn::testdata {

// Popup font stores over the generated fonts, whose advances are known.
inline PopupFontStore generated_popup_store() {
  static FontFolders folders;
  static const bool filled = (install_every_generated_font(folders), true);
  (void)filled;
  static NullLogSink log;
  return PopupFontStore(new FontStore(folders.store(log)), [](FontStore* store) { delete store; });
}

// Steps run one by one inside whatever message loop runs on the test thread.
class MenuScript {
 public:
  MenuScript() {
    (void)register_class(WindowClass{std::string(kClass), [](WindowHandle w, std::uint32_t m, std::uintptr_t wp,
                                                             std::intptr_t lp) {
                                       auto* script = reinterpret_cast<MenuScript*>(get_window_long(w, WindowLong::UserData));
                                       if (script != nullptr && m == kStep) script->run(wp);
                                       if (script != nullptr && m == kWmTimer) script->close_what_is_left();
                                       return def_window_proc(w, m, wp, lp);
                                     }, 0});
    CreateWindowParams params;
    params.class_name = std::string(kClass);
    params.style = kWsPopup;  // never shown: no input finds it
    window_ = create_window_ex(params).value_or(WindowHandle{});
    (void)set_window_long(window_, WindowLong::UserData, reinterpret_cast<std::intptr_t>(this));
  }
  ~MenuScript() { (void)destroy_window(window_); }
  MenuScript(const MenuScript&) = delete;
  MenuScript& operator=(const MenuScript&) = delete;

  MenuScript& then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  // Posts the first step. A menu still open after the last one is closed, so that a script that
  // forgot to close it fails instead of waiting for ever; by a timer, which comes after every
  // posted message and a quit.
  void start() { (void)post_message(window_, kStep, 0, 0); }
  std::size_t steps_run() const { return ran_; }
  bool had_to_close() const { return forced_close_; }

 private:
  static constexpr std::string_view kClass = "SelectionMenuTestScript";
  static constexpr std::uint32_t kStep = kWmApp + 900;
  static constexpr std::uint32_t kTimerMs = 10;

 public:
  static constexpr int kFailsafeQuit = 99;

 private:

  void run(std::size_t i) {
    if (i < steps_.size()) {
      ++ran_;
      steps_[i]();
      (void)post_message(window_, kStep, i + 1, 0);
      return;
    }
    arm_failsafe();
  }

 public:
  // From now on a menu window still open is closed by a timer, however deep the loops are nested.
  void arm_failsafe() {
    (void)set_timer(window_, 1, kTimerMs);
    advance_window_clock(kTimerMs);
  }

 private:
  void close_what_is_left() {
    std::size_t open = 0;
    for (const WindowHandle w : top_level_windows()) {
      if (window_class_name(w) != kSelectionMenuClass) continue;
      ++open;
      (void)post_message(w, kWmClose, 0, 0);
    }
    if (open == 0 && menu_is_open_on_this_thread()) {
      // A menu whose window went but whose loop runs on: only a quit ends that loop now.
      forced_close_ = true;
      post_quit_message(kFailsafeQuit);
    }
    if (open == 0 || ++closings_ > 5) {
      (void)kill_timer(window_, 1);
      return;
    }
    forced_close_ = true;
    advance_window_clock(kTimerMs);  // again, for a menu that opens meanwhile
  }

  std::vector<std::function<void()>> steps_;
  std::size_t ran_ = 0;
  int closings_ = 0;
  bool forced_close_ = false;
  WindowHandle window_;
};

class SelectionMenuTest : public ::testing::Test {
 protected:
  static constexpr std::string_view kAppClass = "SelectionMenuTestApp";

  void SetUp() override {
    use_manual_window_clock();
    reset_key_state();
    clear_scripted_failures();
    clear_automation_event_log();
    previous_fonts_ = set_popup_font_store_factory(&generated_popup_store);
    ASSERT_TRUE(set_monitors(default_monitor_layout()));
    register_system_controls();
    (void)register_class(WindowClass{std::string(kAppClass), [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp,
                                                                    std::intptr_t lp) {
                                       heard_.push_back({w, m, wp, lp});
                                       return def_window_proc(w, m, wp, lp);
                                     }, 0});
    owner_ = make_app_window(0, 0, 10, 10, false);
    app_ = make_app_window(0, 0, 1920, 1040, true);
    ASSERT_TRUE(set_active_window(app_));
    CreateWindowParams edit;
    edit.class_name = std::string(kEditClass);
    edit.style = kWsChild | kWsVisible;
    edit.x = 10;
    edit.y = 10;
    edit.width = 300;
    edit.height = 30;
    edit.parent = app_;
    edit_ = create_window_ex(edit).value_or(WindowHandle{});
    ASSERT_NE(edit_.value, 0U);
    (void)set_focus(edit_);
    settings_.ui_language = UiLanguage::Zh;
    settings_.theme = ThemeMode::Light;
  }

  void TearDown() override {
    // Nothing left over reaches the next test: a quit the failsafe left would end its loops, and
    // steps not run name this test's locals.
    WindowMessage message;
    for (int i = 0; i < 100 && peek_message(message, true); ++i) {
    }
    (void)release_capture();
    (void)set_focus(WindowHandle{});
    (void)set_active_window(WindowHandle{});
    for (const WindowHandle w : made_) (void)destroy_window(w);
    (void)destroy_window(edit_);
    (void)unregister_class(kAppClass);
    set_foreign_foreground(std::nullopt);
    clear_scripted_failures();
    (void)set_monitors(default_monitor_layout());
    (void)set_popup_font_store_factory(previous_fonts_);
    use_steady_window_clock();
  }

  WindowHandle make_app_window(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, bool visible,
                               std::uint32_t ex_style = 0) {
    CreateWindowParams params;
    params.class_name = std::string(kAppClass);
    params.style = kWsPopup | (visible ? kWsVisible : 0U);
    params.ex_style = ex_style;
    params.x = x;
    params.y = y;
    params.width = w;
    params.height = h;
    const auto made = create_window_ex(params);
    if (made) made_.push_back(*made);
    return made.value_or(WindowHandle{});
  }

  // Runs the menu with the script's steps given from inside its loop.
  MenuOutcome run(std::vector<std::string> labels, std::optional<std::size_t> current = std::nullopt,
                  std::optional<std::size_t> separator = std::nullopt, WindowRect anchor = {400, 300, 500, 330}) {
    labels_ = std::move(labels);
    script_.start();
    return selection_menu_run(owner_, anchor, labels_, current, separator, settings_);
  }

  static std::vector<std::string> items(std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back("item " + std::to_string(i));
    return out;
  }

  // The open menu's window and record.
  static WindowHandle menu_window() { return menu_hook_state().window; }
  static MenuState& menu() {
    MenuState* state = menu_state_of(menu_window());
    EXPECT_NE(state, nullptr);
    static MenuState none;
    return state != nullptr ? *state : none;
  }

  // The centre of row i on the screen as it is scrolled now.
  static WindowPoint row_centre(std::size_t i) {
    const MenuState& state = menu();
    const MenuRowBox box = menu_row_box(state.layout, i, state.scroll);
    return WindowPoint{state.position.x + static_cast<std::int32_t>(box.x + box.width / 2.0F),
                       state.position.y + static_cast<std::int32_t>(box.y + box.height / 2.0F)};
  }

  // Runs what is queued, with the characters typed keys make, as the application's loop does.
  static void pump() {
    WindowMessage message;
    while (peek_message(message, true)) {
      if (message.message == kWmQuit) break;
      (void)translate_message(message);
      (void)dispatch_message(message);
    }
  }

  std::size_t heard(WindowHandle window, std::uint32_t message, std::optional<std::uintptr_t> wparam = {}) const {
    std::size_t n = 0;
    for (const auto& h : heard_) n += h.window == window && h.message == message && (!wparam || h.wparam == *wparam);
    return n;
  }

  struct Heard {
    WindowHandle window;
    std::uint32_t message = 0;
    std::uintptr_t wparam = 0;
    std::intptr_t lparam = 0;
  };

  CapturedLog log_;
  ScopedUiLog scoped_log_{log_};
  MenuScript script_;
  Settings settings_;
  WindowHandle owner_;
  WindowHandle app_;
  WindowHandle edit_;
  std::vector<Heard> heard_;
  std::vector<std::string> labels_;

 private:
  std::vector<WindowHandle> made_;
  PopupFontStoreFactory previous_fonts_ = nullptr;
};

}  // namespace tavn::testdata
