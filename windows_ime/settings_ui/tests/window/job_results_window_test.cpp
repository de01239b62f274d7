// SPDX-License-Identifier: Apache-2.0
// The window side of the results that the update flow, the service status request, timer 2 and
// the end of a screen capture bring, over the registered handlers and the window-system stand-in:
// when the window may close itself after an update, when timer 2 runs and what each tick asks the
// service, how the service's own status is taken in, and what WM_APP+43 does.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../../../service/tests/account/account_fixture.h"
#include "account/account_file.h"
#include "job_test_support.h"
#include "link/connect_failure_text.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_timers.h"
#include "settings_window_fixture.h"
#include "model/translate_page.h"
#include "net/update_channel.h"
#include "net/version_check_file.h"
#include "platform/window_system/window_controls.h"
#include "temp_dir/temp_dir.h"
#include "text_field_fixture.h"
#include "window/action_dispatch.h"
#include "window/account_change.h"
#include "window/account_reload.h"
#include "window/close_after_update.h"
#include "window/job_drain.h"
#include "window/job_results.h"
#include "window/offline_status_apply.h"
#include "window/page_data_reload.h"
#include "window/page_navigation.h"
#include "window/poll_timer.h"
#include "window/row_actions.h"
#include "window/service_status_poll.h"
#include "window/text_fields.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

namespace act = control_action;
namespace ev = settings_control::job_event;
using testing::with_state;

// Plain pages carrying just the ids these tests move between, so no real page has to be built.
settings_model::PageModel result_pages() {
  settings_model::PageModel pages;
  for (std::string_view id : {"input", "account", "sync", "translate", "offline_ai", "about"}) {
    pages.push_back(testing::plain_page(id, std::string(id)));
  }
  return pages;
}

// The models are replaced first, as the position is searched for in them. Nothing is laid out, so
// this also works on a state that has no window.
void show(SettingsWindowState& s, std::string_view page) {
  s.page_models = result_pages();
  s.current_page = testing::page_position(s.page_models, page);
}

// Counts only requests for the service's own status. A row action or a tick may ask for the
// offline status too, and those must not be mixed in.
std::size_t status_requests(const std::vector<ControlAction>& actions) {
  std::size_t count = 0;
  for (const ControlAction& action : actions) count += std::holds_alternative<act::Status>(action) ? 1 : 0;
  return count;
}

std::size_t offline_status_requests(const std::vector<ControlAction>& actions) {
  std::size_t count = 0;
  for (const ControlAction& action : actions) count += std::holds_alternative<act::OfflineStatus>(action) ? 1 : 0;
  return count;
}

// A record that lets the service status be asked for; tests turn off visible to get one that does
// not.
OfflineSnapshot visible_record() {
  OfflineSnapshot record;
  record.state = OfflineState::ready;
  record.visible = true;
  record.enabled = true;
  return record;
}

// Records made here differ in their build alone, so comparing whole records tells "old" from
// "new".
ServiceStatus service_record(std::string build) {
  ServiceStatus status;
  status.build = std::move(build);
  status.version_code = 199;
  status.connections = 2;
  return status;
}

// A successful reply whose offline record is all defaults: nothing busy and no download, so
// applying it gives a later tick no reason to ask again.
const Response kOfflineReply{response::ControlResult{true, "", OfflineSnapshot{}, std::nullopt, "", ""}};

