// SPDX-License-Identifier: Apache-2.0
// The window's side of the account jobs over the window-system stand-in and the fake API: the
// resend countdown on timer 3, what a sign-in and sign-out do to the window, and which profile
// answers count.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "../control/account_api_fixture.h"
#include "account/account_file.h"
#include "platform/named_mutex.h"
#include "job_test_support.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_timers.h"
#include "settings_window_fixture.h"
#include "window/account_events.h"
#include "window/account_gate.h"
#include "window/account_starters.h"
#include "window/job_drain.h"
#include "window/job_results.h"
#include "window/navigation_targets.h"
#include "window/page_jobs.h"
#include "window/page_navigation.h"
#include "window/resend_countdown.h"
#include "window/row_actions.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;
using settings_control::testing::FakeApiServer;
using settings_control::testing::kAccountApi;
using settings_control::testing::live_token;
using settings_control::testing::LoopbackReply;
using settings_model::SheetKind;
using testing::with_state;

const settings_model::PageRow* row_of(const SettingsWindowState& s, std::string_view id) {
  if (s.current_page >= s.page_models.size()) return nullptr;
  for (const settings_model::PageRow& row : s.page_models[s.current_page].rows) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// The send-code button of the sign-in sheet: its label and whether it can be pressed.
std::pair<std::string, bool> send_button(const SettingsWindowState& s) {
  const settings_model::PageRow* row = row_of(s, "ux.txt.login_code");
  if (row == nullptr) return {"(no row)", false};
  const auto* field = std::get_if<settings_model::row_kind::TextFieldButton>(&row->kind);
  if (field == nullptr) return {"(no button)", false};
  return {field->button_label, field->button_enabled};
}

class AccountWindow : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    use_manual_window_clock();
    api_.emplace(dir_, kAccountApi);
    saved_[0] = register_job_event_handler(JobEventKind::SignInStep, nullptr);
    saved_[1] = register_job_event_handler(JobEventKind::AccountChanged, nullptr);
    saved_[2] = register_job_event_handler(JobEventKind::ProfileLoaded, nullptr);
    saved_profile_ = page_job_starters().profile;
    install_account_handlers();
    create();
    with_state([](SettingsWindowState& s) { open_settings_target(s, "account"); });
  }
  void TearDown() override {
    starter_.join_all();
    (void)take_job_results();
    (void)register_job_event_handler(JobEventKind::SignInStep, saved_[0]);
    (void)register_job_event_handler(JobEventKind::AccountChanged, saved_[1]);
    (void)register_job_event_handler(JobEventKind::ProfileLoaded, saved_[2]);
    page_job_starters().profile = saved_profile_;
    SettingsWindowTest::TearDown();
    api_.reset();
    use_steady_window_clock();
  }

  // Every job started so far finished and its results drained.
  void drain() {
    starter_.join_all();
    (void)on_settings_tick(window_);
  }
  void tick() {
    advance_window_clock(kCountdownInterval);
    (void)send_message(window_, kWmTimer, kCountdownTimer, 0);
  }
  void store(const AccountRecord& record) { ASSERT_TRUE(store_account_file(api().account_path(), record)); }
  FakeApiServer& api() { return *api_; }

  testing::JoiningJobStarter starter_;

 private:
  std::optional<FakeApiServer> api_;
  JobEventHandler saved_[3];
  std::function<void(SettingsWindowState&)> saved_profile_;
};

TEST_F(AccountWindow, ASentCodeCountsDownOnTimerThreeUntilItMayBeSentAgain) {
  api().canned("POST", "/api/v1/account/sms/send", "{}");
  with_state([](SettingsWindowState& s) {
    open_sheet(s, SheetKind::Login);
    s.page_data.account_busy = true;
    start_send_sms_code_job(s, "13800138000");
  });
  drain();
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.toast_text, "Code sent (valid for 300 seconds; you can resend after 60 seconds)");
    EXPECT_FALSE(s.page_data.account_busy);
    EXPECT_EQ(send_button(s), std::make_pair(std::string("60s"), false));
  });
  EXPECT_EQ(timer_interval(window_, kCountdownTimer), kCountdownInterval);
  for (int left = 59; left >= 1; --left) {
    tick();
    with_state([left](SettingsWindowState& s) {
      EXPECT_EQ(send_button(s), std::make_pair(std::to_string(left) + "s", false));
    });
  }
  tick();
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(send_button(s), std::make_pair(std::string("Send code"), true));
    EXPECT_FALSE(s.page_data.code_resend_deadline);
    EXPECT_FALSE(s.countdown_timer);
  });
  EXPECT_EQ(timer_interval(window_, kCountdownTimer), std::nullopt) << "timer 3 runs on past the deadline";
}

