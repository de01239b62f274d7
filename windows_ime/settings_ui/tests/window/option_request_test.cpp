// SPDX-License-Identifier: Apache-2.0
// WM_APP+34 from the screen readers' option providers: the gallery group and option in wparam,
// the request in lparam, answered by the appearance page's option handler.
#include <gtest/gtest.h>

#include "settings_window_fixture.h"
#include "shell/row_values.h"
#include "window/navigation_targets.h"
#include "window/page_navigation.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

class OptionRequest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create();
    skin_ = testing::with_state([](SettingsWindowState& s) {
      open_settings_target(s, "appearance");
      return settings_shell::settings_row_value(s.settings, "skin").as_choice().value_or(0);
    });
  }
  std::intptr_t ask(std::uintptr_t group, std::uintptr_t option, std::intptr_t request) {
    return send_message(window_, kOptionRequestMessage, (group << 16) | option, request);
  }
  std::size_t skin_ = 0;
};

TEST_F(OptionRequest, AQueryAnswersTheOptionsFlagsAndNothingOutsideTheGroupsOrTheirOptions) {
  EXPECT_EQ(ask(0, skin_, 0), 3) << "the current skin exists and is selected";
  EXPECT_EQ(ask(0, skin_ == 0 ? 1 : 0, 0), 1) << "another skin only exists";
  EXPECT_EQ(ask(3, 0, 0), 0) << "no fourth group";
  EXPECT_EQ(ask(0, 13, 0), 0) << "no fourteenth skin";
}

TEST_F(OptionRequest, AFocusRequestFocusesTheOptionAndTheWindowAndADisabledWindowRefuses) {
  EXPECT_EQ(ask(0, skin_, 2), 7) << "exists, selected, focused";
  (void)enable_window(window_, false);
  EXPECT_EQ(ask(0, skin_, 0), -1);
  (void)enable_window(window_, true);
}

TEST_F(OptionRequest, OnAnotherPageNothingIsAnswered) {
  testing::with_state([](SettingsWindowState& s) { open_settings_target(s, "input"); });
  EXPECT_EQ(ask(0, skin_, 0), 0);
}

}  // namespace
}  // namespace tavn::settings_window
