// SPDX-License-Identifier: Apache-2.0
// The cloud backups in the settings window: the drain keeping the list and showing a history only
// in its own open sheet, the sync page's list job, and the dispatcher's confirmed deletion and
// restore starting their jobs, against the fake web API and a scripted service.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../control/fake_api_server.h"
#include "job_test_support.h"
#include "model/filled_text.h"
#include "model/sheet_kind.h"
#include "settings_window_fixture.h"
#include "sheet_test_support.h"
#include "window/action_dispatch.h"
#include "window/backup_setup.h"
#include "window/job_drain.h"
#include "window/page_jobs.h"
#include "window/page_navigation.h"
#include "window/published_window.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;
using settings_model::BackupItem;
using testing::with_state;

// One backup as the web API sends it. kListed is the same entry once parsed, where the two fields
// the JSON lacks come out as empty strings, so the two constants have to change together.
constexpr std::string_view kList =
    R"({"items":[{"lang":"mvf","createdAt":"2026-12-27T20:00:00.512+08:00","sizeBytes":2621440}]})";
const std::vector<BackupItem> kListed = {{"mvf", "2026-12-27T20:00:00.512+08:00", 2621440, "", ""}};

// What install_backup_jobs puts in place, taken away again: none of it is there before.
class InstalledBackupJobs {
 public:
  // The registrations are made through free functions and would outlast the test. The destructor
  // overwrites each with an empty value, so a later test in the same process does not reach these
  // jobs.
  InstalledBackupJobs() { install_backup_jobs(); }
  ~InstalledBackupJobs() {
    (void)register_job_event_handler(JobEventKind::BackupList, {});
    (void)register_job_event_handler(JobEventKind::BackupHistory, {});
    page_job_starters().backup_list = {};
    register_action_work<pending::DeleteBackup>({});
    register_action_work<pending::RestoreBackup>({});
  }
  // A copy's destructor would take the registrations away while the first object still relies on
  // them.
  InstalledBackupJobs(const InstalledBackupJobs&) = delete;
  InstalledBackupJobs& operator=(const InstalledBackupJobs&) = delete;
};

// The labels of the page on show, in row order. An open sheet is seen through this as well, since
// the history test looks for its rows here.
std::vector<std::string> row_labels(const SettingsWindowState& s) {
  std::vector<std::string> labels;
  for (const settings_model::PageRow& row : s.page_models.at(s.current_page).rows) labels.push_back(row.label);
  return labels;
}

// Runs against a created window: events are posted by hand or by a real page job, and the window's
// own message handling drains them into the state. The tests then read the state back through
// with_state.
class BackupDrainTest : public testing::SettingsWindowTest {
 protected:
  // The base goes first, because the fake server is built on its directory and with_state needs
  // the created window. English is fixed since the expected texts are English, the account summary
  // stands for a signed-in user, and the toast "before" is a marker that shows whether an event
  // wrote a message.
  void SetUp() override {
    SettingsWindowTest::SetUp();
    api_.emplace(dir_);
    create();
    with_state([](SettingsWindowState& s) {
      s.settings.ui_language = UiLanguage::En;
      s.page_data.account = settings_model::AccountSummary{"138****8000", ""};
      s.toast_text = "before";
      refresh_page(s);
    });
  }
  // Jobs are joined before anything else goes: one still running could call the fake server or
  // post another result. What they posted is then taken out, so that nothing queued reaches the
  // next test.
  void TearDown() override {
    starter_.join_all();
    (void)take_job_results();
    api_.reset();
    SettingsWindowTest::TearDown();
  }
  // No job runs behind this event, so its start is counted by hand to match the result posted
  // next. Processing the queue makes the window drain the event before the helper returns.
  static void post_and_drain(JobEvent event) {
    count_job_started();
    post_job_result(std::move(event), true);
    (void)process_queued_messages();
  }
  static std::string toast() {
    return with_state([](SettingsWindowState& s) { return s.toast_text; });
  }

  // Members are destroyed in reverse order, so the registrations are taken away after the job
  // starter and the server are gone.
  InstalledBackupJobs installed_;
  testing::JoiningJobStarter starter_;
  std::optional<settings_control::testing::FakeApiServer> api_;
};

// An empty message leaves the toast as it was, while a filled one replaces it. An empty list is an
// answer too and replaces the kept entry, as after deleting the last backup.
TEST_F(BackupDrainTest, AListReplacesTheKeptOneAndShowsItsMessage) {
  post_and_drain(JobEvent{"", ev::BackupList{kListed}});
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.page_data.backups; }), kListed);
  EXPECT_EQ(toast(), "before");
  post_and_drain(JobEvent{"Cloud backup deleted: Traditional Mongolian", ev::BackupList{{}}});
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.page_data.backups; }), std::vector<BackupItem>{});
  EXPECT_EQ(toast(), "Cloud backup deleted: Traditional Mongolian");
}

