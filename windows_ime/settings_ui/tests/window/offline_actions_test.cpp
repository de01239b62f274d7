// SPDX-License-Identifier: Apache-2.0
// The offline package actions and their results: the download sends the chosen languages or
// nothing, pause and cancel answered out of order apply only the later one, the switch shows its
// new value before the service answers, the refresh in offline mode looks nothing up, the
// confirmed deletion, a refresh's mark ended by a dropped result, and offline recognition
// switched on for a capture that goes on only while the page and the login are still the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "account/account_file.h"
#include "data_file_work_fixture.h"
#include "job_test_support.h"
#include "layout/hit_testing.h"
#include "row_actions_fixture.h"
#include "window/activation.h"
#include "window/job_drain.h"
#include "window/offline_status_apply.h"
#include "window/offline_setup.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowAction;
using settings_model::RowActionKind;
namespace ev = settings_control::job_event;
namespace kinds = settings_model::row_kind;

constexpr std::string_view kUserSevenToken = "eyJhbGciOiJub25lIn0.eyJ1c2VyX2lkIjo3fQ.sig";

// What install_offline_jobs puts in place, taken away again.
class InstalledOfflineJobs {
 public:
  InstalledOfflineJobs() { install_offline_jobs(); }
  ~InstalledOfflineJobs() {
    (void)register_job_event_handler(JobEventKind::OfflineStatusLoaded, {});
    (void)register_job_event_handler(JobEventKind::OfflineEnabled, {});
    register_action_work<pending::DeleteOfflinePacks>({});
  }
  InstalledOfflineJobs(const InstalledOfflineJobs&) = delete;
  InstalledOfflineJobs& operator=(const InstalledOfflineJobs&) = delete;
};

Response agreed(std::optional<OfflineSnapshot> status = std::nullopt, std::string message = {}) {
  return Response{response::ControlResult{true, std::move(message), std::move(status), std::nullopt, "", ""}};
}

OfflineSnapshot status_of(OfflineState state, bool enabled) {
  OfflineSnapshot status;
  status.state = state;
  status.enabled = enabled;
  status.visible = true;
  status.langs = {LangStatus{"mn_cyrl", OcrAvailability::installed}, LangStatus{"mvf", OcrAvailability::available}};
  return status;
}

const ev::OfflineStatusLoaded& loaded_of(const JobEvent& event) { return std::get<ev::OfflineStatusLoaded>(event.payload); }

class OfflineActionsTest : public testing::RowActionsTest {
 protected:
  static std::string text(const SettingsWindowState& state, std::string_view key) {
    return localized_text(state_ui_tables(state), key);
  }
  void store_login(std::string_view token = kUserSevenToken) const {
    ASSERT_TRUE(store_account_file(dir_ / "account.bin", AccountRecord{std::string(token), "138****0000", false}));
  }
  // account.bin written again with the same login: only its stamp changes.
  void touch_login() const {
    const std::filesystem::path file = dir_ / "account.bin";
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
  }

  InstalledOfflineJobs installed_;
};

TEST_F(OfflineActionsTest, TheDownloadSendsTheChosenLanguagesInOrderAndWithoutOneNothing) {
  testing::ScriptedJobRoute route(agreed());
  SettingsWindowState state = make_state();
  const std::uint64_t before = state.jobs.offline_request;
  state.toast_text = std::string(testing::kUntouched);
  run_row_action(state, RowAction(RowActionKind::DownloadOfflinePackages));
  EXPECT_EQ(state.toast_text, text(state, "msg.offline.pick_lang"));
  starter_.join_all();
  EXPECT_EQ(starter_.starts(), 0U) << "no job without a language";
  EXPECT_TRUE(route.actions().empty());
  EXPECT_EQ(state.jobs.offline_request, before);

  state.settings.offline_ai_languages = {"mn_cyrl", "mvf"};
  run_row_action(state, RowAction(RowActionKind::DownloadOfflinePackages));
  EXPECT_EQ(state.toast_text, text(state, "msg.task_running"));
  starter_.join_all();
  const std::vector<ControlAction> download = {control_action::OfflineDownload{{"mn_cyrl", "mvf"}}};
  EXPECT_EQ(route.actions(), download);
  std::vector<JobEvent> events = take_job_results();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].message, text(state, "msg.offline.download_started")) << "agreed without a message";
  EXPECT_EQ(loaded_of(events[0]).request, before + 1);
  EXPECT_TRUE(loaded_of(events[0]).final);
}

