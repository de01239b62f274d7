// SPDX-License-Identifier: Apache-2.0
// The sync page's jobs seen from the window: what the drain keeps of an overview, the pairing code
// kept only while its sheet is open, the page's slot that starts the overview, and the confirmed
// removal of a device, with the jobs run against tavn-fake-api.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "../control/fake_api_fixture.h"
#include "job_test_support.h"
#include "settings_window_fixture.h"
#include "window/action_dispatch.h"
#include "window/job_drain.h"
#include "window/job_results.h"
#include "window/page_jobs.h"
#include "window/published_window.h"
#include "window/sync_events.h"
#include "window/sync_job_starters.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;
using settings_model::DeviceItem;
using settings_model::SheetKind;

// No window is created for this number here: the removal tests publish it and hand it to the
// dispatcher, and their asker ignores the handle it gets.
constexpr WindowHandle kWindow{77};

class SyncWindowTest : public settings_control::testing::FakeApiTest {
 protected:
  void SetUp() override {
    FakeApiTest::SetUp();
    // Read before install_sync_jobs runs, so that TearDown can put the slot back as it stood
    // before this fixture.
    saved_slot_ = page_job_starters().sync_overview;
    install_sync_jobs();
    // Jobs started from this state take the server's address from its settings, which is how their
    // requests reach the fake API.
    state_.settings.api_base_url = api().base_url();
  }
  void TearDown() override {
    // Joined first: a job still running could otherwise post after the queue is emptied below, or
    // call the fake API while it is being taken down.
    starter_.join_all();
    (void)take_job_results();
    (void)register_job_event_handler(JobEventKind::SyncOverview, {});
    (void)register_job_event_handler(JobEventKind::PairingCode, {});
    register_action_work<pending::RemoveDevice>({});
    page_job_starters().sync_overview = saved_slot_;
    FakeApiTest::TearDown();
  }

  // The events the jobs posted, applied in order as the drain applies them.
  std::vector<EventUse> drain(SettingsWindowState& state) {
    // The results are taken only once all started jobs have ended, so an empty list means that no
    // job posted anything, not that one was late.
    starter_.join_all();
    std::vector<EventUse> uses;
    for (JobEvent& event : take_job_results()) uses.push_back(apply_job_event(state, event));
    return uses;
  }
  void open_sheet(SheetKind kind) {
    OpenSheet sheet;
    sheet.kind = kind;
    state_.active_sheet = std::move(sheet);
  }

  // Declared before the starter, so it is built first and destroyed after it.
  testing::EmptyJobQueue queue_;
  testing::JoiningJobStarter starter_;
  SettingsWindowState state_{testing::empty_fonts()};

 private:
  std::function<void(SettingsWindowState&)> saved_slot_;
};

TEST_F(SyncWindowTest, AnOverviewReplacesTheKeptHealthFlagsAndDevices) {
  // The old values differ from what the event brings (another device, the clipboard flag on
  // instead of off), so a field the drain left alone would show in the checks.
  state_.page_data.devices = {DeviceItem{"old", "", "Old", "", "", false, false}};
  state_.page_data.sync_clipboard_available = true;
  state_.toast_text = "before";
  JobEvent event{"", ev::SyncOverview{{DeviceItem{"a", "windows", "Desk", "", "", true, false}},
                                      true,
                                      SyncHealth{true, false, true, true, true}}};
  EXPECT_EQ(apply_job_event(state_, event), EventUse::applied);
  // A reference into the state, so the checks after the second event read the new values through
  // the same name.
  const settings_model::PageData& data = state_.page_data;
  EXPECT_EQ(data.sync_devices_available, true);
  EXPECT_FALSE(data.sync_clipboard_available);
  EXPECT_TRUE(data.sync_phrases_available);
  EXPECT_TRUE(data.sync_lexicon_available);
  EXPECT_TRUE(state_.sync_ws_available);
  EXPECT_EQ(data.devices, (std::vector<DeviceItem>{{"a", "windows", "Desk", "", "", true, false}}));
  // An empty message leaves the toast; a failure's message shows, and the state goes unavailable.
  EXPECT_EQ(state_.toast_text, "before");
  // A failed overview is still applied: its empty device list and its flags replace those of the
  // first event, so no stale list stays beside the message.
  JobEvent failed{"not found", ev::SyncOverview{}};
  EXPECT_EQ(apply_job_event(state_, failed), EventUse::applied);
  EXPECT_EQ(state_.toast_text, "not found");
  EXPECT_EQ(data.sync_devices_available, false);
  EXPECT_FALSE(data.sync_lexicon_available);
  EXPECT_TRUE(data.devices.empty());
}

