// SPDX-License-Identifier: Apache-2.0
// The account and sync pages' row actions: the sign-in form's checks before its job starts, the
// code not asked for again too soon, devices renamed and removed, restores that ask first, and
// actions whose job has not landed yet changing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "row_actions_fixture.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowAction;
using settings_model::RowActionKind;
using settings_model::SheetKind;
using testing::kUntouched;
using testing::RowActionsTest;
using testing::SlotCall;
namespace kinds = settings_model::row_kind;

constexpr std::string_view kPhone = "ux.txt.login_phone";
constexpr std::string_view kCode = "ux.txt.login_code";

TEST_F(RowActionsTest, SignInChecksThePhoneNumberFirstAndThenTheCode) {
  struct Case {
    const char* phone;
    const char* code;
    std::string_view error;  // empty: the sign-in job starts
  };
  const Case cases[] = {
      {"13800138000 ", "123456", ""},
      {"23800138000", "123456", "msg.phone_invalid"},
      {"1380013800a", "123456", "msg.phone_invalid"},
      {"138001380000", "123456", "msg.phone_invalid"},
      {"13800138000", "12345", "msg.code_invalid"},
      {"23800138000", "12345", "msg.phone_invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + " / " + c.code);
    calls_.clear();
    SettingsWindowState state = make_state();
    type(state, kPhone, c.phone);
    type(state, kCode, c.code);
    run_row_action(state, RowAction(RowActionKind::SignIn));
    if (c.error.empty()) {
      EXPECT_EQ(calls_, (std::vector<SlotCall>{{"verify_sms_code", {state.settings.api_base_url, "13800138000", "123456"}}}));
      EXPECT_EQ(state.toast_text, text(state, "msg.task_running"));
      EXPECT_TRUE(state.page_data.account_busy) << "running until the job's result";
    } else {
      EXPECT_TRUE(calls_.empty());
      EXPECT_EQ(state.toast_text, text(state, c.error));
      EXPECT_FALSE(state.page_data.account_busy);
    }
  }
}

TEST_F(RowActionsTest, SendingACodeIsIgnoredWhileHeldAndChecksTheNumberOtherwise) {
  struct Case {
    const char* name;
    const char* phone;
    bool deadline_ahead;
    bool running;
    bool offline;
    std::optional<std::string_view> toast;  // none: unchanged
    bool sent;
  };
  const Case cases[] = {
      {"before the resend deadline", "13800138000", true, false, false, std::nullopt, false},
      {"while a request runs", "13800138000", false, true, false, std::nullopt, false},
      {"in offline mode", "13800138000", false, false, true, std::nullopt, false},
      {"deadline passed", "13800138000", false, false, false, "msg.task_running", true},
      {"bad number", "1380013800", false, false, false, "msg.phone_invalid", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    SettingsWindowState state = make_state();
    type(state, kPhone, c.phone);
    state.toast_text = kUntouched;
    const auto now = std::chrono::steady_clock::now();
    state.page_data.code_resend_deadline = c.deadline_ahead ? now + std::chrono::seconds(30) : now - std::chrono::seconds(1);
    state.page_data.account_busy = c.running;
    state.settings.offline_mode = c.offline;
    run_row_action(state, RowAction(RowActionKind::SendSmsCode));
    EXPECT_EQ(state.toast_text, c.toast ? text(state, *c.toast) : std::string(kUntouched));
    EXPECT_EQ(calls_.size(), c.sent ? 1U : 0U);
    if (c.sent) EXPECT_EQ(calls_[0], (SlotCall{"send_sms_code", {state.settings.api_base_url, "13800138000"}}));
    EXPECT_EQ(state.page_data.account_busy, c.running || c.sent);
  }
}

// Before the feature that starts a job lands, its action sets no busy mark that no result would clear.
TEST_F(RowActionsTest, AnActionWhoseJobIsMissingChangesNothing) {
  row_action_jobs() = RowActionJobs{};
  SettingsWindowState state = make_state();
  type(state, kPhone, "13800138000");
  type(state, kCode, "123456");
  state.toast_text = kUntouched;
  run_row_action(state, RowAction(RowActionKind::SignIn));
  run_row_action(state, RowAction(RowActionKind::CheckForUpdate));
  EXPECT_FALSE(state.page_data.account_busy);
  EXPECT_FALSE(state.page_data.update_busy);
  EXPECT_EQ(state.toast_text, kUntouched);
}

TEST_F(RowActionsTest, ADeviceIsRenamedOnlyWithATargetAndAName) {
  SettingsWindowState state = make_state();
  state.page_data.devices = {{"d7", "windows", "Desk", "", "", true, false}};
  state.toast_text = kUntouched;
  run_row_action(state, RowAction(RowActionKind::SubmitDeviceRename));
  EXPECT_TRUE(calls_.empty()) << "no device chosen";
  EXPECT_EQ(state.toast_text, kUntouched);

  run_row_action(state, RowAction::at(RowActionKind::StartDeviceRename, 0));
  EXPECT_EQ(state.rename_target, std::optional<std::string>("d7"));
  EXPECT_EQ(state.text_values["ux.txt.device_name"], "Desk");
  ASSERT_TRUE(state.active_sheet.has_value());
  EXPECT_EQ(state.active_sheet->kind, SheetKind::DeviceName);

  type(state, "ux.txt.device_name", "  ");
  run_row_action(state, RowAction(RowActionKind::SubmitDeviceRename));
  EXPECT_EQ(state.toast_text, text(state, "msg.device_name_empty"));
  EXPECT_TRUE(state.active_sheet.has_value()) << "the sheet stays open";

  type(state, "ux.txt.device_name", " Laptop ");
  run_row_action(state, RowAction(RowActionKind::SubmitDeviceRename));
  EXPECT_EQ(calls_, (std::vector<SlotCall>{{"rename_device", {state.settings.api_base_url, "d7", "Laptop"}}}));
  EXPECT_FALSE(state.active_sheet.has_value());
  EXPECT_EQ(state.toast_text, text(state, "msg.task_running"));
}

TEST_F(RowActionsTest, ARestoreAsksFirstOnlyWhenItReplacesTheDictionary) {
  struct Case {
    bool merge;
    bool lexicon;
    bool ask_first;
  };
  for (const Case c : {Case{true, true, false}, Case{false, true, true}, Case{false, false, false}}) {
    SCOPED_TRACE(std::to_string(c.merge) + std::to_string(c.lexicon));
    SettingsWindowState state = make_state();
    state.settings.backup_restore_merge = c.merge;
    state.settings.backup_restore_lexicon = c.lexicon;
    state.settings.backup_restore_phrases = false;
    run_row_action(state, RowAction::for_language(RowActionKind::RestoreBackup, Language::Mvf));
    ASSERT_EQ(state.pending_actions.size(), 1U);
    const auto& restore = std::get<pending::RestoreBackup>(state.pending_actions[0]);
    EXPECT_EQ(restore.ask_first, c.ask_first);
    EXPECT_EQ(restore.request, (control_action::CloudRestore{"mvf", c.merge, c.lexicon, true, false}));
  }
}

}  // namespace
}  // namespace tavn::settings_window