// Pause, then cancel; the cancel's answer lands first and the pause's is then too old.
TEST_F(OfflineActionsTest, OfTwoResultsArrivingReversedOnlyTheLaterRequestsIsApplied) {
  testing::ScriptedJobRoute route(agreed());
  SettingsWindowState state = make_state();
  state.page_data.offline_status = status_of(OfflineState::downloading, false);
  run_row_action(state, RowAction(RowActionKind::PauseOfflineDownload));
  run_row_action(state, RowAction(RowActionKind::CancelOfflineDownload));
  starter_.join_all();
  std::vector<ControlAction> sent = route.actions();
  std::ranges::sort(sent, {}, [](const ControlAction& a) { return a.index(); });
  EXPECT_EQ(sent, (std::vector<ControlAction>{control_action::OfflinePauseDownload{},
                                              control_action::OfflineCancelDownload{}}));
  std::vector<JobEvent> events = take_job_results();
  ASSERT_EQ(events.size(), 2U);
  std::ranges::sort(events, {}, [](const JobEvent& e) { return loaded_of(e).request; });
  const std::string paused = text(state, "msg.offline.paused");
  const std::string cancelled = text(state, "msg.offline.cancelled");
  ASSERT_EQ(events[0].message, paused);
  ASSERT_EQ(events[1].message, cancelled);

  EXPECT_EQ(apply_job_event(state, events[1]), EventUse::applied);
  EXPECT_EQ(state.toast_text, cancelled);
  EXPECT_EQ(state.page_data.offline_status_error, cancelled) << "no record came: the page shows the message";
  EXPECT_TRUE(state.page_data.offline_status.has_value()) << "and the cached status stays";
  EXPECT_EQ(apply_job_event(state, events[0]), EventUse::dropped);
  EXPECT_EQ(state.toast_text, cancelled);
  EXPECT_EQ(state.page_data.offline_status_error, cancelled);
  EXPECT_EQ(state.jobs.offline_applied_request, loaded_of(events[1]).request);

  // A record replaces the cached one and empties the page's message.
  const std::uint64_t next = ++state.jobs.offline_request;
  JobEvent with_record{"", ev::OfflineStatusLoaded{next, status_of(OfflineState::ready, true), true}};
  EXPECT_EQ(apply_job_event(state, with_record), EventUse::applied);
  EXPECT_TRUE(state.page_data.offline_status_error.empty());
  EXPECT_EQ(state.page_data.offline_status, status_of(OfflineState::ready, true));
}

TEST_F(OfflineActionsTest, TheSwitchTurnedOffShowsOffBeforeTheServiceAnswers) {
  write_settings(R"({"offline_ai_enabled": true})");
  testing::ScriptedJobRoute route(Response{response::ControlResult{false, "refused", std::nullopt, std::nullopt, "", ""}});
  SettingsWindowState state = make_state();
  state.page_data.offline_status = status_of(OfflineState::ready, true);
  state.page_models = {testing::page_of("offline_ai", {testing::row_of_kind("offline_ai_enabled", kinds::Toggle{})})};
  state.current_page = 0;
  relayout(state);
  const std::optional<settings_layout::HitItem> item = find_item(state, settings_layout::HitKind::SwitchHit, "offline_ai_enabled");
  ASSERT_TRUE(item.has_value());
  EXPECT_TRUE(on_setting_changed(state, testing::centre_x(item->rect), testing::centre_y(item->rect)));
  EXPECT_FALSE(state.settings.offline_ai_enabled);
  EXPECT_FALSE(state.page_data.offline_status->enabled) << "shown off at once";
  EXPECT_EQ(window_row_value(state, "offline_ai_enabled"), settings_model::RowValue::toggle(false));
  starter_.join_all();
  EXPECT_EQ(route.actions(), std::vector<ControlAction>{control_action::OfflineSetEnabled{false}});
  std::vector<JobEvent> events = take_job_results();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(apply_job_event(state, events[0]), EventUse::applied);
  EXPECT_EQ(state.toast_text, "refused") << "the refusal is the toast";
}