TEST(CanCloseAfterUpdate, AnyWorkLeftOnTheAboutPageKeepsTheWindowOpen) {
  testing::EmptyJobQueue queue;
  struct Case {
    const char* name;
    std::function<void(SettingsWindowState&)> change;
    bool closes;
  };
  // Each row starts from an idle about page and changes one thing. An entry for the input field
  // with an empty text still allows the close; it is the content that counts. The queued-result
  // row posts a non-final event without counting a job in, so only the queue can hold the window
  // open there.
  const Case cases[] = {
      {"all idle", [](SettingsWindowState&) {}, true},
      {"an empty typed text is nothing to lose", [](SettingsWindowState& s) { s.text_values["ux.txt.tr_input"] = ""; },
       true},
      {"another page", [](SettingsWindowState& s) { show(s, "input"); }, false},
      {"a sheet", [](SettingsWindowState& s) { s.active_sheet.emplace(); }, false},
      {"a question", [](SettingsWindowState& s) { s.confirm_dialog.emplace(); }, false},
      {"a pending action", [](SettingsWindowState& s) { s.pending_actions.emplace_back(pending::ListMicrophones{}); },
       false},
      {"a document", [](SettingsWindowState& s) { s.open_document.emplace(); }, false},
      {"a source picture",
       [](SettingsWindowState& s) { s.translation_image = std::make_shared<const Pixmap>(*Pixmap::create(2, 2)); },
       false},
      {"typed text", [](SettingsWindowState& s) { s.text_values["ux.txt.tr_input"] = "ᠮᠣᠩᠭᠣᠯ"; }, false},
      {"a translation shown", [](SettingsWindowState& s) { s.page_data.translate_lines = {"line"}; }, false},
      {"a translation running", [](SettingsWindowState& s) { s.page_data.translating = true; }, false},
      {"a capture text", [](SettingsWindowState& s) { s.page_data.capture_result = "text"; }, false},
      {"a capture running", [](SettingsWindowState& s) { s.page_data.capture_busy = true; }, false},
      {"a pairing code", [](SettingsWindowState& s) { s.page_data.pairing_code = "123456"; }, false},
      {"files waiting for a sign-in", [](SettingsWindowState& s) { s.pending_batch_ocr_files = {"/tmp/a.png"}; },
       false},
      {"an action waiting for a sign-in",
       [](SettingsWindowState& s) { s.pending_sign_in_action = PendingAction{pending::ListMicrophones{}}; }, false},
      {"a phrase being edited", [](SettingsWindowState& s) { s.edited_phrase_id = "p1"; }, false},
      {"a job running", [](SettingsWindowState&) { count_job_started(); }, false},
      {"a result queued", [](SettingsWindowState&) { post_job_result(JobEvent{"", ev::Done{}}, false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state for each row, since the changes are not undone one by one.
    SettingsWindowState state(testing::empty_fonts());
    show(state, "about");
    c.change(state);
    EXPECT_EQ(can_close_after_update(state), c.closes);
    // The job and the result of the rows above are counted out and taken again.
    if (running_job_count() > 0) post_job_result(JobEvent{"", ev::Done{}}, true);
    (void)take_job_results();
  }
}

class TimerTwoTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create();
  }
  void TearDown() override {
    // The jobs use route_, which is destroyed before starter_, so they have to end here and not in
    // the starter's own destructor.
    starter_.join_all();
    (void)take_job_results();
    SettingsWindowTest::TearDown();
  }
  // Sent, not posted: the window procedure has handled the tick by the time this returns.
  void tick() { (void)send_message(window_, kWmTimer, kStatusPollTimer, 0); }

  testing::JoiningJobStarter starter_;
  testing::ScriptedJobRoute route_{kOfflineReply};
};

TEST_F(TimerTwoTest, ATickWherePollingIsNoLongerNeededKillsTheTimerAndClearsItsFlag) {
  struct Case {
    const char* name;
    std::string_view page;
    bool translating;
    bool recording;
    bool keeps_running;
  };
  // The page and the work under way decide together. Translating keeps the timer going on the
  // translate page but not on the about page, while the offline page keeps it with nothing
  // running.
  const Case cases[] = {
      {"offline page", "offline_ai", false, false, true},
      {"translate page while translating", "translate", true, false, true},
      {"translate page, nothing running", "translate", false, false, false},
      {"another page while translating", "about", true, false, false},
      // The tick is what stops a recording that reached its length limit.
      {"translate page while recording", "translate", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The timer and its flag are both set by hand, so whatever the row finds afterwards is the
    // tick's doing.
    ASSERT_TRUE(set_timer(window_, kStatusPollTimer, kStatusPollInterval));
    with_state([&](SettingsWindowState& s) {
      show(s, c.page);
      s.page_data.translating = c.translating;
      // Cleared for every row, so a recording from an earlier one cannot keep the timer running.
      s.recording.reset();
      if (c.recording) {
        s.recording = settings_control::RecordingState{"zh", std::make_shared<std::atomic<bool>>(false),
                                                       std::make_shared<settings_control::RecordingBuffer>()};
      }
      s.jobs.poll_timer = true;
      EXPECT_EQ(status_poll_needed(s), c.keeps_running);
    });
    tick();
    // The flag and the real timer are checked separately, as they have to agree: a flag left set
    // without a timer would claim a poll that no longer runs.
    EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.jobs.poll_timer; }), c.keeps_running);
    EXPECT_EQ(timer_interval(window_, kStatusPollTimer).has_value(), c.keeps_running);
    // Killed, the next set_poll_timer makes it again on a page that wants it.
    with_state([](SettingsWindowState& s) {
      s.recording.reset();
      show(s, "offline_ai");
      set_poll_timer(s);
    });
    EXPECT_EQ(timer_interval(window_, kStatusPollTimer), std::optional<std::uint32_t>(kStatusPollInterval));
    starter_.join_all();
    (void)take_job_results();
  }
}

// A tick on a state of the test over a folder of its own, the sign-in as the last load saw it.
class PollStepTest : public ::testing::Test {
 protected:
  // The identities are those of a load that found no account. Without them the first step would
  // take the sign-in as changed and reload the page data instead of asking for the status.
  void SetUp() override {
    state_.data_dir = dir_.path();
    state_.settings_path = dir_.path() / "settings.json";
    state_.account_identity = account_identity_of(state_.settings.api_base_url, std::nullopt);
    state_.sign_in_identity = sign_in_identity_of(state_.settings.api_base_url, std::nullopt);
  }
  // The members below are used by the jobs, so the jobs end before any member is destroyed.
  void TearDown() override { starter_.join_all(); }

  testdata::TempDir dir_;
  testing::EmptyJobQueue queue_;
  testing::JoiningJobStarter starter_;
  testing::ScriptedJobRoute route_{kOfflineReply};
  SettingsWindowState state_{testing::empty_fonts()};
};