TEST_F(SyncWindowTest, ThePairingCodeShowsOnlyInItsOpenSheet) {
  api().sign_in("tok");
  api().canned("GET", "/api/v1/devices/pairing-code", R"({"code":"123456","expires_in":60})");
  // The sheet is open in every case when the job starts; sheet_at_drain is what is open when its
  // result is applied, with nullopt for none. Only that later moment decides between applied and
  // dropped.
  const struct {
    const char* name;
    std::optional<SheetKind> sheet_at_drain;
    EventUse use;
    const char* content;
  } cases[] = {
      {"sheet still open", SheetKind::SyncPairing, EventUse::applied, "Pairing code 123456 (valid for 60 seconds)"},
      {"sheet closed", std::nullopt, EventUse::dropped, ""},
      {"another sheet open", SheetKind::Login, EventUse::dropped, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_sheet(SheetKind::SyncPairing);
    // Old text is put in so that the emptying by start_pairing_code_job can be seen.
    state_.page_data.pairing_code = "the last code";
    start_pairing_code_job(state_);
    // The sheet is emptied at once, before the code comes.
    EXPECT_EQ(state_.page_data.pairing_code, "");
    // The sheet changes between the start of the job and the drain. In the third case the Login
    // sheet stands there when the code 123456 comes, so the event is dropped and the field stays
    // empty.
    state_.active_sheet.reset();
    if (c.sheet_at_drain) open_sheet(*c.sheet_at_drain);
    EXPECT_EQ(drain(state_), std::vector<EventUse>{c.use});
    EXPECT_EQ(state_.page_data.pairing_code, c.content);
  }
}

TEST_F(SyncWindowTest, ADroppedPairingCodeShowsNoMessage) {
  state_.toast_text = "kept";
  // No sheet has been opened in this test, so the event is dropped as a whole, its message along
  // with its code.
  JobEvent event{"a message", ev::PairingCode{"text"}};
  EXPECT_EQ(apply_job_event(state_, event), EventUse::dropped);
  EXPECT_EQ(state_.toast_text, "kept");
}

TEST_F(SyncWindowTest, TheSyncPageStartsTheOverviewWhileItsStateIsNotLoaded) {
  api().sign_in("tok");
  api().canned("GET", "/api/v1/sync/health", R"({"devices":true,"clip":true})");
  api().canned("GET", "/api/v1/devices", R"({"items":[{"device_id":"a","name":"Desk","current":true}]})");
  // The page is found by its id: with "sync" current, start_page_jobs goes to the overview's job.
  state_.page_models = {testing::plain_page("sync", "Sync")};
  state_.current_page = 0;
  start_page_jobs(state_);
  // The job makes two requests, health and devices, but posts one event that carries both answers.
  EXPECT_EQ(drain(state_), std::vector<EventUse>{EventUse::applied});
  EXPECT_EQ(state_.page_data.sync_devices_available, true);
  EXPECT_TRUE(state_.page_data.sync_clipboard_available);
  EXPECT_EQ(state_.page_data.devices, (std::vector<DeviceItem>{{"a", "", "Desk", "", "", true, false}}));
  EXPECT_EQ(api().requests()[0].header("authorization"), "Bearer tok");
  // Loaded, the page starts nothing more.
  start_page_jobs(state_);
  EXPECT_TRUE(drain(state_).empty());
  // Still the two requests of the first start: the second start_page_jobs sent none.
  EXPECT_EQ(api().request_lines().size(), 2U);
}

TEST_F(SyncWindowTest, ARenameSendsTheTypedNameAndBringsTheNewList) {
  api().sign_in("tok");
  api().canned("PATCH", "/api/v1/devices/a", "{}");
  api().canned("GET", "/api/v1/sync/health", R"({"devices":true})");
  // This list is a bare array, while the overview test above answers with an object holding
  // "items"; the job reads both forms.
  api().canned("GET", "/api/v1/devices", R"([{"device_id":"a","name":"Study"}])");
  // The blanks around the name are there to be trimmed: the body checked below holds "Study"
  // alone.
  start_rename_device_job(state_, "a", " Study ");
  EXPECT_EQ(drain(state_), std::vector<EventUse>{EventUse::applied});
  EXPECT_EQ(state_.page_data.devices, (std::vector<DeviceItem>{{"a", "", "Study", "", "", false, false}}));
  // The rename is the first request, ahead of the two that fetch the new list; that order is what
  // lets the list show the new name.
  EXPECT_EQ(api().requests()[0].body, R"({"name":"Study"})");
}

// The dispatcher over an installed state, its question answered by the test.
class RemoveDeviceActionTest : public SyncWindowTest {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    // The dispatcher works on the state in the window's cell, not on the fixture's state_, so
    // these tests install one of their own.
    install_window_state(SettingsWindowState(testing::empty_fonts()));
    publish_settings_window(kWindow);
    // The asker captures this fixture, so TearDown must put the previous one back before the
    // object goes. It records each question's title and answers with whatever answer_ holds at
    // that moment.
    previous_asker_ = set_confirmation_asker([this](WindowHandle, const ConfirmationAsk& ask) {
      asked_.push_back(ask.prompt != nullptr ? ask.prompt->title : std::string());
      return answer_;
    });
  }
  void TearDown() override {
    set_confirmation_asker(previous_asker_);
    clear_published_settings_window();
    // Discarded only if it is still there, so a test may end without an installed state.
    if (window_state_cell().present()) discard_window_state();
    SyncWindowTest::TearDown();
  }
  // The borrow ends when this function returns, before the test lets the dispatcher loose on the
  // same cell. The action brings its own server address, because the installed state's settings
  // are not pointed at the fake API.
  void queue_removal(bool this_computer) {
    StateBorrow state = window_state_cell().borrow("test");
    state->pending_actions.push_back(
        pending::RemoveDevice{api().base_url(), "self", "Desk", ui_string_tables(UiLanguage::En), this_computer});
  }

  bool answer_ = true;
  std::vector<std::string> asked_;
  ConfirmationAsker previous_asker_;
};