// The send-code button follows the countdown it shows: pressed while it counts, it asks nothing.
TEST_F(AccountWindow, TheSendCodeButtonDoesNothingWhileItCountsDown) {
  with_state([](SettingsWindowState& s) {
    open_sheet(s, SheetKind::Login);
    s.text_values["ux.txt.login_phone"] = "13800138000";
    start_resend_countdown(s, 60);
    s.toast_text = "before";
    run_row_action(s, settings_model::RowAction(settings_model::RowActionKind::SendSmsCode));
    EXPECT_FALSE(s.page_data.account_busy);
    EXPECT_EQ(s.toast_text, "before");
  });
  drain();
  EXPECT_TRUE(api().requests().empty());
}

TEST_F(AccountWindow, ALabelRoundsThePartSecondUp) {
  with_state([](SettingsWindowState& s) {
    open_sheet(s, SheetKind::Login);
    start_resend_countdown(s, 2);
  });
  advance_window_clock(1);
  (void)send_message(window_, kWmTimer, kCountdownTimer, 0);
  with_state([](SettingsWindowState& s) { EXPECT_EQ(send_button(s).first, "2s"); });
  advance_window_clock(1000);
  (void)send_message(window_, kWmTimer, kCountdownTimer, 0);
  with_state([](SettingsWindowState& s) { EXPECT_EQ(send_button(s).first, "1s"); });
}

TEST_F(AccountWindow, AFailedSendStartsNoCountdownAndShowsWhy) {
  api().script("POST /api/v1/account/sms/send", LoopbackReply(429, R"({"detail":"太频繁"})"));
  with_state([](SettingsWindowState& s) {
    open_sheet(s, SheetKind::Login);
    s.page_data.account_busy = true;
    start_send_sms_code_job(s, "13800138000");
  });
  drain();
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.toast_text, "太频繁");
    EXPECT_FALSE(s.page_data.account_busy);
    EXPECT_FALSE(s.page_data.code_resend_deadline);
    EXPECT_EQ(send_button(s), std::make_pair(std::string("Send code"), true));
  });
  EXPECT_EQ(timer_interval(window_, kCountdownTimer), std::nullopt);
}

TEST_F(AccountWindow, ASignInClosesTheSheetAndTheAccountPageShowsTheMask) {
  with_state([](SettingsWindowState& s) {
    open_sheet(s, SheetKind::Login);
    s.text_values["ux.txt.login_phone"] = "13800138000";
    s.text_values["ux.txt.login_code"] = "123456";
    s.page_data.account_busy = true;
    start_resend_countdown(s, 60);
    s.page_data.devices.push_back(settings_model::DeviceItem{.device_id = "old"});
    s.page_data.sync_devices_available = true;
    s.sync_ws_available = true;
    s.page_data.backups.emplace();
    start_sign_in_job(s, "13800138000", "123456");
  });
  drain();
  EXPECT_EQ(load_account(api().account_path())->phone_masked, "138****8000");
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.active_sheet);
    EXPECT_EQ(current_page_id(s), "account");
    EXPECT_FALSE(s.page_data.account_busy);
    EXPECT_FALSE(s.page_data.code_resend_deadline);
    EXPECT_FALSE(s.countdown_timer);
    EXPECT_FALSE(s.text_values.contains("ux.txt.login_phone"));
    EXPECT_FALSE(s.text_values.contains("ux.txt.login_code"));
    EXPECT_TRUE(s.page_data.devices.empty());
    EXPECT_FALSE(s.page_data.sync_devices_available);
    EXPECT_FALSE(s.sync_ws_available);
    EXPECT_FALSE(s.page_data.backups);
    EXPECT_EQ(s.toast_text, "");
    const settings_model::PageRow* summary = row_of(s, "account.summary");
    ASSERT_NE(summary, nullptr);
    EXPECT_NE(summary->label.find("138****8000"), std::string::npos) << summary->label;
    // The account page's jobs start again: the profile of the new login.
    EXPECT_EQ(s.jobs.profile_request, 1U);
  });
  EXPECT_EQ(timer_interval(window_, kCountdownTimer), std::nullopt);
  drain();
  EXPECT_EQ(api().requests().back().target, "/api/v1/account/profile");
}

