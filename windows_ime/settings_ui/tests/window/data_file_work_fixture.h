// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the tests of the works that change a data file share: a settings window over a test folder
// (its data folder), every question answered yes, the process's interface language English, and
// the works these tests register dropped again afterwards.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "settings_window_fixture.h"
#include "window/action_dispatch.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window::testing {

class DataFileWorkTest : public SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    previous_language_ = process_ui_language();
    set_process_ui_language(UiLanguage::En);
    previous_asker_ = set_confirmation_asker([](WindowHandle, const ConfirmationAsk&) { return true; });
    write_settings(R"({"ui_language": "en", "onboarding_done": true})");
  }
  void TearDown() override {
    set_confirmation_asker(previous_asker_);
    for (std::size_t kind = 0; kind < std::variant_size_v<PendingAction>; ++kind) register_action_work(kind, {});
    set_process_ui_language(previous_language_);
    SettingsWindowTest::TearDown();
  }

  // Runs the action through the dispatcher; the toast it left, "untouched" when it set none.
  std::string run(PendingAction action) {
    {
      StateBorrow state = window_state_cell().borrow("test");
      state->pending_actions.push_back(std::move(action));
      state->toast_text = "untouched";
    }
    run_settings_action(window_);
    return window_state_cell().borrow("test")->toast_text;
  }
  static std::string english(std::string_view key) { return localized_text(ui_string_tables(UiLanguage::En), key); }

 private:
  UiLanguage previous_language_ = UiLanguage::System;
  ConfirmationAsker previous_asker_;
};

}  // namespace tavn::settings_window::testing