TEST_F(RemoveDeviceActionTest, ConfirmedTheJobRevokesTheDeviceAndEndsThisComputersLogin) {
  api().sign_in("tok");
  api().canned("POST", "/api/v1/devices/self/revoke", "{}");
  answer_ = false;
  queue_removal(true);
  run_settings_action(kWindow);
  starter_.join_all();
  EXPECT_TRUE(api().requests().empty()) << "refused, nothing is sent";
  answer_ = true;
  queue_removal(true);
  run_settings_action(kWindow);
  starter_.join_all();
  // Both runs asked, the refused one too: the missing request after the first run comes from the
  // answer, not from a skipped action.
  EXPECT_EQ(asked_.size(), 2U);
  {
    // The job has ended by now, but its result still waits in the queue, so the toast is the one
    // set when the action ran. The block ends the borrow before the results are taken.
    StateBorrow state = window_state_cell().borrow("test");
    EXPECT_EQ(state->toast_text, "Working…") << "until the job's result comes";
  }
  // Taken without being applied, to look at the event itself: removing this computer reports a
  // changed account instead of a new device overview.
  std::vector<JobEvent> events = take_job_results();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].kind(), JobEventKind::AccountChanged);
  EXPECT_EQ(events[0].message, "Device removed");
  EXPECT_EQ(api().request_lines(), std::vector<std::string>{"POST /api/v1/devices/self/revoke"});
  // With this_computer set, the revoke also removes the stored login from the disk.
  EXPECT_FALSE(std::filesystem::exists(api().account_path()));
}

}  // namespace
}  // namespace tavn::settings_window