TEST_F(PollStepTest, EachTickAsksForTheOfflineStatusOnlyWhileSomethingMovesAndNoneIsAwaited) {
  struct Case {
    const char* name;
    std::string_view page;
    std::optional<OfflineSnapshot> record;
    bool translating;
    bool awaited;
    std::size_t requests;  // over two ticks
  };
  OfflineSnapshot busy;
  busy.busy = true;
  OfflineSnapshot downloading;
  // A download counts as something moving until it is paused. The copy below changes the phase and
  // the paused mark and nothing else.
  downloading.download = DownloadProgress{"downloading", "ocr.tar.gz", 1, 9, 1, 8, false};
  OfflineSnapshot paused = downloading;
  paused.download->phase = "paused";
  paused.download->paused = true;
  // Without a record, a running translation is the reason to ask. With one, the record decides:
  // busy or downloading asks, paused or settled does not. A request already awaited stops both.
  const Case cases[] = {
      {"busy record", "offline_ai", busy, false, false, 1},
      {"busy record, one awaited", "offline_ai", busy, false, true, 0},
      {"a download that runs", "offline_ai", downloading, false, false, 1},
      {"a download that runs, one awaited", "offline_ai", downloading, false, true, 0},
      {"a paused download", "offline_ai", paused, false, false, 0},
      {"a settled record", "offline_ai", OfflineSnapshot{}, false, false, 0},
      {"no record, a translation running", "translate", std::nullopt, true, false, 1},
      {"no record, a translation running, one awaited", "translate", std::nullopt, true, true, 0},
      {"no record, nothing running", "offline_ai", std::nullopt, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    route_.clear();
    show(state_, c.page);
    state_.page_data.offline_status = c.record;
    state_.page_data.translating = c.translating;
    state_.jobs.offline_refreshing = c.awaited;
    // The first step marks its request as awaited and nothing is applied in between, so the second
    // stays silent. A busy record therefore gives 1 request over two ticks, not 2.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(status_poll_step(state_));
    // The requests are sent from the jobs, so the list is complete once they have ended.
    starter_.join_all();
    EXPECT_EQ(offline_status_requests(route_.actions()), c.requests);
    EXPECT_EQ(route_.actions().size(), c.requests) << "nothing else is asked";
    (void)take_job_results();
  }
}

TEST_F(PollStepTest, TheTimersRequestIsAwaitedUntilItsFinalAnswerIsApplied) {
  show(state_, "offline_ai");
  OfflineSnapshot busy;
  busy.busy = true;
  state_.page_data.offline_status = busy;
  (void)status_poll_step(state_);
  starter_.join_all();
  // The job has ended, yet its request still counts as awaited. Only applying the answer clears
  // the mark.
  ASSERT_TRUE(state_.jobs.offline_refreshing);
  std::vector<JobEvent> answers = take_job_results();
  ASSERT_EQ(answers.size(), 1u);
  auto& loaded = std::get<ev::OfflineStatusLoaded>(answers[0].payload);
  // The answer carries the number its request was given, which is how a late one is told from the
  // one awaited.
  EXPECT_EQ(loaded.request, state_.jobs.offline_refresh_request);
  // The scripted reply is a settled record, after which the next step would have nothing to ask
  // for. A busy one is put in its place so that only the awaited mark decides.
  loaded.status = busy;
  EXPECT_TRUE(apply_offline_status(state_, loaded.request, loaded.final, loaded.status));
  EXPECT_FALSE(state_.jobs.offline_refreshing);
  route_.clear();
  (void)status_poll_step(state_);
  starter_.join_all();
  EXPECT_EQ(offline_status_requests(route_.actions()), 1u) << "the next tick asks again";
  (void)take_job_results();
}

// The page stays on offline_ai here whatever the record says, so only the record's own mark decides.
TEST_F(PollStepTest, AServiceStatusRequestWaitsForARecordThePageShows) {
  show(state_, "offline_ai");
  state_.page_data.account = settings_model::AccountSummary{"138****0000", ""};
  // The order matters: a request that starts leaves service_status_running set, and that would
  // block the next one. The record not shown therefore comes first.
  for (const bool visible : {false, true}) {
    SCOPED_TRACE(visible ? "shown" : "not shown");
    route_.clear();
    OfflineSnapshot record = visible_record();
    record.visible = visible;
    state_.page_data.offline_status = record;
    maybe_start_service_status_poll(state_);
    starter_.join_all();
    EXPECT_EQ(status_requests(route_.actions()), visible ? 1u : 0u);
    EXPECT_EQ(state_.jobs.service_status_running, visible);
    (void)take_job_results();
  }
}

// account.bin rewritten by another program while the offline page is shown.
TEST_F(TimerTwoTest, TheNextTickSeesAnotherProgramsSignInChangeAndReloadsThePageData) {
  const std::filesystem::path account = dir_ / "account.bin";
  struct Case {
    const char* name;
    std::optional<AccountRecord> rewritten;  // none: removed
    bool reloads;
  };
  // The third row rewrites the file for the same user with a changed phone label. The file differs
  // but the sign-in does not, so nothing is reloaded.
  const Case cases[] = {
      {"signed out elsewhere", std::nullopt, true},
      {"another sign-in", AccountRecord{testdata::token_for_user(2), "139****1111", false}, true},
      {"the same sign-in stored again", AccountRecord{testdata::token_for_user(1), "138****0000 (new)", false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(store_account_file(account, AccountRecord{testdata::token_for_user(1), "138****0000", false}));
    // The reload takes in the first user's sign-in. The record and the error text are set after
    // it, as marks that a second reload would wipe; the record is a settled one, so it gives the
    // tick nothing to ask for.
    with_state([](SettingsWindowState& s) {
      reload_page_data(s);
      show(s, "offline_ai");
      s.page_data.offline_status = OfflineSnapshot{};
      s.page_data.offline_status_error = "kept for this login";
    });
    // Leaves only what the tick itself asks for in the list.
    route_.clear();
    if (c.rewritten) {
      ASSERT_TRUE(store_account_file(account, *c.rewritten));
    } else {
      std::filesystem::remove(account);
    }
    tick();
    starter_.join_all();
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(s.page_data.offline_status.has_value(), !c.reloads);
      EXPECT_EQ(s.page_data.offline_status_error.empty(), c.reloads);
      const std::string label = s.page_data.account ? s.page_data.account->label : "";
      // Without a reload the old label stays, even though the file now holds "138****0000 (new)".
      // After one, the label comes from the new file, or is empty when the file is gone.
      EXPECT_EQ(label, !c.reloads ? "138****0000" : c.rewritten ? c.rewritten->phone_masked : "");
      // The stamp moves on in every row, including the one that reloads nothing.
      EXPECT_EQ(s.account_file_stamp, file_stamp(account)) << "the file is taken as seen";
    });
    EXPECT_TRUE(route_.actions().empty()) << "nothing asked on a tick that read account.bin";
    (void)take_job_results();
  }
}

// What counts as another sign-in: the user and whether a token is there, or the API base while
// no account can be read; the token's own text and expiry do not.
TEST_F(TimerTwoTest, AccountChangedCheckComparesTheSignedInUserNotItsToken) {
  const std::filesystem::path account = dir_ / "account.bin";
  const AccountRecord user_seven{testdata::token_for_user(7, ",\"exp\":4102444800"), "138****0000", false};
  // Makes a change function for a row. Path and record are captured by value because it runs
  // later, inside the loop. The ASSERT in it ends just that function, not the test.
  const auto store = [account](AccountRecord record) {
    return [account, record](SettingsWindowState&) { ASSERT_TRUE(store_account_file(account, record)); };
  };
  const auto remove = [account](SettingsWindowState&) { std::filesystem::remove(account); };
  // Changes the base in the window's state alone; account.bin is not touched.
  const auto other_base = [](SettingsWindowState& s) { s.settings.api_base_url = "https://api.other.example"; };
  struct Case {
    const char* name;
    bool signed_in_first;
    std::function<void(SettingsWindowState&)> change;
    bool changed;
  };
  // The token-taken-away row keeps the token's text and sets the record's last field to true, so
  // that mark alone makes it another sign-in. With an account that reads, a new API base changes
  // nothing; without one, the base is all there is to compare.
  const Case cases[] = {
      {"nothing", true, [](SettingsWindowState&) {}, false},
      {"the same user with a refreshed token", true,
       store(AccountRecord{testdata::token_for_user(7, ",\"exp\":4102444900"), "138****0000", false}), false},
      {"the same user whose token has expired", true,
       store(AccountRecord{testdata::token_for_user(7, ",\"exp\":1000"), "138****0000", false}), false},
      {"another user", true, store(AccountRecord{testdata::token_for_user(8), "139****1111", false}), true},
      {"the token taken away", true, store(AccountRecord{user_seven.access_token, "138****0000", true}), true},
      {"the file removed", true, remove, true},
      {"a file that no longer reads", true,
       [account](SettingsWindowState&) { testdata::write_file(account, "v1\nplain\n138\nfalse"); }, true},
      {"the API base changed while signed in", true, other_base, false},
      {"the API base changed with no file", false, other_base, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file of the row before would otherwise sign in a row that has to start without one.
    std::filesystem::remove(account);
    if (c.signed_in_first) ASSERT_TRUE(store_account_file(account, user_seven));
    with_state([&](SettingsWindowState& s) {
      s.settings.api_base_url = "https://api.example.org";
      // Remembers the sign-in and the API base as they are before the change; the check compares
      // against these.
      reload_page_data(s);
      c.change(s);
      EXPECT_EQ(account_changed_check(s), c.changed);
      // The reload a change ran remembered the sign-in in the form the check compares.
      EXPECT_FALSE(account_changed_check(s)) << "a second look sees no change";
    });
  }
}

// An answer to timer 2's request that comes after another sign-in is dropped, and the request has
// still ended: otherwise no later tick would ask again. An expired token marked signed out is such
// a change that the reload's own reset of the offline data does not see.
TEST_F(TimerTwoTest, ADroppedAnswerStillEndsTheAwaitedRequest) {
  const std::filesystem::path account = dir_ / "account.bin";
  const std::string expired = testdata::token_for_user(7, ",\"exp\":1000");
  ASSERT_TRUE(store_account_file(account, AccountRecord{expired, "138****0000", false}));
  // Stands for a request timer 2 has sent. It takes the newest offline_request number, so its age
  // cannot be the reason the answer is refused below.
  const std::uint64_t request = with_state([](SettingsWindowState& s) {
    reload_page_data(s);
    show(s, "offline_ai");
    s.jobs.offline_refreshing = true;
    s.jobs.offline_refresh_request = ++s.jobs.offline_request;
    return s.jobs.offline_refresh_request;
  });
  // The same token and phone, now marked signed out. This is written after the reload, so the
  // window still remembers the earlier sign-in.
  ASSERT_TRUE(store_account_file(account, AccountRecord{expired, "138****0000", true}));
  with_state([&](SettingsWindowState& s) {
    // The answer's number fits and it is final, but the sign-in has changed, so the record is
    // refused while the awaited mark is cleared all the same.
    EXPECT_FALSE(apply_offline_status(s, request, true, OfflineSnapshot{}));
    EXPECT_FALSE(s.page_data.offline_status.has_value()) << "the answer is not taken in";
    EXPECT_FALSE(s.jobs.offline_refreshing);
  });
}

class ServiceStatusTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    // Registering nullptr is a way to get hold of the present handler, which TearDown puts back.
    // The poll's own handler is installed after that and before the window exists.
    saved_ = register_job_event_handler(JobEventKind::ServiceStatusPolled, nullptr);
    install_service_status_poll();
    create();
  }
  void TearDown() override {
    starter_.join_all();
    (void)take_job_results();
    (void)register_job_event_handler(JobEventKind::ServiceStatusPolled, saved_);
    SettingsWindowTest::TearDown();
  }
  // Joining first puts the answers in the queue, so that one tick applies them all.
  void drain() {
    starter_.join_all();
    (void)on_settings_tick(window_);
  }

  testing::JoiningJobStarter starter_;
  // The build "1.1.99" occurs in no record a test sets by hand, so finding it shows that the
  // answer came through the route.
  testing::ScriptedJobRoute route_{Response{response::ControlAck{true, "", service_record("1.1.99"), std::nullopt}}};

 private:
  // May be null if no handler was registered before; it is put back as it was.
  JobEventHandler saved_;
};

