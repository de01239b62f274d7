// SPDX-License-Identifier: Apache-2.0
// The message loop's keyboard navigation on a real settings window: Tab from any window and, on the
// main window, Enter, Space and the arrows are the navigation's; a key it handles never reaches the
// procedure, one it leaves does, and keys typed in a text field other than Tab are the field's.
// While a shortcut is being recorded every key reaches the procedure.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "settings_window_fixture.h"
#include "window/focus_nav.h"
#include "window/page_navigation.h"
#include "window/settings_window_run.h"

namespace tavn::settings_window {
namespace {

namespace kinds = settings_model::row_kind;
using testing::with_state;

settings_model::PageRow row_of(std::string_view id, settings_model::RowKind kind, std::string tip = "") {
  settings_model::PageRow row;
  row.id = id;
  row.kind = std::move(kind);
  row.label = "Row";
  row.tip = std::move(tip);
  return row;
}

class NavigationLoop : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create();
    ASSERT_TRUE(count_keys_of(window_, main_keys_));
    register_system_controls();
    CreateWindowParams params;
    params.class_name = std::string(kEditClass);
    params.style = kWsChild | kWsVisible;
    params.width = 200;
    params.height = 24;
    params.parent = window_;
    params.menu_or_id = 0x2000;
    field_ = create_window_ex(params).value_or(WindowHandle{});
    ASSERT_NE(field_.value, 0U);
    ASSERT_TRUE(count_keys_of(field_, field_keys_));
    with_state([this](SettingsWindowState& s) {
      settings_model::SettingsPage page;
      page.id = "form";
      page.title = "Form";
      page.rows = {row_of("ux.txt.device_name", kinds::TextField{}), row_of("key_sound", kinds::Toggle{}, "A tip"),
                   row_of("panel_padding", kinds::Slider{.min = 4, .max = 20, .step = 1})};
      s.page_models = {testing::plain_page("input", "Input", 0), std::move(page)};
      s.current_page = 1;
      TextField field;
      field.created = true;
      field.window = field_;
      field.row_id = "ux.txt.device_name";
      field.row = 0;
      field.initial_text_pending = false;
      s.text_fields = {field};
      relayout(s);
    });
  }
  void TearDown() override {
    reset_key_state();
    (void)remove_window_subclass(field_, 1);
    (void)remove_window_subclass(window_, 1);
    SettingsWindowTest::TearDown();
  }

  // Counts the WM_KEYDOWN messages that reach the window's procedure, by key.
  static bool count_keys_of(WindowHandle window, std::map<std::uintptr_t, int>& counts) {
    return set_window_subclass(
        window,
        [&counts](WindowHandle w, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam, std::uintptr_t,
                  std::uintptr_t) {
          if (message == kWmKeyDown) ++counts[wparam];
          return def_subclass_proc(w, message, wparam, lparam);
        },
        1, 0);
  }

  void press(WindowHandle to, std::uint32_t key) {
    ASSERT_TRUE(post_message(to, kWmKeyDown, key, 0));
    post_quit_message(0);
    EXPECT_TRUE(run_settings_loop(window_).has_value());
  }
  void set_focused(std::optional<std::string> id) {
    with_state([&](SettingsWindowState& s) { s.focused_item_id = std::move(id); });
  }
  std::optional<std::string> focused() {
    return with_state([](SettingsWindowState& s) { return s.focused_item_id; });
  }

  WindowHandle field_;
  std::map<std::uintptr_t, int> main_keys_;
  std::map<std::uintptr_t, int> field_keys_;
};

TEST_F(NavigationLoop, ATabIsTakenBeforeTheProcedureAndTheMainWindowTakesTheFocus) {
  set_focused("key_sound");
  press(window_, kVkTab);
  EXPECT_EQ(main_keys_[kVkTab], 0);
  EXPECT_EQ(focused(), "panel_padding");
  EXPECT_EQ(get_focus(), window_);
  EXPECT_TRUE(with_state([](SettingsWindowState& s) { return s.focus_ring_visible; }));
}

TEST_F(NavigationLoop, TabFromAFieldMovesOnAndShiftTabBackIntoItGivesItTheFocus) {
  (void)set_focus(field_);
  press(field_, kVkTab);
  EXPECT_EQ(field_keys_[kVkTab], 0) << "the field never sees the Tab";
  EXPECT_EQ(focused(), "tip.key_sound");
  EXPECT_EQ(get_focus(), window_);

  std::array<std::uint8_t, 256> keys{};
  keys[kVkShift] = 0x80;
  ASSERT_TRUE(set_keyboard_state(keys));
  press(window_, kVkTab);
  EXPECT_EQ(focused(), "ux.txt.device_name");
  EXPECT_EQ(get_focus(), field_);
}

TEST_F(NavigationLoop, EnterOnATipOrASliderReachesTheProcedure) {
  set_focused("tip.key_sound");
  press(window_, kVkReturn);
  EXPECT_EQ(main_keys_[kVkReturn], 1);
  set_focused("panel_padding");
  press(window_, kVkReturn);
  press(window_, kVkSpace);
  EXPECT_EQ(main_keys_[kVkReturn], 2);
  EXPECT_EQ(main_keys_[kVkSpace], 1);
}

TEST_F(NavigationLoop, AnArrowThatDoesNothingReachesTheProcedure) {
  set_focused("key_sound");
  press(window_, kVkRight);
  EXPECT_EQ(main_keys_[kVkRight], 1);
  EXPECT_EQ(focused(), "key_sound");
}

TEST_F(NavigationLoop, KeysTypedInAFieldOtherThanTabAreTheFields) {
  set_focused("ux.txt.device_name");
  for (const std::uint32_t key : {kVkReturn, kVkSpace, kVkLeft, kVkUp, kVkRight, kVkDown}) press(field_, key);
  for (const std::uint32_t key : {kVkReturn, kVkSpace, kVkLeft, kVkUp, kVkRight, kVkDown}) {
    EXPECT_EQ(field_keys_[key], 1) << key;
    EXPECT_EQ(main_keys_[key], 0) << key;
  }
  EXPECT_EQ(focused(), "ux.txt.device_name");
}

TEST_F(NavigationLoop, WhileAShortcutIsRecordedEveryKeyReachesTheProcedure) {
  set_focused("key_sound");
  with_state([](SettingsWindowState& s) { s.recording_row = "hk.voice"; });
  for (const std::uint32_t key : {kVkTab, kVkDown, kVkReturn}) press(window_, key);
  for (const std::uint32_t key : {kVkTab, kVkDown, kVkReturn}) EXPECT_EQ(main_keys_[key], 1) << key;
  EXPECT_EQ(focused(), "key_sound");
}

}  // namespace
}  // namespace tavn::settings_window
