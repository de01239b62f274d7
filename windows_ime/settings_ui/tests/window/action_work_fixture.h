// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the tests of the window-thread works share: the settings window on the window system, its
// data folder as TAVN_DATA_DIR (and XDG_CONFIG_HOME below it), one action queued and run by the dispatcher, and the toast it
// left (kToastBeforeWork when it set none).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "../../../service/tests/dirs/scoped_env.h"
#include "settings_window_fixture.h"
#include "text_catalog/ui_strings.h"
#include "window/action_dispatch.h"
#include "window/pending_action.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window::testing {

inline constexpr std::string_view kToastBeforeWork = "the toast before the work";

class ActionWorkTest : public SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    data_dir_.emplace("TAVN_DATA_DIR", dir_.c_str());
    // The stored login's protection key, kept inside the test's folder too.
    config_dir_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
  }
  void TearDown() override {
    SettingsWindowTest::TearDown();
    config_dir_.reset();
    data_dir_.reset();
  }

  // The toast after the dispatcher ran the action on the window.
  std::string run(PendingAction action) {
    with_state([&](SettingsWindowState& state) {
      state.pending_actions.push_back(std::move(action));
      state.toast_text = std::string(kToastBeforeWork);
    });
    run_settings_action(window_);
    return with_state([](SettingsWindowState& state) { return state.toast_text; });
  }
  // The window destroyed and its leftovers taken, so that the test may create another.
  void close() {
    if (is_window(window_)) (void)destroy_window(window_);
    if (window_state_cell().present()) discard_window_state();
    (void)take_queued_messages();
  }
  static std::string text_in(UiLanguage language, std::string_view key) {
    return localized_text(ui_string_tables(language), key);
  }

 private:
  std::optional<testdata::ScopedEnv> data_dir_;
  std::optional<testdata::ScopedEnv> config_dir_;
};

}  // namespace tavn::settings_window::testing