// The sign-in sheet's button, as a press runs it: the typed number (with its blank) and code go to
// the sign-in job, which stores the login.
TEST_F(AccountWindow, TheSignInButtonRunsTheSignInJob) {
  with_state([](SettingsWindowState& s) {
    open_sheet(s, SheetKind::Login);
    s.text_values["ux.txt.login_phone"] = "13800138000 ";
    s.text_values["ux.txt.login_code"] = "123456";
    run_row_action(s, settings_model::RowAction(settings_model::RowActionKind::SignIn));
    EXPECT_TRUE(s.page_data.account_busy);
    EXPECT_EQ(s.toast_text, localized_text(state_ui_tables(s), "msg.task_running"));
  });
  drain();
  EXPECT_EQ(load_account(api().account_path())->phone_masked, "138****8000");
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.active_sheet);
    EXPECT_FALSE(s.page_data.account_busy);
  });
}

TEST_F(AccountWindow, AFailedSignInKeepsTheSheetAndTheFile) {
  api().canned("POST", "/api/v1/account/sms/verify", R"({"token":"a.b.c"})");
  with_state([](SettingsWindowState& s) {
    open_sheet(s, SheetKind::Login);
    s.page_data.account_busy = true;
    start_sign_in_job(s, "13800138000", "123456");
  });
  drain();
  EXPECT_FALSE(std::filesystem::exists(api().account_path()));
  with_state([](SettingsWindowState& s) {
    EXPECT_TRUE(s.active_sheet);
    EXPECT_FALSE(s.page_data.account_busy);
    EXPECT_EQ(s.toast_text, "操作失败，请重试");
  });
}

TEST_F(AccountWindow, SigningOutWithTheFileGoneSaysSignedOut) {
  with_state([](SettingsWindowState& s) { start_sign_out_job(s); });
  drain();
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.toast_text, "Signed out");
    EXPECT_FALSE(s.page_data.account);
  });
  EXPECT_TRUE(api().requests().empty());
}

TEST_F(AccountWindow, OnlyTheLatestProfileAnswerForTheCurrentBaseAndLoginCounts) {
  store(AccountRecord{live_token(), "138", false});
  const std::string base = api().base_url();
  const struct {
    const char* name;
    std::uint64_t request;
    std::string api_base;
    std::string token;
    bool applied;
  } cases[] = {
      {"current", 5, base, live_token(), true},
      {"an older request", 4, base, live_token(), false},
      {"the base changed since", 5, "https://other.example.test", live_token(), false},
      {"signed in again since", 5, base, live_token(43), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    with_state([&](SettingsWindowState& s) {
      s.jobs.profile_request = 5;
      s.toast_text = "before";
      JobEvent event{"", ev::ProfileLoaded{.api_base = c.api_base,
                                           .access_token = c.token,
                                           .profile = AccountRecord{c.token, "138****8000", false},
                                           .request = c.request}};
      EXPECT_EQ(apply_job_event(s, event), c.applied ? EventUse::applied : EventUse::dropped);
      EXPECT_EQ(s.toast_text, "before");
    });
    EXPECT_EQ(load_account(api().account_path())->phone_masked, c.applied ? "138****8000" : "138");
    store(AccountRecord{live_token(), "138", false});
  }
}

TEST_F(AccountWindow, AProfileRefusalTellsTheUserWhatToDo) {
  store(AccountRecord{live_token(), "138", false});
  const struct {
    ApiError error;
    const char* toast;
  } cases[] = {
      {ApiError{ApiError::Kind::SignedOut, "", 401}, "Sign in again"},
      {ApiError{ApiError::Kind::Network, "refused", 0}, "Couldn't read sign-in status"},
      {ApiError{ApiError::Kind::Service, "down", 500}, "Couldn't read sign-in status"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    with_state([&](SettingsWindowState& s) {
      s.jobs.profile_request = 1;
      JobEvent event{"", ev::ProfileLoaded{.api_base = s.settings.api_base_url,
                                           .access_token = live_token(),
                                           .profile = std::unexpected(c.error),
                                           .request = 1}};
      EXPECT_EQ(apply_job_event(s, event), EventUse::applied);
      EXPECT_EQ(s.toast_text, c.toast);
    });
  }
}

TEST_F(AccountWindow, ATokenTheServerRefusesSignsTheWindowOut) {
  store(AccountRecord{live_token(), "138****8000", false});
  api().script("GET /api/v1/account/profile", LoopbackReply(401, "{}"));
  with_state([](SettingsWindowState& s) { start_profile_job(s); });
  drain();
  EXPECT_TRUE(load_account(api().account_path())->signed_out);
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.toast_text, "Sign in again");
    EXPECT_TRUE(s.page_data.signin_expired);
  });
}