// A history may arrive after the user closed the sheet or opened another one. For Mvf rows the Mvf
// sheet takes them, and the Zh sheet, the pairing sheet and a plain page drop them.
TEST_F(BackupDrainTest, AHistoryShowsOnlyInTheOpenSheetOfItsLanguage) {
  const std::vector<std::string> rows = {"Traditional Mongolian history · 2 KB · 2024-01-01T00:00:00"};
  const struct {
    const char* name;
    std::optional<settings_model::SheetKind> sheet;
    bool shown;
  } cases[] = {
      {"its sheet", settings_model::backup_history_sheet(Language::Mvf), true},
      {"another language's sheet", settings_model::backup_history_sheet(Language::Zh), false},
      {"the pairing sheet", settings_model::SheetKind::SyncPairing, false},
      {"no sheet", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    with_state([&](SettingsWindowState& s) {
      // Each case starts without a sheet or history; otherwise the rows kept by the first case
      // would make the later ones look as if they had been shown.
      s.active_sheet.reset();
      s.page_data.backup_history.reset();
      refresh_page(s);
      if (c.sheet) testing::open_sheet_over_page(s, *c.sheet);
      s.toast_text = "before";
    });
    post_and_drain(JobEvent{"note", ev::BackupHistory{{Language::Mvf, rows}}});
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(s.page_data.backup_history.has_value(), c.shown);
      // A dropped answer shows neither its rows nor its message.
      EXPECT_EQ(s.toast_text, c.shown ? "note" : "before");
      if (c.sheet) {
        const std::vector<std::string> labels = row_labels(s);
        // Counting rather than searching also catches a row that was added twice.
        EXPECT_EQ(std::ranges::count(labels, rows[0]), c.shown ? 1 : 0);
      }
    });
  }
}

// Goes the whole way from the page to the row: start_page_jobs starts the fetch, the job posts its
// list, and the drain keeps it and rebuilds the rows.
TEST_F(BackupDrainTest, TheSyncPageOfASignedInUserFetchesTheListOnceAndShowsIt) {
  api_->sign_in();
  api_->canned("GET", "/api/v1/backup", kList);
  with_state([this](SettingsWindowState& s) {
    s.settings.api_base_url = api_->base_url();
    s.page_data.sync_devices_available = false;
    refresh_page(s);
    // The position is looked up after the refresh, because the refresh rebuilds the pages and the
    // index has to fit the new ones. The jobs start last, as they go by the current page.
    s.current_page = testing::page_position(s.page_models, "sync");
    start_page_jobs(s);
  });
  // Join first, then process: the result is certain to be queued only when the job has ended.
  starter_.join_all();
  (void)process_queued_messages();
  EXPECT_EQ(api_->request_lines(), std::vector<std::string>{"GET /api/v1/backup"});
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.page_data.backups, kListed);
    EXPECT_EQ(current_page_id(s), "sync");
    bool shown = false;
    for (const settings_model::PageRow& row : s.page_models.at(s.current_page).rows) {
      // 2621440 bytes are 2.5 times 1048576, which the row rounds to 3 MB. The time is cut after
      // the seconds, so ".512+08:00" is gone.
      shown = shown || row.sub == "3 MB · 2026-12-27T20:00:00";
    }
    EXPECT_TRUE(shown);
    // With the list kept, the page asks for it no more.
    start_page_jobs(s);
  });
  starter_.join_all();
  // The join lets a wrongly started second job finish its request before the count is read.
  EXPECT_EQ(api_->requests().size(), 1u);
}

// A made-up handle: this fixture creates no window, it just publishes the number and passes it to
// the dispatcher.
constexpr WindowHandle kWindow{77};

// The dispatcher over a window state of the test, its questions answered by the test.
class BackupDispatchTest : public testdata::TempDirTest {
 protected:
  // The state is installed directly, without a window. The asker notes each question as "title |
  // body", or as the item's text when there is no prompt, and gives answer_ back at once. The
  // earlier asker and process language are kept, since both are process-wide and TearDown has to
  // restore them.
  void SetUp() override {
    TempDirTest::SetUp();
    api_.emplace(dir_);
    SettingsWindowState state(testing::empty_fonts());
    state.settings.ui_language = UiLanguage::En;
    state.toast_text = "before";
    install_window_state(std::move(state));
    publish_settings_window(kWindow);
    previous_asker_ = set_confirmation_asker([this](WindowHandle, const ConfirmationAsk& ask) {
      asked_.push_back(ask.prompt ? ask.prompt->title + " | " + ask.prompt->body : std::string(*ask.item));
      return answer_;
    });
    previous_language_ = process_ui_language();
    set_process_ui_language(UiLanguage::En);
  }
  // The jobs end first, while the language, the state and the server they may use are still in
  // place. The state is discarded only if present, so teardown also works when SetUp stopped
  // before installing it.
  void TearDown() override {
    starter_.join_all();
    set_process_ui_language(previous_language_);
    set_confirmation_asker(previous_asker_);
    clear_published_settings_window();
    if (window_state_cell().present()) discard_window_state();
    api_.reset();
    TempDirTest::TearDown();
  }
  // Queues the action and dispatches it as the window would. The inner scope gives the borrow back
  // first, because the dispatcher has to take the action out of the same state.
  static void run(PendingAction action) {
    {
      StateBorrow state = window_state_cell().borrow("test");
      state->pending_actions.push_back(std::move(action));
    }
    run_settings_action(kWindow);
  }
  static std::string toast() {
    StateBorrow state = window_state_cell().borrow("test");
    return state->toast_text;
  }