TEST_F(ServiceStatusTest, OnlyTheAnswerToTheRunningRequestIsTakenIn) {
  struct Case {
    const char* name;
    std::uint64_t request;
    bool running;
    bool account_changed;
    std::optional<ServiceStatus> status;
    bool applied;
  };
  // The window waits for request 5. Number 4 is too old, and 5 itself is refused when no request
  // is marked as running or when the sign-in has changed since.
  const Case cases[] = {
      {"a record", 5, true, false, service_record("new"), true},
      {"no record", 5, true, false, std::nullopt, true},
      {"an older request", 4, true, false, service_record("new"), false},
      {"no request running", 5, false, false, service_record("new"), false},
      {"the sign-in changed", 5, true, true, service_record("new"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    // An account left by the sign-in row would give the next reload another starting point.
    std::filesystem::remove(dir_ / "account.bin", ignored);
    with_state([&](SettingsWindowState& s) {
      // The reload comes first because it lets a running request go; the numbers and the old texts
      // set after it would not survive it.
      reload_page_data(s);
      show(s, "account");
      s.jobs.service_status_request = 5;
      s.jobs.service_status_running = c.running;
      s.page_data.service_status = service_record("old");
      s.page_data.service_status_error = "old error";
      s.toast_text = "before";
    });
    // Written after the reload saw no account, so taking the answer finds a changed sign-in.
    if (c.account_changed) ASSERT_TRUE(store_account_file(dir_ / "account.bin", AccountRecord{"t", "1", false}));
    count_job_started();
    // The text travels as the event's message and is empty when there is a record. An applied
    // record therefore leaves the toast at "before".
    post_job_result(JobEvent{c.status ? "" : "服务未运行", ev::ServiceStatusPolled{c.request, c.status}}, true);
    drain();
    with_state([&](SettingsWindowState& s) {
      const settings_model::PageData& data = s.page_data;
      if (!c.applied) {
        EXPECT_EQ(s.toast_text, "before") << "a stale answer shows nothing";
        EXPECT_EQ(data.service_status, service_record("old"));
        EXPECT_EQ(data.service_status_error, "old error");
        // The changed sign-in reloaded the page data, which lets a new request go.
        if (c.account_changed) EXPECT_FALSE(s.jobs.service_status_running);
      } else if (c.status) {
        EXPECT_EQ(data.service_status, c.status);
        EXPECT_EQ(data.service_status_error, "");
        EXPECT_EQ(s.toast_text, "before");
      } else {
        EXPECT_FALSE(data.service_status.has_value());
        EXPECT_EQ(data.service_status_error, "服务未运行");
        EXPECT_EQ(s.toast_text, "服务未运行");
      }
      // Taking the answer in does not release the mark. It stays set so that later records of the
      // same load ask nothing more.
      if (c.applied) EXPECT_TRUE(s.jobs.service_status_running) << "one request per page-data load";
    });
  }
}

TEST_F(ServiceStatusTest, AnAppliedOfflineRecordAsksOnceForTheServiceStatusWhenThePageCanUseIt) {
  struct Case {
    const char* name;
    std::function<void(SettingsWindowState&, OfflineSnapshot&)> change;
    std::size_t requests;
  };
  // The first row has everything a request needs; each of the others takes one thing away, and
  // that alone must stop it.
  const Case cases[] = {
      {"all there", [](SettingsWindowState&, OfflineSnapshot&) {}, 1},
      {"another page", [](SettingsWindowState& s, OfflineSnapshot&) { show(s, "about"); }, 0},
      {"signed out", [](SettingsWindowState& s, OfflineSnapshot&) { s.page_data.account.reset(); }, 0},
      {"sign-in expired", [](SettingsWindowState& s, OfflineSnapshot&) { s.page_data.signin_expired = true; }, 0},
      {"offline mode", [](SettingsWindowState& s, OfflineSnapshot&) { s.settings.offline_mode = true; }, 0},
      {"a record not shown", [](SettingsWindowState&, OfflineSnapshot& r) { r.visible = false; }, 0},
      {"a request running", [](SettingsWindowState& s, OfflineSnapshot&) { s.jobs.service_status_running = true; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    route_.clear();
    OfflineSnapshot record = visible_record();
    const std::uint64_t before = with_state([&](SettingsWindowState& s) {
      reload_page_data(s);
      show(s, "offline_ai");
      s.page_data.account = settings_model::AccountSummary{"138****0000", ""};
      s.page_data.service_status_error = "old error";
      // Applied last, so that the row's change is not overwritten by the set-up above it.
      c.change(s, record);
      return s.jobs.service_status_request;
    });
    // The settings as saved say offline mode is off; the row that turns it on saves it.
    write_settings(with_state([](SettingsWindowState& s) { return s.settings.offline_mode; })
                       ? R"({"offline_mode": true})"
                       : "{}");
    with_state([&](SettingsWindowState& s) {
      const std::uint64_t request = ++s.jobs.offline_request;
      EXPECT_TRUE(apply_offline_status(s, request, true, record));
      // Numbers are handed out only when a request starts, so the counter rises by 1 in the first
      // row and stays put in the rest.
      EXPECT_EQ(s.jobs.service_status_request, before + c.requests);
      if (c.requests == 1) {
        EXPECT_TRUE(s.jobs.service_status_running);
        EXPECT_EQ(s.page_data.service_status_error, "") << "cleared for the new request";
      }
      // A second record of the same load asks nothing more.
      EXPECT_TRUE(apply_offline_status(s, ++s.jobs.offline_request, true, record));
    });
    // Outside with_state, since the tick works on the window's state itself.
    drain();
    // Counted after the second record was applied too, so 1 also proves that it asked nothing.
    EXPECT_EQ(status_requests(route_.actions()), c.requests);
    if (c.requests == 1) {
      EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.page_data.service_status; }),
                std::optional<ServiceStatus>(service_record("1.1.99")))
          << "the service's answer is taken in";
    }
  }
}

// One service status request per page-data load or row action: either lets the next usable
// record ask again, and the answer to the request before it is then stale.
TEST_F(ServiceStatusTest, AReloadOrARowActionLetsTheNextRecordAskAgain) {
  struct Case {
    const char* name;
    std::function<void(SettingsWindowState&)> clear;
  };
  const Case cases[] = {
      {"the page data reloaded", [](SettingsWindowState& s) { reload_page_data(s); }},
      {"a row action",
       [](SettingsWindowState& s) {
         run_row_action(s, settings_model::RowAction(settings_model::RowActionKind::RefreshOfflineStatus));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    route_.clear();
    // The first record starts a request, then the row's step lets it go. The number of that first
    // request is kept to show below that a new one was given out.
    const std::uint64_t first = with_state([&](SettingsWindowState& s) {
      reload_page_data(s);
      show(s, "offline_ai");
      s.page_data.account = settings_model::AccountSummary{"138****0000", ""};
      EXPECT_TRUE(apply_offline_status(s, ++s.jobs.offline_request, true, visible_record()));
      EXPECT_TRUE(s.jobs.service_status_running);
      c.clear(s);
      EXPECT_FALSE(s.jobs.service_status_running);
      return s.jobs.service_status_request;
    });
    // The first answer is taken from the queue and thrown away, so the second drain can only bring
    // the new one.
    starter_.join_all();
    (void)take_job_results();
    with_state([&](SettingsWindowState& s) {
      // Page and account are set again because the step may have replaced them: a reload reads the
      // account from account.bin, and this test stores none there.
      show(s, "offline_ai");
      s.page_data.account = settings_model::AccountSummary{"138****0000", ""};
      EXPECT_TRUE(apply_offline_status(s, ++s.jobs.offline_request, true, visible_record()));
      EXPECT_EQ(s.jobs.service_status_request, first + 1) << "asked again";
      EXPECT_TRUE(s.jobs.service_status_running);
    });
    drain();
    // Both requests of the row, the first and the repeated one. The offline status a row action
    // asks for is of another kind and is not counted.
    EXPECT_EQ(status_requests(route_.actions()), 2U);
  }
}

TEST_F(ServiceStatusTest, ARowActionOnAnotherPageKeepsTheAnswerOnItsWayWanted) {
  with_state([&](SettingsWindowState& s) {
    reload_page_data(s);
    show(s, "offline_ai");
    s.page_data.account = settings_model::AccountSummary{"138****0000", ""};
    EXPECT_TRUE(apply_offline_status(s, ++s.jobs.offline_request, true, visible_record()));
    // Away from the offline page no later record would ask again, so releasing the request here
    // would lose the answer already on its way.
    show(s, "about");
    run_row_action(s, settings_model::RowAction(settings_model::RowActionKind::RefreshOfflineStatus));
    EXPECT_TRUE(s.jobs.service_status_running);
  });
  starter_.join_all();
}

TEST_F(ServiceStatusTest, WithoutARecordThePageShowsWhyThereIsNone) {
  struct Case {
    const char* name;
    std::function<void(testing::ScriptedJobRoute&)> answer;
    std::string shown;
  };
  // Two rows fail in the link, one is a refusal in the service's own words, and the last two are
  // replies without a usable record. Those two show the same bad-reply text, whether the
  // acknowledgement lacks the status or the reply is of another type.
  const Case cases[] = {
      {"the service cannot be reached",
       [](testing::ScriptedJobRoute& r) {
         r.fail_with({settings_link::ControlFailureKind::failed, settings_link::control_message("msg.ctl.service_down")});
       },
       settings_link::control_message("msg.ctl.service_down")},
      {"no answer in time",
       [](testing::ScriptedJobRoute& r) {
         r.fail_with({settings_link::ControlFailureKind::timed_out, settings_link::control_message("msg.ctl.timeout")});
       },
       settings_link::control_message("msg.ctl.timeout")},
      {"the service refuses",
       [](testing::ScriptedJobRoute& r) {
         r.answer_with(Response{response::ControlAck{false, "服务正在重启", std::nullopt, std::nullopt}});
       },
       "服务正在重启"},
      {"an acknowledgement without the record",
       [](testing::ScriptedJobRoute& r) {
         r.answer_with(Response{response::ControlAck{true, "", std::nullopt, std::nullopt}});
       },
       settings_link::control_message("msg.ctl.bad_reply")},
      {"an answer of another kind",
       [](testing::ScriptedJobRoute& r) { r.answer_with(Response{response::ControlResult{}}); },
       settings_link::control_message("msg.ctl.bad_reply")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.answer(route_);
    // The number 8 is set by hand to match the one passed to start_service_status_poll below. With
    // any other the answer would be dropped as stale.
    with_state([](SettingsWindowState& s) {
      s.jobs.service_status_request = 8;
      s.jobs.service_status_running = true;
      s.page_data.service_status = service_record("old");
    });
    start_service_status_poll(8);
    drain();
    with_state([&](SettingsWindowState& s) {
      // The old record goes as well; keeping it beside the error would show a status the service
      // did not confirm.
      EXPECT_FALSE(s.page_data.service_status.has_value());
      EXPECT_EQ(s.page_data.service_status_error, c.shown);
      EXPECT_EQ(s.toast_text, c.shown);
    });
    EXPECT_EQ(running_job_count(), 0);
  }
}

// WM_APP+7 as the window procedure takes it: the drain, the actions its results queued, and only
// then the text fields, the focus and the frame.
class JobResultsMessageTest : public testing::TextFieldWindowTest {
 protected:
  void SetUp() override {
    TextFieldWindowTest::SetUp();
    // The first refresh builds the models, in which the translate page can then be found. The
    // second builds the page data again for that page.
    with_state([](SettingsWindowState& s) {
      refresh_page(s);
      s.current_page = testing::page_position(s.page_models, "translate");
      refresh_page(s);
    });
    create_text_fields(window_);
    // The tests below start from a field that exists, so a missing one ends the test here.
    ASSERT_TRUE(field_of(settings_model::kTranslateInputId).has_value());
  }
  void TearDown() override {
    // Replaces the work a test registered with an empty one, so that it does not reach the next
    // test.
    register_action_work<pending::OpenDataFolder>({});
    TextFieldWindowTest::TearDown();
  }
  void deliver_a_result() {
    // Not final, so no job has to be counted in. The message after it is sent, which means the
    // whole handling has finished when this returns.
    post_job_result(JobEvent{"", ev::Done{}}, false);
    (void)send_message(window_, kJobResultsMessage, 0, 0);
  }
};

TEST_F(JobResultsMessageTest, TheFieldsAreMadeAfterTheActionsTheResultsQueuedAndShowTheirTexts) {
  // An action that puts a new text into the translation input, as a recognised picture does.
  register_action_work<pending::OpenDataFolder>([](const PendingAction&, const ActionStep&) {
    // The text is changed first and the field retired after it, so the field made next has the new
    // text to show.
    with_state([](SettingsWindowState& s) {
      s.text_values[std::string(settings_model::kTranslateInputId)] = "ᠰᠠᠢᠨ";
      retire_text_fields(s);
    });
    // No toast: the action is there just for its effect on the fields.
    return std::optional<ToastResult>();
  });
  // Queued before the result arrives; the same message drains the result, runs this action and
  // then makes the fields.
  with_state([](SettingsWindowState& s) { s.pending_actions.emplace_back(pending::OpenDataFolder{}); });
  deliver_a_result();
  // Looked up again, because the handle from before belongs to the retired field.
  const std::optional<WindowHandle> input = field_of(settings_model::kTranslateInputId);
  ASSERT_TRUE(input.has_value()) << "made again after the action retired it";
  EXPECT_EQ(edit_text(*input), u"ᠰᠠᠢᠨ");
}

TEST_F(JobResultsMessageTest, TheWindowTakesTheFocusOnlyWhenItIsActiveAndNothingHasIt) {
  const WindowHandle input = field(settings_model::kTranslateInputId);
  struct Case {
    const char* name;
    bool active;
    std::optional<WindowHandle> focused_before;
    std::optional<WindowHandle> focused_after;
  };
  // A focused field keeps the focus, so typing is not interrupted by a result. An inactive window
  // does not take it at all.
  const Case cases[] = {
      {"active with no focus", true, std::nullopt, window_},
      {"active with a field focused", true, input, input},
      {"not active", false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)set_active_window(c.active ? window_ : WindowHandle{});
    (void)set_focus(c.focused_before.value_or(WindowHandle{}));
    // Confirms the starting point; without it, a failed set-up could pass for the right outcome.
    ASSERT_EQ(get_focus(), c.focused_before);
    deliver_a_result();
    EXPECT_EQ(get_focus(), c.focused_after);
  }
}

class CaptureEndTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create();
  }
};

TEST_F(CaptureEndTest, TheEndOfTheCurrentCaptureDropsItsOldTextAndBringsTheWindowBack) {
  struct Case {
    const char* name;
    std::uint64_t capture;
    std::intptr_t captured;
    bool dropped;
  };
  // The waited-for capture is 3. The old text goes only when that number matches and a picture was
  // taken (1): number 2 is too old, and a 0 means there is no new picture to replace the text.
  const Case cases[] = {
      {"the current capture took a picture", 3, 1, true},
      {"an older capture", 2, 1, false},
      {"no picture taken", 3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    with_state([](SettingsWindowState& s) {
      s.jobs.screenshot_request = 3;
      s.page_data.capture_result = "ᠪᠢᠴᠢᠭ";
    });
    (void)show_window(window_, kSwHide);
    // The window has to be hidden to begin with, or finding it visible below would prove nothing.
    ASSERT_FALSE(is_window_visible(window_));
    (void)send_message(window_, kCaptureEndedMessage, c.capture, c.captured);
    EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.page_data.capture_result.has_value(); }), !c.dropped);
    // Holds for every row: even a capture that is stale or took no picture must not leave the
    // window hidden.
    EXPECT_TRUE(is_window_visible(window_));
    EXPECT_EQ(get_foreground_window(), std::optional<WindowHandle>(window_));
  }
}

