// SPDX-License-Identifier: Apache-2.0
// What the shown page starts: timer 2 for the pages that poll, the jobs that load a page's data,
// and the offline status job with its request numbers, over the window-system stand-in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "job_test_support.h"
#include "platform/file_stamp.h"
#include "platform/window_system/window_timers.h"
#include "settings_window_fixture.h"
#include "temp_dir/temp_dir.h"
#include "window/job_starters.h"
#include "window/page_jobs.h"
#include "window/page_navigation.h"
#include "window/poll_timer.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

namespace act = control_action;
namespace ev = settings_control::job_event;
using testing::with_state;

settings_model::PageModel job_pages() {
  settings_model::PageModel pages;
  for (std::string_view id : {"input", "account", "sync", "wordpacks", "translate", "offline_ai", "about"}) {
    pages.push_back(testing::plain_page(id, std::string(id)));
  }
  return pages;
}

void show(SettingsWindowState& s, std::string_view page) {
  s.page_models = job_pages();
  s.current_page = testing::page_position(s.page_models, page);
}

// A record the service is still working on, which each tick asks about again.
OfflineSnapshot busy_record() {
  OfflineSnapshot record;
  record.busy = true;
  return record;
}

const Response kStatusReply{response::ControlResult{true, "", OfflineSnapshot{}, std::nullopt, "", ""}};

class PollTimerTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create();
  }
};

TEST_F(PollTimerTest, TimerTwoRunsWhileATranslationIsAwaitedOrTheOfflinePageIsShown) {
  struct Case {
    const char* name;
    std::string_view page;
    bool translating;
    bool running_before;
    bool running_after;
  };
  const Case cases[] = {
      {"translate page, translating", "translate", true, false, true},
      {"translate page, nothing awaited", "translate", false, true, false},
      {"translate page, nothing awaited, not running", "translate", false, false, false},
      {"offline page", "offline_ai", false, false, true},
      {"offline page, running already", "offline_ai", false, true, true},
      {"another page while translating", "input", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    with_state([&](SettingsWindowState& s) {
      show(s, c.page);
      s.page_data.translating = c.translating;
      s.jobs.poll_timer = c.running_before;
      if (c.running_before) {
        ASSERT_TRUE(set_timer(window_, kStatusPollTimer, kStatusPollInterval));
      } else {
        (void)kill_timer(window_, kStatusPollTimer);
      }
      set_poll_timer(s);
      EXPECT_EQ(s.jobs.poll_timer, c.running_after);
      // Called again it changes nothing.
      set_poll_timer(s);
      EXPECT_EQ(s.jobs.poll_timer, c.running_after);
    });
    EXPECT_EQ(timer_interval(window_, kStatusPollTimer),
              c.running_after ? std::optional<std::uint32_t>(kStatusPollInterval) : std::nullopt);
  }
}

TEST_F(PollTimerTest, EachTickOfTimerTwoAsksForTheStatusWhileThePageWantsIt) {
  testing::EmptyJobQueue queue;
  testing::JoiningJobStarter starter;
  testing::ScriptedJobRoute route(kStatusReply);
  for (std::string_view page : {"offline_ai", "input"}) {
    with_state([page](SettingsWindowState& s) {
      show(s, page);
      s.page_data.offline_status = busy_record();
    });
    (void)send_message(window_, kWmTimer, kStatusPollTimer, 0);
  }
  // Another timer's tick asks nothing.
  with_state([](SettingsWindowState& s) { show(s, "offline_ai"); });
  (void)send_message(window_, kWmTimer, kCountdownTimer, 0);
  starter.join_all();
  EXPECT_EQ(route.actions(), std::vector<ControlAction>{act::OfflineStatus{false}});
  (void)take_job_results();
}

TEST(PollTimerWithoutWindow, DoesNothing) {
  SettingsWindowState state(testing::empty_fonts());
  show(state, "offline_ai");
  set_poll_timer(state);
  EXPECT_FALSE(state.jobs.poll_timer);
}

// The page's jobs on a window state of the test, the slots of the later features noted, the
// offline status job run against a scripted service.
class PageJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PageJobStarters& slots = page_job_starters();
    saved_ = slots;
    slots.profile = [this](SettingsWindowState&) { started_.push_back("profile"); };
    slots.wordpack_list = [this](SettingsWindowState&, bool refresh) {
      started_.push_back(refresh ? "word packs, looked up" : "word packs");
    };
    slots.translate_recents = [this](SettingsWindowState&) { started_.push_back("recents"); };
    slots.sync_overview = [this](SettingsWindowState&) { started_.push_back("sync"); };
    slots.backup_list = [this](SettingsWindowState&) { started_.push_back("backups"); };
  }
  void TearDown() override {
    starter_.join_all();
    page_job_starters() = saved_;
  }

  testing::EmptyJobQueue queue_;
  testing::JoiningJobStarter starter_;
  testing::ScriptedJobRoute route_{kStatusReply};
  SettingsWindowState state_{testing::empty_fonts()};
  std::vector<std::string> started_;

 private:
  PageJobStarters saved_;
};