  // Declared first, so it is destroyed last, after the starter whose jobs post results.
  testing::EmptyJobQueue queue_;
  InstalledBackupJobs installed_;
  testing::JoiningJobStarter starter_;
  std::optional<settings_control::testing::FakeApiServer> api_;
  std::vector<std::string> asked_;
  bool answer_ = true;
  UiTables en_ = ui_string_tables(UiLanguage::En);

 private:
  ConfirmationAsker previous_asker_;
  UiLanguage previous_language_ = UiLanguage::System;
};

// The two runs share one server and its request log. The refused run comes first so that the log
// can be checked for being empty; after the confirmed run it would hold two requests.
TEST_F(BackupDispatchTest, AConfirmedDeletionStartsTheJobWithTheLanguagesDoneText) {
  api_->sign_in();
  api_->canned("GET", "/api/v1/backup", kList);
  api_->canned("DELETE", "/api/v1/backup/mvf", "{}");
  const std::string question = "Delete cloud backup? | " + settings_model::ui_text_format(en_, "dlg.backup_delete.body",
                                                                                           {"Traditional Mongolian"});
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "refused");
    asked_.clear();
    answer_ = confirm;
    run(pending::DeleteBackup{api_->base_url(), en_, Language::Mvf});
    starter_.join_all();
    EXPECT_EQ(asked_, std::vector<std::string>{question});
    // The toast stays at "Working…" because the results are taken from the queue here and not
    // drained into the state.
    EXPECT_EQ(toast(), confirm ? "Working…" : "before");
    const std::vector<JobEvent> events = take_job_results();
    ASSERT_EQ(events.size(), confirm ? 1u : 0u);
    if (confirm) {
      EXPECT_EQ(events[0].message, "Cloud backup deleted: Traditional Mongolian");
      // The list is asked for again after the DELETE and passed on as the server gives it. The
      // canned answer still names the deleted backup, so kListed shows that the job did not edit
      // the list itself.
      EXPECT_EQ(std::get<ev::BackupList>(events[0].payload).backups, kListed);
      EXPECT_EQ(api_->request_lines(), (std::vector<std::string>{"DELETE /api/v1/backup/mvf", "GET /api/v1/backup"}));
    } else {
      EXPECT_TRUE(api_->requests().empty());
    }
  }
}

// Covers the restore with and without its question. The request has to reach the service unchanged
// whenever it is sent, and a refusal leaves no action, no result and the old toast.
TEST_F(BackupDispatchTest, ARestoreAsksFirstOnlyWhenItWouldReplaceAndGoesToTheService) {
  testing::ScriptedJobRoute route(Response{response::ControlAck{true, "已恢复", std::nullopt, std::nullopt}});
  const std::string replace_question =
      "Full-Replacement Restore | " +
      settings_model::ui_text_format(en_, "dlg.restore_replace.body", {"Traditional Mongolian"});
  // The cases that should not ask carry the answer false. If they did ask, the restore would be
  // refused and nothing sent, so a needless question fails the case twice.
  const struct {
    const char* name;
    bool merge;
    bool lexicon;
    bool answer;
    std::vector<std::string> asked;
    bool sent;
  } cases[] = {
      {"merging", true, true, false, {}, true},
      {"merging without the lexicon", true, false, false, {}, true},
      {"replacing without the lexicon", false, false, false, {}, true},
      {"replacing the lexicon, confirmed", false, true, true, {replace_question}, true},
      {"replacing the lexicon, refused", false, true, false, {replace_question}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asked_.clear();
    route.clear();
    {
      StateBorrow state = window_state_cell().borrow("test");
      // A case that was sent leaves "Working…" behind, which would hide whether the refused one
      // touched the toast.
      state->toast_text = "before";
    }
    answer_ = c.answer;
    // With merge false and lexicon true the flag passed below is true, so the question comes up;
    // with merge true, or lexicon false, it is false and the request goes straight out.
    const control_action::CloudRestore request{"mvf", c.merge, c.lexicon, true, false};
    // The row action asks first exactly when merging is off and the lexicon is restored.
    run(pending::RestoreBackup{request, !c.merge && c.lexicon, Language::Mvf});
    starter_.join_all();
    EXPECT_EQ(asked_, c.asked);
    EXPECT_EQ(route.actions(), c.sent ? std::vector<ControlAction>{request} : std::vector<ControlAction>{});
    EXPECT_EQ(toast(), c.sent ? "Working…" : "before");
    const std::vector<JobEvent> events = take_job_results();
    ASSERT_EQ(events.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      // The window rereads what the restore replaced on AccountChanged.
      EXPECT_EQ(events[0].kind(), JobEventKind::AccountChanged);
      // The text is the one in the scripted ControlAck, passed on as it came and not translated to
      // the window's English.
      EXPECT_EQ(events[0].message, "已恢复");
    }
  }
}

}  // namespace
}  // namespace tavn::settings_window