class UpdateResultTest : public CaptureEndTest {};

TEST_F(UpdateResultTest, AFinishedUpdateCheckFreesTheUpdateControlsAndShowsItsText) {
  // A check under way with an offer already shown, so the test can see that the first ends while
  // the second stays.
  with_state([](SettingsWindowState& s) {
    s.page_data.update_busy = true;
    s.page_data.update_available = settings_model::UpdateOffer{"1.2.0"};
  });
  count_job_started();
  post_job_result(JobEvent{"已是最新版本", ev::UpdateChecked{}}, true);
  (void)on_settings_tick(window_);
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.page_data.update_busy);
    EXPECT_TRUE(s.page_data.update_available.has_value()) << "the offer stays until the cache says otherwise";
    EXPECT_EQ(s.toast_text, "已是最新版本");
  });
}

// A finished check rewrote version-check.json: what it offers is offered at once, but a check made
// against another API base than the window's changes nothing.
TEST_F(UpdateResultTest, AFinishedCheckOffersWhatTheCacheNowHoldsForTheWindowsApiBase) {
  // The cache entry is tied to a channel. On a machine that has none there is nothing to write, so
  // the test is skipped.
  const auto channel = update_channel_key(native_machine());
  if (!channel) GTEST_SKIP() << "no update channel for this machine";
  // The file is written for the window's own API base each time. What varies is the base named in
  // the event, so a file that fits can still come with a check made elsewhere.
  const auto write_cache = [&](const SettingsWindowState& s, std::uint32_t code) {
    ReleaseInfo release;
    release.version_code = code;
    release.version_name = code == 10200 ? "1.2.0" : "1.1.99";
    release.download_url = "https://dl.tavntype.invalid/TavnType.msi";
    // Just a text of the length of a SHA-256 in hex; nothing is downloaded here.
    release.sha256 = std::string(64, 'a');
    const UpdateCheck check{s.settings.api_base_url, std::string(*channel), 1'798'675'200, release};
    testdata::write_file(s.data_dir / kVersionCheckFileName, version_check_json(check));
  };
  // The rows build on each other. The first sets the offer, the second must leave it although the
  // file already holds the lower version, and the third, with that same file and the right base,
  // removes it.
  const struct {
    const char* name;
    std::uint32_t cached;
    bool same_api;
    std::optional<std::string> offered;
  } cases[] = {
      {"1.2.0 for the window's API base", 10200, true, "1.2.0"},
      {"then a check elsewhere finds this build", 10199, false, "1.2.0"},
      {"this build for the window's API base", 10199, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string api = with_state([&](SettingsWindowState& s) {
      // Written before the event is posted, as the file is read when the result is applied.
      write_cache(s, c.cached);
      return c.same_api ? s.settings.api_base_url : std::string("https://elsewhere.invalid");
    });
    count_job_started();
    post_job_result(JobEvent{"", ev::UpdateChecked{api}}, true);
    (void)on_settings_tick(window_);
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(s.page_data.update_available ? std::optional(s.page_data.update_available->version_name) : std::nullopt,
                c.offered);
      // The release to install and the offer on the page come and go together.
      EXPECT_EQ(s.available_release.has_value(), c.offered.has_value());
    });
  }
}