TEST_F(PageJobsTest, ThePageShownDecidesWhatStarts) {
  struct Case {
    const char* name;
    std::string_view page;
    bool offline_mode = false;
    bool account_unreadable = false;
    std::optional<bool> sync_state;  // none: not loaded
    bool signed_in = false;
    bool backups_kept = false;
    std::vector<std::string> started;
    std::vector<ControlAction> requests;
  };
  const Case cases[] = {
      {"input", "input", false, false, std::nullopt, true, false, {}, {}},
      {"account", "account", false, false, std::nullopt, true, false, {"profile"}, {}},
      {"word packs", "wordpacks", false, false, std::nullopt, false, false, {"word packs, looked up"}, {}},
      {"word packs offline", "wordpacks", true, false, std::nullopt, false, false, {"word packs"}, {}},
      {"translate", "translate", false, false, std::nullopt, false, false, {"recents"}, {act::OfflineStatus{false}}},
      {"offline page", "offline_ai", false, false, std::nullopt, false, false, {},
       {act::OfflineStatus{false}, act::OfflineStatus{true}}},
      {"offline page offline", "offline_ai", true, false, std::nullopt, false, false, {}, {act::OfflineStatus{false}}},
      {"sync, nothing loaded", "sync", false, false, std::nullopt, true, false, {"sync", "backups"}, {}},
      {"sync, signed out", "sync", false, false, std::nullopt, false, false, {"sync"}, {}},
      {"sync loaded, no backups", "sync", false, false, true, true, false, {"backups"}, {}},
      {"sync unavailable, backups kept", "sync", false, false, false, true, true, {}, {}},
      {"sync offline", "sync", true, false, std::nullopt, true, false, {}, {}},
      {"sync, account.bin unreadable", "sync", false, true, std::nullopt, true, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    started_.clear();
    route_.clear();
    show(state_, c.page);
    state_.settings.offline_mode = c.offline_mode;
    state_.page_data.signin_read_failed = c.account_unreadable;
    state_.page_data.sync_devices_available = c.sync_state;
    state_.page_data.account.reset();
    if (c.signed_in) state_.page_data.account = settings_model::AccountSummary{"138****0000", ""};
    state_.page_data.backups.reset();
    if (c.backups_kept) state_.page_data.backups.emplace();
    start_page_jobs(state_);
    starter_.join_all();
    EXPECT_EQ(started_, c.started);
    EXPECT_EQ(route_.actions(), c.requests);
    EXPECT_EQ(current_page_id(state_), c.page);
    (void)take_job_results();
  }
}

TEST_F(PageJobsTest, AStatusJobTakesTheNextRequestNumberAndMarksARefresh) {
  state_.jobs.offline_request = 6;
  start_offline_status_job(state_, false);
  EXPECT_EQ(state_.jobs.offline_request, 7u);
  EXPECT_FALSE(state_.jobs.offline_refreshing);
  start_offline_status_job(state_, true);
  EXPECT_EQ(state_.jobs.offline_request, 8u);
  EXPECT_TRUE(state_.jobs.offline_refreshing);
  EXPECT_EQ(state_.jobs.offline_refresh_request, 8u);
  starter_.join_all();
  std::vector<std::pair<std::uint64_t, bool>> events;  // request, final
  for (const JobEvent& event : take_job_results()) {
    const auto& loaded = std::get<ev::OfflineStatusLoaded>(event.payload);
    events.emplace_back(loaded.request, loaded.final);
  }
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<std::pair<std::uint64_t, bool>>{{7, true}, {8, false}, {8, true}}));
}