TEST_F(OfflineActionsTest, TheRefreshLooksNothingUpInOfflineMode) {
  struct Case {
    bool offline_mode;
    std::vector<ControlAction> sent;
    bool refreshing;
  };
  for (const Case& c : {Case{true, {control_action::OfflineStatus{false}}, false},
                        Case{false, {control_action::OfflineStatus{false}, control_action::OfflineStatus{true}}, true}}) {
    SCOPED_TRACE(c.offline_mode);
    testing::ScriptedJobRoute route(agreed(status_of(OfflineState::ready, true)));
    SettingsWindowState state = make_state();
    state.settings.offline_mode = c.offline_mode;
    run_row_action(state, RowAction(RowActionKind::RefreshOfflineStatus));
    EXPECT_EQ(state.jobs.offline_refreshing, c.refreshing);
    starter_.join_all();
    EXPECT_EQ(route.actions(), c.sent);
    (void)take_job_results();
  }
}

// A final result of the marked refresh ends the mark; when account.bin changed meanwhile the
// result itself is dropped all the same.
TEST_F(OfflineActionsTest, OnlyTheMarkedRefreshsFinalResultEndsTheMarkEvenWhenDropped) {
  store_login();
  struct Case {
    const char* name;
    std::uint64_t request;
    bool final;
    enum { same, touched, another } account;
    bool refreshing_after;
    EventUse use;
  };
  const Case cases[] = {
      {"final, the refresh's", 5, true, Case::same, false, EventUse::applied},
      {"not final", 5, false, Case::same, true, EventUse::applied},
      {"another request", 6, true, Case::same, true, EventUse::applied},
      {"final, another login in account.bin", 5, true, Case::another, false, EventUse::dropped},
      // Only the sign-in counts, not the file's time.
      {"final, the same login written again", 5, true, Case::touched, false, EventUse::applied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_login();
    SettingsWindowState state = make_state();
    state.jobs.offline_request = 6;
    state.jobs.offline_refreshing = true;
    state.jobs.offline_refresh_request = 5;
    if (c.account == Case::touched) touch_login();
    if (c.account == Case::another) store_login("another-login-token");
    JobEvent event{"", ev::OfflineStatusLoaded{c.request, status_of(OfflineState::ready, true), c.final}};
    EXPECT_EQ(apply_job_event(state, event), c.use);
    EXPECT_EQ(state.jobs.offline_refreshing, c.refreshing_after);
    EXPECT_EQ(state.page_data.offline_status.has_value(), c.use == EventUse::applied);
  }
}

// Offline recognition switched on for capture request 3 of user 7's login. An answer for another
// login or API base is stale: it only ends the wait of the capture that asked (so nothing is left
// "running" for ever) and keeps its text; any other also drops the old text before it goes on.
TEST_F(OfflineActionsTest, TheCaptureGoesOnOnlyOnThePageForTheSameLoginAndAnOfferedScript) {
  store_login();
  struct Case {
    const char* name;
    std::string_view page;
    std::uint64_t account_id;
    bool same_api;
    Language script;
    OfflineState state;
    bool result_ok;
    EventUse use;
    bool cached;
    bool queued;
  };
  const Case cases[] = {
      {"Cyrillic, installed", "offline_ai", 7, true, Language::MnCyrl, OfflineState::ready, true, EventUse::applied,
       true, true},
      {"traditional, only available", "offline_ai", 7, true, Language::Mvf, OfflineState::ready, true,
       EventUse::applied, true, false},
      {"still downloading: nothing offered", "offline_ai", 7, true, Language::MnCyrl, OfflineState::downloading, true,
       EventUse::applied, true, false},
      {"the page left", "about", 7, true, Language::MnCyrl, OfflineState::ready, true, EventUse::applied, true, false},
      {"another user in account.bin", "offline_ai", 8, true, Language::MnCyrl, OfflineState::ready, true,
       EventUse::dropped, false, false},
      {"another API base", "offline_ai", 7, false, Language::MnCyrl, OfflineState::ready, true, EventUse::dropped,
       false, false},
      {"an error", "offline_ai", 7, true, Language::MnCyrl, OfflineState::ready, false, EventUse::applied, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsWindowState state = make_state();
    state.page_models = {testing::page_of("about", {}), testing::page_of("offline_ai", {})};
    state.current_page = c.page == "about" ? 0 : 1;
    state.jobs.capture_request = 3;
    state.page_data.capture_busy = true;
    state.page_data.capture_result = "the last capture";
    state.toast_text = std::string(testing::kUntouched);
    std::expected<OfflineSnapshot, std::string> result = status_of(c.state, true);
    if (!c.result_ok) result = std::unexpected(std::string("no offline packs"));
    const std::string api = c.same_api ? state.settings.api_base_url : "https://elsewhere.example";
    JobEvent event{"", ev::OfflineEnabled{api, 3, c.account_id, c.script, result}};
    const bool applied = c.use == EventUse::applied;
    EXPECT_EQ(apply_job_event(state, event), c.use);
    EXPECT_EQ(state.page_data.offline_status.has_value(), c.cached);
    EXPECT_EQ(state.toast_text, c.result_ok ? std::string(testing::kUntouched) : "no offline packs");
    ASSERT_EQ(state.pending_actions.size(), c.queued ? 1U : 0U);
    EXPECT_EQ(state.page_data.capture_busy, applied && c.queued);
    EXPECT_EQ(state.page_data.capture_result.has_value(), !applied);
    if (c.queued) {
      const auto& capture = std::get<pending::OfflineCaptureTest>(state.pending_actions[0]);
      EXPECT_EQ(capture.request, 3U);
      EXPECT_EQ(capture.script, c.script);
    }
  }
}

// A stale answer to an older capture leaves the wait of the capture running now.
TEST_F(OfflineActionsTest, AStaleAnswerToAnOlderCaptureLeavesTheNewerOnesWait) {
  store_login();
  SettingsWindowState state = make_state();
  state.page_models = {testing::page_of("offline_ai", {})};
  state.jobs.capture_request = 4;
  state.page_data.capture_busy = true;
  JobEvent event{"", ev::OfflineEnabled{state.settings.api_base_url, 3, 8, Language::MnCyrl,
                                        status_of(OfflineState::ready, true)}};
  EXPECT_EQ(apply_job_event(state, event), EventUse::dropped);
  EXPECT_TRUE(state.page_data.capture_busy);
}

// The page has polled the status a few times before the capture was pressed: the capture's number
// is below the offline requests', and its record is still the newest.
TEST_F(OfflineActionsTest, TheCaptureGoesOnAfterThePageHasPolled) {
  store_login();
  SettingsWindowState state = make_state();
  state.page_models = {testing::page_of("about", {}), testing::page_of("offline_ai", {})};
  state.current_page = 1;
  state.page_data.offline_status = status_of(OfflineState::ready, false);
  state.jobs.offline_request = 4;
  state.jobs.offline_applied_request = 4;
  state.jobs.capture_request = 1;
  state.page_data.capture_busy = true;
  JobEvent event{"", ev::OfflineEnabled{state.settings.api_base_url, 1, 7, Language::MnCyrl, status_of(OfflineState::ready, true)}};
  EXPECT_EQ(apply_job_event(state, event), EventUse::applied);
  EXPECT_TRUE(state.page_data.offline_status->enabled) << "record of the enable reply not applied";
  EXPECT_EQ(state.pending_actions.size(), 1U) << "capture not queued";
  // A poll asked before the switch-on, answered after it, is older.
  EXPECT_FALSE(apply_offline_status(state, 4, true, status_of(OfflineState::ready, false)));
  EXPECT_TRUE(state.page_data.offline_status->enabled);
}

class OfflineDeleteTest : public testing::DataFileWorkTest {
 protected:
  void SetUp() override {
    DataFileWorkTest::SetUp();
    create();
  }
  InstalledOfflineJobs installed_;
  testing::EmptyJobQueue empty_queue_;
  testing::JoiningJobStarter starter_;
};

TEST_F(OfflineDeleteTest, ACancelledConfirmationSendsNothingAndAConfirmedOneTheDeletion) {
  testing::ScriptedJobRoute route(agreed());
  const UiTables en = ui_string_tables(UiLanguage::En);
  (void)set_confirmation_asker([](WindowHandle, const ConfirmationAsk&) { return false; });
  EXPECT_EQ(run(pending::DeleteOfflinePacks{en}), english("msg.done"));
  starter_.join_all();
  EXPECT_TRUE(route.actions().empty());
  EXPECT_EQ(starter_.starts(), 0U);

  (void)set_confirmation_asker([](WindowHandle, const ConfirmationAsk&) { return true; });
  EXPECT_EQ(run(pending::DeleteOfflinePacks{en}), english("msg.task_running"));
  starter_.join_all();
  EXPECT_EQ(route.actions(), std::vector<ControlAction>{control_action::OfflineDeletePackages{}});
  std::vector<JobEvent> events = take_job_results();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].message, english("msg.offline.deleted"));
}

}  // namespace
}  // namespace tavn::settings_window