// The window's state is gone (the window closing): what was queued for it is taken and released
// unread, and nothing waits for a later drain.
TEST_F(UpdateResultTest, ResultsForAWindowWithoutItsStateAreReleasedUnapplied) {
  int applied = 0;
  // The handler counts into a local variable by reference, so the one before it is put back ahead
  // of the checks, while that variable still exists.
  const JobEventHandler previous =
      register_job_event_handler(JobEventKind::Done, [&applied](SettingsWindowState&, JobEvent&) {
        ++applied;
        return EventUse::applied;
      });
  // The window itself stays, so messages still reach it but there is no state to apply them to.
  discard_window_state();
  for (const char* message : {"one", "two"}) {
    count_job_started();
    post_job_result(JobEvent{message, ev::Done{}}, true);
  }
  EXPECT_FALSE(on_settings_tick(window_));
  (void)register_job_event_handler(JobEventKind::Done, previous);
  EXPECT_EQ(applied, 0);
  EXPECT_FALSE(job_results_waiting()) << "released, not kept for a state that will not come";
  // A job is counted out when its final event is posted, not when that event is applied, so
  // dropping the results leaves no job counted.
  EXPECT_EQ(running_job_count(), 0);
  EXPECT_TRUE(is_window(window_)) << "no close without a state to ask";
}

}  // namespace
}  // namespace tavn::settings_window