TEST_F(AccountWindow, TheProfileJobStartsOnlyWithAUsableTokenAndOnline) {
  with_state([](SettingsWindowState& s) { start_profile_job(s); });
  EXPECT_EQ(starter_.starts(), 0U);
  store(AccountRecord{live_token(), "138", false});
  with_state([](SettingsWindowState& s) {
    s.settings.offline_mode = true;
    start_profile_job(s);
    EXPECT_EQ(s.jobs.profile_request, 0U);
    s.settings.offline_mode = false;
    start_profile_job(s);
    EXPECT_EQ(s.jobs.profile_request, 1U);
  });
  EXPECT_EQ(starter_.starts(), 1U);
}

TEST_F(AccountWindow, AnActionThatNeedsALoginWaitsForTheSignIn) {
  // Reloads queue work of their own (the microphone list): only the waiting action is counted.
  const auto titles = [](const SettingsWindowState& s) {
    return std::ranges::count_if(s.pending_actions, [](const PendingAction& action) {
      return std::holds_alternative<pending::RefreshWindowTitle>(action);
    });
  };
  with_state([&](SettingsWindowState& s) {
    s.pending_actions.clear();
    set_account_state(s, pending::RefreshWindowTitle{});
    EXPECT_EQ(titles(s), 0);
    ASSERT_TRUE(s.active_sheet);
    EXPECT_EQ(s.active_sheet->kind, SheetKind::Login);
    start_sign_in_job(s, "13800138000", "123456");
  });
  drain();
  with_state([&](SettingsWindowState& s) {
    EXPECT_FALSE(s.pending_sign_in_action);
    EXPECT_EQ(titles(s), 1);
    // Signed in, the next one goes straight to the queue.
    set_account_state(s, pending::RefreshWindowTitle{});
    EXPECT_EQ(titles(s), 2);
    EXPECT_FALSE(s.active_sheet);
  });
}

// The window thread never waits the jobs' five seconds for the account file's lock: held elsewhere,
// an action that needs a login waits for a sign-in after at most the window's short wait.
TEST_F(AccountWindow, ABusyAccountLockHoldsTheWindowOnlyBriefly) {
  store(AccountRecord{live_token(), "138****8000", false});
  const auto lock_file = account_mutex_path(api().account_path());
  ASSERT_TRUE(lock_file) << lock_file.error();
  std::optional<NamedMutexHold> other = std::move(take_named_mutex(*lock_file, std::chrono::milliseconds(0)).value());
  const auto started = std::chrono::steady_clock::now();
  with_state([](SettingsWindowState& s) {
    s.pending_actions.clear();
    set_account_state(s, pending::RefreshWindowTitle{});
    EXPECT_TRUE(s.pending_sign_in_action.has_value());
  });
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

}  // namespace
}  // namespace tavn::settings_window