TEST_F(PageJobsTest, TheOfflinePollAsksOnlyWhileThePageWantsIt) {
  state_.page_data.offline_status = busy_record();
  show(state_, "input");
  status_poll_step(state_);
  show(state_, "offline_ai");
  status_poll_step(state_);
  starter_.join_all();
  EXPECT_EQ(route_.actions(), std::vector<ControlAction>{act::OfflineStatus{false}});
  EXPECT_EQ(state_.jobs.offline_request, 1u);
}

TEST_F(PageJobsTest, ATickAfterAccountBinChangedReadsItInsteadOfAsking) {
  testdata::TempDir data;
  state_.data_dir = data.path();
  show(state_, "offline_ai");
  state_.account_file_stamp = file_stamp(data.path() / "account.bin");
  testdata::write_file(data.path() / "account.bin", "changed elsewhere");
  state_.page_data.offline_status = busy_record();
  EXPECT_TRUE(status_poll_step(state_));
  EXPECT_EQ(state_.account_file_stamp, file_stamp(data.path() / "account.bin")) << "read again";
  EXPECT_FALSE(state_.page_data.offline_status.has_value()) << "the previous sign-in's record is gone";
  state_.page_data.offline_status = busy_record();
  EXPECT_FALSE(status_poll_step(state_));
  starter_.join_all();
  EXPECT_EQ(route_.actions(), std::vector<ControlAction>{act::OfflineStatus{false}}) << "only the second tick asks";
}

// The service holds the look-up of a refresh: between the two events the job is still running.
TEST(RefreshingStatusJob, PostsTwoEventsAndOnlyTheSecondCountsTheJobOut) {
  testing::EmptyJobQueue queue;
  testing::JoiningJobStarter starter;
  testing::Gate look_up;
  NullLogSink log;
  std::atomic<int> requests{0};
  const settings_link::ControlLink link{
      [&](const std::filesystem::path&, ControlAction action, std::chrono::milliseconds) -> settings_link::ControlOutcome {
        ++requests;
        if (std::get<act::OfflineStatus>(action).refresh) look_up.wait();
        return kStatusReply;
      },
      &log};
  settings_control::replace_job_route(settings_control::ControlRoute{"/nowhere", &link});
  SettingsWindowState state(testing::empty_fonts());
  start_offline_status_job(state, true);
  while (!job_results_waiting()) std::this_thread::yield();
  EXPECT_EQ(running_job_count(), 1);
  std::vector<JobEvent> first = take_job_results();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_FALSE(std::get<ev::OfflineStatusLoaded>(first[0].payload).final);
  look_up.open();
  starter.join_all();
  settings_control::replace_job_route(std::nullopt);
  EXPECT_EQ(running_job_count(), 0);
  std::vector<JobEvent> second = take_job_results();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(std::get<ev::OfflineStatusLoaded>(second[0].payload).final);
  EXPECT_EQ(requests.load(), 2);
}

}  // namespace
}  // namespace tavn::settings_window
