// SPDX-License-Identifier: Apache-2.0
// The real run's page data: the sync page's own jobs against tavn-fake-api fill its devices, the
// account page shows the stored login, the offline page asks the service for its status though no
// client configuration offers it, and an API that never answers is waited for no longer than the
// bound.
#include "render/live_page_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../control/fake_api_fixture.h"
#include "job_test_support.h"
#include "net_records/client_config.h"
#include "settings_file/client_config_offer.h"
#include "temp_dir/temp_dir.h"
#include "window/action_dispatch.h"
#include "window/job_drain.h"
#include "window/job_results.h"
#include "window/page_jobs.h"

namespace tavn::settings_render {
namespace {

using settings_model::DeviceItem;

class LivePageDataTest : public settings_control::testing::FakeApiTest {
 protected:
  void SetUp() override {
    FakeApiTest::SetUp();
    saved_slots_ = settings_window::page_job_starters();
  }
  void TearDown() override {
    // A job still waiting for the silent server ends when the server goes.
    FakeApiTest::TearDown();
    starter_.join_all();
    (void)settings_window::take_job_results();
    // What the run installed goes again, so that no later test finds it.
    (void)settings_window::register_job_event_handler(settings_control::JobEventKind::SyncOverview, {});
    for (const auto kind : {settings_control::JobEventKind::OfflineStatusLoaded,
                            settings_control::JobEventKind::OfflineEnabled,
                            settings_control::JobEventKind::PairingCode, settings_control::JobEventKind::SignInStep,
                            settings_control::JobEventKind::AccountChanged, settings_control::JobEventKind::ProfileLoaded,
                            settings_control::JobEventKind::BackupList, settings_control::JobEventKind::BackupHistory}) {
      (void)settings_window::register_job_event_handler(kind, {});
    }
    settings_window::register_action_work<settings_window::pending::DeleteOfflinePacks>({});
    settings_window::register_action_work<settings_window::pending::RemoveDevice>({});
    settings_window::register_action_work<settings_window::pending::DeleteBackup>({});
    settings_window::register_action_work<settings_window::pending::RestoreBackup>({});
    settings_window::page_job_starters() = saved_slots_;
  }

  RenderContext context_ = make_render_context({.ui_language = static_cast<std::uint8_t>(UiLanguage::En)});
  settings_window::testing::EmptyJobQueue queue_;
  settings_window::testing::JoiningJobStarter starter_;

 private:
  settings_window::PageJobStarters saved_slots_;
};

TEST_F(LivePageDataTest, TheSyncPagesJobsBringItsDevicesAndTheAccountPageTheStoredLogin) {
  api().sign_in("tok", "138****8000");
  api().canned("GET", "/api/v1/sync/health", R"({"devices":true,"lexicon":true})");
  api().canned("GET", "/api/v1/devices",
               R"({"items":[{"device_id":"d1","name":"Study PC","current":true},{"device_id":"d2","revoked":true}]})");
  const settings_model::PageData sync = live_page_data(context_, "sync", api().base_url(), settings_model::PageData{});
  EXPECT_EQ(sync.sync_devices_available, true);
  EXPECT_TRUE(sync.sync_lexicon_available);
  EXPECT_EQ(sync.devices, (std::vector<DeviceItem>{{"d1", "", "Study PC", "", "", true, false}}));
  ASSERT_TRUE(sync.account.has_value());
  // The backup group's list is asked beside the devices; the two jobs run side by side.
  std::vector<std::string> asked = api().request_lines();
  std::ranges::sort(asked);
  EXPECT_EQ(asked, (std::vector<std::string>{"GET /api/v1/backup", "GET /api/v1/devices", "GET /api/v1/sync/health"}));

  const settings_model::PageData account =
      live_page_data(context_, "account", api().base_url(), settings_model::PageData{});
  ASSERT_TRUE(account.account.has_value());
  EXPECT_EQ(account.account->label, "138****8000");
  EXPECT_FALSE(account.signin_expired);
}

// No client-config.json offers the feature: the page is still the one shown while its status has
// not come, so its job asks the service, whose record is then what the page holds.
TEST_F(LivePageDataTest, TheOfflinePageAsksTheServiceForItsStatusThoughNoConfigurationOffersIt) {
  api().sign_in("tok");
  api().write_settings(api().base_url());
  OfflineSnapshot waiting;
  waiting.state = OfflineState::not_downloaded;
  waiting.visible = true;
  waiting.langs = {LangStatus{"mn_cyrl", OcrAvailability::available}};
  settings_window::testing::ScriptedJobRoute route(
      Response{response::ControlResult{true, "", waiting, std::nullopt, "", ""}});
  const SampleStates states = *sample_states(context_);
  const settings_model::PageData offline =
      live_page_data(context_, "offline_ai", api().base_url(), state_for_page(states, "offline_ai"));
  // What the service knows at once, then its look-up; the first record shown to the signed-in
  // user asks the service for its own status once.
  std::vector<ControlAction> offline_requests;
  std::size_t status_requests = 0;
  for (const ControlAction& action : route.actions()) {
    if (std::holds_alternative<control_action::Status>(action)) {
      ++status_requests;
    } else {
      offline_requests.push_back(action);
    }
  }
  EXPECT_EQ(offline_requests,
            (std::vector<ControlAction>{control_action::OfflineStatus{false}, control_action::OfflineStatus{true}}));
  EXPECT_EQ(status_requests, 1u);
  EXPECT_EQ(offline.offline_status, waiting);
  const settings_model::PageModel pages = page_model(context_, offline);
  EXPECT_NE(std::ranges::find(pages, std::string_view("offline_ai"), &settings_model::SettingsPage::id), pages.end());
}

// The account page lists the offline page as the window would: only when the client-config.json
// the service wrote for this API base offers it.
TEST_F(LivePageDataTest, TheAccountPageOffersTheOfflinePageOnlyWhenTheServicesConfigurationDoes) {
  api().write_settings(api().base_url());
  const auto offered = [&] {
    return live_page_data(context_, "account", api().base_url(), settings_model::PageData{}).offline_feature_offered;
  };
  EXPECT_FALSE(offered());
  testdata::write_file(settings_file::client_config_json_path(),
                       cached_config_text(CachedConfig{api().base_url(), ClientConfig{1, 3, OfflineSdkOffer{true, {"windows_x64"}}}}));
  EXPECT_TRUE(offered());
}

TEST_F(LivePageDataTest, AnApiThatNeverAnswersIsWaitedForOnlyUntilTheBound) {
  api().sign_in("tok");
  api().on_request([](const testdata::LoopbackRequest&) { return testdata::LoopbackReply::silent_reply(); });
  const auto started = std::chrono::steady_clock::now();
  const settings_model::PageData sync =
      live_page_data(context_, "sync", api().base_url(), settings_model::PageData{}, std::chrono::milliseconds(300));
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_LT(waited, std::chrono::seconds(5));
  // Drawn as it stands: the sync state not loaded.
  EXPECT_EQ(sync.sync_devices_available, std::nullopt);
  // The sync page's job and the backup list's, both still waiting.
  EXPECT_EQ(settings_window::running_job_count(), 2);
}

}  // namespace
}  // namespace tavn::settings_render
