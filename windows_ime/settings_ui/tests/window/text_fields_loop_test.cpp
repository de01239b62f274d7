// SPDX-License-Identifier: Apache-2.0
// The message loop's keys for text fields: Ctrl+A selects a field's whole text, other keys reach
// the field as they were pressed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "text_field_fixture.h"
#include "window/settings_window_run.h"

namespace tavn::settings_window {
namespace {

constexpr std::uintptr_t kWatchId = 7;

class TextFieldKeys : public testing::TextFieldWindowTest {
 protected:
  void SetUp() override {
    TextFieldWindowTest::SetUp();
    reset_key_state();
    show_field_pages();
    create_text_fields(window_);
  }
  void TearDown() override {
    reset_key_state();
    TextFieldWindowTest::TearDown();
  }

  // Counts the key presses that reach the field.
  void watch_keys(WindowHandle edit) {
    ASSERT_TRUE(set_window_subclass(
        edit,
        [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t, std::uintptr_t) {
          if (m == kWmKeyDown) reached_.push_back(wp);
          return def_subclass_proc(w, m, wp, lp);
        },
        kWatchId, 0));
  }

  // The keys, each down then up in reverse order, through the loop.
  void press(const std::vector<std::uint32_t>& keys) {
    for (const std::uint32_t key : keys) key_down(key);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) key_up(*key);
    post_quit_message(0);
    ASSERT_TRUE(run_settings_loop(window_).has_value());
  }

  static std::pair<std::uint32_t, std::uint32_t> selection(WindowHandle edit) {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    (void)send_message(edit, kEmGetSel, reinterpret_cast<std::uintptr_t>(&start),
                       reinterpret_cast<std::intptr_t>(&end));
    return {start, end};
  }

  std::vector<std::uintptr_t> reached_;
};

TEST_F(TextFieldKeys, CtrlASelectsTheWholeFieldAndNeverReachesIt) {
  const WindowHandle edit = field("ux.txt.device_name");
  ASSERT_TRUE(set_edit_text(edit, u"Office PC"));
  (void)send_message(edit, kEmSetSel, 3, 3);
  watch_keys(edit);
  (void)set_focus(edit);
  press({kVkControl, 'A'});
  EXPECT_EQ(selection(edit), (std::pair<std::uint32_t, std::uint32_t>(0, 9)));
  EXPECT_EQ(reached_, std::vector<std::uintptr_t>{kVkControl}) << "Ctrl itself goes on; the A does not";
  EXPECT_EQ(edit_text(edit), u"Office PC");
}

TEST_F(TextFieldKeys, CtrlAltAAndAPlainAReachTheField) {
  const WindowHandle edit = field("ux.txt.device_name");
  ASSERT_TRUE(set_edit_text(edit, u"Office PC"));
  watch_keys(edit);
  (void)set_focus(edit);
  press({kVkControl, kVkMenu, 'A'});
  EXPECT_EQ(reached_, (std::vector<std::uintptr_t>{kVkControl, kVkMenu, 'A'}));
  reached_.clear();
  (void)send_message(edit, kEmSetSel, 3, 3);
  press({'A'});
  EXPECT_EQ(reached_, std::vector<std::uintptr_t>{'A'});
  EXPECT_EQ(edit_text(edit), u"Offaice PC") << "typed at the caret";
}

TEST_F(TextFieldKeys, CtrlAOnTheMainWindowIsNotTaken) {
  std::vector<std::uintptr_t> main_keys;
  ASSERT_TRUE(set_window_subclass(
      window_,
      [&](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t, std::uintptr_t) {
        if (m == kWmKeyDown) main_keys.push_back(wp);
        return def_subclass_proc(w, m, wp, lp);
      },
      kWatchId, 0));
  (void)set_focus(window_);
  press({kVkControl, 'A'});
  EXPECT_EQ(main_keys, (std::vector<std::uintptr_t>{kVkControl, 'A'}));
  ASSERT_TRUE(remove_window_subclass(window_, kWatchId));
}

TEST_F(TextFieldKeys, EnterReachesTheFieldAndBreaksTheLineOfTheMultiLineOne) {
  const WindowHandle input = field("ux.txt.tr_input");
  const WindowHandle name = field("ux.txt.device_name");
  for (const WindowHandle edit : {input, name}) {
    ASSERT_TRUE(set_edit_text(edit, u"ab"));
    (void)send_message(edit, kEmSetSel, 1, 1);
    watch_keys(edit);
    (void)set_focus(edit);
    reached_.clear();
    press({kVkReturn});
    EXPECT_EQ(reached_, std::vector<std::uintptr_t>{kVkReturn});
  }
  EXPECT_EQ(edit_text(input), u"a\r\nb");
  EXPECT_EQ(text_value("ux.txt.tr_input"), "a\r\nb");
  EXPECT_EQ(edit_text(name), u"ab") << "a single-line field takes no line break";
}

}  // namespace
}  // namespace tavn::settings_window
