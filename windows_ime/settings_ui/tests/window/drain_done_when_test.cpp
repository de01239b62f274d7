// SPDX-License-Identifier: Apache-2.0
// The settings window's drain of job results end to end, over every handler the window registers:
// results handed to post_job_result reach a real settings window of the window-system stand-in
// through WM_APP+7, timers 2 and 3 run on the injected clock, and what each result did is read
// from the window state and the rows the page is drawn from.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../../../service/tests/account/account_fixture.h"
#include "../control/answering_route.h"
#include "../control/fake_api_env.h"
#include "account/account_file.h"
#include "job_test_support.h"
#include "model/translate_page.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_timers.h"
#include "settings_window_fixture.h"
#include "window/account_events.h"
#include "window/account_reload.h"
#include "window/action_dispatch.h"
#include "window/backup_setup.h"
#include "window/job_drain.h"
#include "window/job_results.h"
#include "window/navigation_targets.h"
#include "window/offline_setup.h"
#include "window/open_document.h"
#include "window/page_jobs.h"
#include "window/page_navigation.h"
#include "window/poll_timer.h"
#include "window/recognize_works.h"
#include "window/resend_countdown.h"
#include "window/row_action_jobs.h"
#include "window/service_status_poll.h"
#include "window/sync_job_starters.h"
#include "window/translate_starters.h"
#include "window/translation_events.h"
#include "window/window_choices.h"
#include "window/window_messages.h"
#include "window/wordpack_setup.h"

namespace tavn::settings_window {
namespace {

namespace act = control_action;
namespace ev = settings_control::job_event;
using settings_control::testing::AnsweringRoute;
using settings_model::PdfPageResult;
using settings_model::SheetKind;
using testing::with_state;

// Nothing listens there: a job that would reach the web fails at once instead.
constexpr std::string_view kApiBase = "https://127.0.0.1:9";
// The user of every signed-in window here, carried inside the token. AccountRewriteTest uses 8 for
// somebody else.
constexpr std::uint64_t kUser = 7;
constexpr std::string_view kInput = settings_model::kTranslateInputId;
// Put into toast_text before a result is delivered, so a message that was not shown can be told
// from one that was.
constexpr std::string_view kBefore = "before";

// extra is more claim text for the token and brings its own leading comma, as the refreshed-token
// test passes it. It changes the token without changing the user.
std::string user_token(std::uint64_t user, std::string_view extra = "") { return testdata::token_for_user(user, extra); }
AccountRecord signed_in_record() { return AccountRecord{user_token(kUser), "138****0000", false}; }

// Every kind's handler as the window's start-up registers it, and what the registration replaced
// put back at the end. The start-up's action works and recording jobs register no handler and are
// left out.
class InstalledWindowHandlers {
 public:
  // The starters and row jobs are copied in the initialiser list, before the install calls below
  // can change the shared ones. The destructor writes these copies back.
  InstalledWindowHandlers() : page_starters_(page_job_starters()), row_jobs_(row_action_jobs()) {
    for (std::size_t kind = 0; kind < settings_control::kJobEventKindCount; ++kind) {
      // Registering returns the handler it replaces, so passing an empty one both clears the kind
      // and yields what has to be restored. From here on, a kind has a handler only if an install
      // call gave it one, or the next loop put it back.
      saved_[kind] = register_job_event_handler(static_cast<JobEventKind>(kind), {});
    }
    // Done, UpdateChecked and UpdateApplied come with the drain itself.
    for (const JobEventKind kind : {JobEventKind::Done, JobEventKind::UpdateChecked, JobEventKind::UpdateApplied}) {
      (void)register_job_event_handler(kind, saved_[static_cast<std::size_t>(kind)]);
    }
    install_account_handlers();
    install_sync_jobs();
    install_backup_jobs();
    install_offline_jobs();
    install_service_status_poll();
    install_wordpack_jobs();
    install_translation_jobs();
    install_recognition_jobs();
  }
  ~InstalledWindowHandlers() {
    // Each kind gets back exactly what it had, an empty handler included, so nothing installed
    // here acts in a later test.
    for (std::size_t kind = 0; kind < settings_control::kJobEventKindCount; ++kind) {
      (void)register_job_event_handler(static_cast<JobEventKind>(kind), saved_[kind]);
    }
    page_job_starters() = page_starters_;
    row_action_jobs() = row_jobs_;
    // No action work outlives a test.
    for (std::size_t kind = 0; kind < std::variant_size_v<PendingAction>; ++kind) register_action_work(kind, {});
  }
  InstalledWindowHandlers(const InstalledWindowHandlers&) = delete;
  InstalledWindowHandlers& operator=(const InstalledWindowHandlers&) = delete;

  // Whether the kind has a handler now.
  static bool handled(JobEventKind kind) {
    // The table is looked at by exchange: the handler is taken out, tested and put back. The kind
    // has no handler in between, so this must not be called while results are being drained.
    JobEventHandler handler = register_job_event_handler(kind, {});
    const bool present = static_cast<bool>(handler);
    (void)register_job_event_handler(kind, std::move(handler));
    return present;
  }

 private:
  PageJobStarters page_starters_;
  RowActionJobs row_jobs_;
  JobEventHandler saved_[settings_control::kJobEventKindCount];
};

settings_link::ControlOutcome control_result(bool ok, std::string message, std::optional<std::string> text) {
  return Response{response::ControlResult{ok, std::move(message), std::nullopt, std::move(text), "cloud", ""}};
}

ServiceStatus service_record(std::string build) {
  ServiceStatus status;
  status.build = std::move(build);
  status.version_code = 199;
  return status;
}

// A package record the offline page takes in without asking for anything more.
OfflineSnapshot settled_record() {
  OfflineSnapshot record;
  record.state = OfflineState::ready;
  record.langs = {LangStatus{"mvf", OcrAvailability::installed}};
  return record;
}

// The service: a translation is the target code before the text, unless the text asks to fail;
// its status is a record; nothing else is answered.
class ScriptedService {
 public:
  // The mutex guards translated_, which this appends to for a job and translated() reads for the
  // test. A request for "edited" into en is answered with "en:edited".
  settings_link::ControlOutcome answer(const ControlAction& action) {
    std::lock_guard lock(mutex_);
    if (const auto* asked = std::get_if<act::Translate>(&action)) {
      // Recorded before the failure is decided, so texts whose translation failed are listed too.
      translated_.push_back(asked->text);
      if (asked->text.starts_with("fail")) return control_result(false, "翻译失败：" + asked->text, std::nullopt);
      return control_result(true, "", asked->target + ":" + asked->text);
    }
    if (std::holds_alternative<act::Status>(action)) {
      return Response{response::ControlAck{true, "", service_record("1.1.99"), std::nullopt}};
    }
    return AnsweringRoute::not_running();
  }
  std::vector<std::string> translated() {
    // The list is copied under the lock, so the caller's vector does not change while a later job
    // adds to the original.
    std::lock_guard lock(mutex_);
    return translated_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> translated_;
};

// The send-code button of the sign-in sheet as drawn: its label and whether it can be pressed.
std::pair<std::string, bool> send_button(const SettingsWindowState& s) {
  // Each missing part has its own text in brackets. None equals a label the tests expect, so a
  // failed comparison says whether the page, the row or the button was lacking.
  if (s.current_page >= s.page_models.size()) return {"(no page)", false};
  for (const settings_model::PageRow& row : s.page_models[s.current_page].rows) {
    if (row.id != "ux.txt.login_code") continue;
    const auto* field = std::get_if<settings_model::row_kind::TextFieldButton>(&row.kind);
    if (field == nullptr) return {"(no button)", false};
    return {field->button_label, field->button_enabled};
  }
  return {"(no row)", false};
}

// Goes to the page by its position in the list and rebuilds it. The assertion leaves only this
// helper, so after a failure the caller still runs on.
void show(SettingsWindowState& s, std::string_view page) {
  s.current_page = testing::page_position(s.page_models, page);
  refresh_page(s);
  ASSERT_EQ(current_page_id(s), page) << "the page is listed";
}

// The translate page in text mode, zh into en, with this input.
void translate_page(SettingsWindowState& s, std::string input) {
  show(s, "translate");
  // show has already built the page once; these values are set afterwards, which is why
  // refresh_page is called again at the end.
  s.page_data.translate_mode = 0;
  s.option_choices["ux.opt.tr_src"] = 1;
  s.option_choices["ux.opt.tr_dst"] = 3;
  s.text_values[std::string(kInput)] = std::move(input);
  refresh_page(s);
}

// account.bin written by a child process, as another program signing in or out would.
void store_in_another_process(const std::filesystem::path& file, const std::optional<AccountRecord>& record) {
  // fork gives a real second process, so the change arrives through the file alone and no state of
  // this process knows of it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child ends with _exit, so it neither returns into the test program nor runs its exit
  // handlers. Its exit code carries the result: 0 when the file was written or removed.
  if (child == 0) {
    std::error_code ignored;
    const bool stored = record ? static_cast<bool>(store_account_file(file, *record))
                               : (std::filesystem::remove(file, ignored), !ignored);
    ::_exit(stored ? 0 : 1);
  }
  // Waiting for the child means that the file has its new content before the test moves the clock
  // on.
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process could not write account.bin";
}

// A settings window signed in as user 7, its settings naming an API base nothing answers, the
// offline feature offered, the service scripted, every handler in place.
class DrainDoneWhen : public testing::SettingsWindowTest {
 protected:
  // Everything the window reads or uses while it opens is prepared before fresh_window: the
  // environment, the manual clock for its timers, both configuration files and the handlers.
  void SetUp() override {
    SettingsWindowTest::SetUp();
    env_.emplace(dir_, dir_, "");
    use_manual_window_clock();
    write_settings(R"({"api_base_url": ")" + std::string(kApiBase) + R"(", "ui_language": "en", "onboarding_done": true})");
    write_client_config(testing::client_config_json(kApiBase, true, R"("windows_x64")"));
    installed_.emplace();
    // Checked before any test runs, so a result that changes nothing cannot be explained by a kind
    // that has no handler.
    for (std::size_t kind = 0; kind < settings_control::kJobEventKindCount; ++kind) {
      ASSERT_TRUE(InstalledWindowHandlers::handled(static_cast<JobEventKind>(kind))) << "kind " << kind;
    }
    fresh_window();
  }
  // Jobs are joined before the queue is emptied; otherwise one still running could post a result
  // into the next test. The handlers are restored only after the base fixture has finished with
  // its part.
  void TearDown() override {
    starter_.join_all();
    (void)take_job_results();
    SettingsWindowTest::TearDown();
    installed_.reset();
    env_.reset();
    use_steady_window_clock();
  }

  std::filesystem::path account_path() const { return dir_ / "account.bin"; }

  // A new window over account.bin signed in again as user 7.
  void fresh_window() {
    // Done first, while the old window and its state exist, so that no job of the previous case
    // posts a result into the new window.
    settle();
    if (is_window(window_)) (void)destroy_window(window_);
    (void)testing::take_queued_messages();
    // Stored before create(), so the window opens already signed in, whatever the previous case
    // did to the file.
    ASSERT_TRUE(store_account_file(account_path(), signed_in_record()));
    create();
    with_state([](SettingsWindowState& s) { s.toast_text = kBefore; });
  }

  // As a job's last event.
  static void post(JobEvent event) {
    // The true below marks the event as a job's last one, so a started job has to be counted
    // first. Without it the number of running jobs, which settle waits to see at zero, would no
    // longer balance.
    count_job_started();
    post_job_result(std::move(event), true);
  }
  // The window takes what was posted to it: WM_APP+7 and whatever follows.
  static void drain() { (void)process_queued_messages(); }
  // One WM_APP+7, nothing else.
  void drain_once() { (void)send_message(window_, kJobResultsMessage, 0, 0); }
  // Every job joined and every result drained, until none is left.
  void settle() {
    // Joining once is not enough: draining a result can start another job, as the edited
    // translation does. The limit of 50 rounds turns a chain that never ends into a failure
    // instead of a hang.
    for (int round = 0; round < 50; ++round) {
      starter_.join_all();
      drain();
      if (running_job_count() == 0 && !job_results_waiting()) return;
    }
    FAIL() << "the jobs did not settle";
  }
  // One second on the injected clock, and the timers that came due fire.
  static void one_second() {
    // Only the manual clock moves, by 1000 ms, so no real time passes. Nothing fires until drain
    // processes the queue.
    advance_window_clock(1000);
    drain();
  }
  static std::string toast() {
    return with_state([](SettingsWindowState& s) { return s.toast_text; });
  }

  std::optional<settings_control::testing::FakeApiEnv> env_;
  std::optional<InstalledWindowHandlers> installed_;
  testing::JoiningJobStarter starter_;
  ScriptedService service_;
  // Control actions of the jobs are answered by service_. It is declared before the route that
  // refers to it, so it is destroyed after it.
  AnsweringRoute route_{[this](const ControlAction& action) { return service_.answer(action); }};
};

// Two results are queued and taken by one message. The last message that is not empty shows:
// "first" then "second" leaves "second", but "first" followed by an empty one leaves "first".
TEST_F(DrainDoneWhen, ResultsOfOneDrainApplyInOrderAndTheLaterMessageShows) {
  struct Case {
    const char* name;
    JobEvent first;
    JobEvent second;
    std::string_view toast;
  };
  const Case cases[] = {
      {"an update check, then a message", {"first", ev::UpdateChecked{std::string(kApiBase)}}, {"second", ev::Done{}},
       "second"},
      {"a message, then an update check", {"first", ev::Done{}}, {"second", ev::UpdateChecked{std::string(kApiBase)}},
       "second"},
      {"a later result without a message", {"first", ev::UpdateChecked{std::string(kApiBase)}}, {"", ev::Done{}},
       "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    with_state([](SettingsWindowState& s) {
      s.toast_text = kBefore;
      // Set so that clearing it shows the update check was applied, even where its message was
      // covered by the later one.
      s.page_data.update_busy = true;
    });
    post(c.first);
    post(c.second);
    // Sends a single message instead of draining the queue, to show that one is enough for both
    // results.
    drain_once();
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(s.toast_text, c.toast);
      EXPECT_FALSE(s.page_data.update_busy) << "the update check applied wherever it stood";
    });
    EXPECT_FALSE(job_results_waiting()) << "one WM_APP+7 takes every result";
    // The second WM_APP+7 finds nothing left.
    drain();
    EXPECT_EQ(toast(), c.toast);
  }
}

// Typed over while it ran: the answer for the old text shows nothing, not even its failure, and
// the text now in the field is translated.
TEST_F(DrainDoneWhen, ATranslationOfTextEditedSinceIsIgnoredAndTheEditedTextIsTranslated) {
  with_state([](SettingsWindowState& s) {
    translate_page(s, "fail first");
    // The job is started for the first text and the field is changed before the state is let go.
    // Its result can only be applied at the drain below, so it always meets the edited text.
    start_translate_job(s, "fail first");
    s.text_values[std::string(kInput)] = "edited";
  });
  // The job has finished and its result is queued, but nothing is applied until drain_once.
  starter_.join_all();
  ASSERT_TRUE(job_results_waiting());
  drain_once();
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.toast_text, kBefore) << "the old text's failure is not shown";
    EXPECT_TRUE(s.page_data.translate_lines.empty());
    EXPECT_TRUE(s.page_data.translate_recents.empty());
    EXPECT_TRUE(s.page_data.translating) << "the edited text's translation runs";
  });
  // The stale answer made the window start a translation of its own; the service's list must show
  // both texts, in that order.
  starter_.join_all();
  EXPECT_EQ(service_.translated(), (std::vector<std::string>{"fail first", "edited"}));
  settle();
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.page_data.translate_lines, (std::vector<std::string>{"en:edited"}));
    EXPECT_FALSE(s.page_data.translating);
  });
}

// Covers the whole wait: 60 at the start, 59 ticks that show 59 to 1, and a sixtieth that enables
// the button and stops the timer. The manual clock makes each step exact.
TEST_F(DrainDoneWhen, ASixtySecondResendWaitCountsDownOnTimerThreeAndThenStopsIt) {
  with_state([](SettingsWindowState& s) {
    show(s, "account");
    open_sheet(s, SheetKind::Login);
    // Set beforehand so that the result is seen to clear it.
    s.page_data.account_busy = true;
  });
  post(JobEvent{"Code sent", ev::SignInStep{true, 60}});
  drain();
  EXPECT_EQ(timer_interval(window_, kCountdownTimer), std::optional<std::uint32_t>(kCountdownInterval));
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.toast_text, "Code sent");
    EXPECT_FALSE(s.page_data.account_busy);
    EXPECT_EQ(send_button(s), std::make_pair(std::string("60s"), false));
  });
  // The button is looked up in the drawn rows after every tick, so the page must have been rebuilt
  // as well as the deadline counted down: after the first tick it reads "59s".
  for (int left = 59; left >= 1; --left) {
    one_second();
    EXPECT_EQ(with_state([](SettingsWindowState& s) { return send_button(s); }),
              std::make_pair(std::to_string(left) + "s", false));
  }
  one_second();
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(send_button(s), std::make_pair(std::string("Send code"), true));
    EXPECT_FALSE(s.page_data.code_resend_deadline.has_value());
  });
  EXPECT_EQ(timer_interval(window_, kCountdownTimer), std::nullopt) << "timer 3 stops when the wait is over";

  // A send that failed starts no wait.
  post(JobEvent{"Could not send", ev::SignInStep{false, 60}});
  drain();
  // The failed step carries 60 too, so it is the false in it that keeps the countdown from
  // starting.
  EXPECT_EQ(timer_interval(window_, kCountdownTimer), std::nullopt);
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return send_button(s); }),
            std::make_pair(std::string("Send code"), true));
}

// Another program rewrites account.bin while the offline page is shown; timer 2's next tick sees it.
settings_model::DeviceItem desk_device() {
  settings_model::DeviceItem device;
  device.device_id = "d1";
  device.platform = "windows";
  device.name = "Desk";
  return device;
}

struct AccountRewrite {
  const char* name;
  std::optional<AccountRecord> written;  // none: removed
  // Whether the window should treat the rewritten file as another sign-in, dropping what it loaded
  // for the old one.
  bool reloads;
};

class AccountRewriteTest : public DrainDoneWhen {
 protected:
  // Opens a window on the offline page, lets another process rewrite the file, and lets one poll
  // tick pass. A second tick then has to leave the state alone.
  void run(const AccountRewrite& c) {
    SCOPED_TRACE(c.name);
    fresh_window();
    with_state([](SettingsWindowState& s) {
      show(s, "offline_ai");
      // These two values are planted as markers. A reload clears both, and a file that holds the
      // same sign-in leaves both in place.
      s.page_data.offline_status = settled_record();
      s.page_data.offline_status_error = "kept for this sign-in";
      set_poll_timer(s);
    });
    // Makes sure the poll is running; otherwise the cases that expect no reload would pass without
    // the file having been looked at.
    ASSERT_EQ(timer_interval(window_, kStatusPollTimer), std::optional<std::uint32_t>(kStatusPollInterval));
    store_in_another_process(account_path(), c.written);
    one_second();
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(s.page_data.offline_status.has_value(), !c.reloads);
      EXPECT_EQ(s.page_data.offline_status_error.empty(), c.reloads);
      const std::string shown = s.page_data.account ? s.page_data.account->label : "(signed out)";
      const std::string now = c.written ? c.written->phone_masked : "(signed out)";
      EXPECT_EQ(shown, c.reloads ? now : signed_in_record().phone_masked);
      // Holds for the cases without a reload as well: the new stamp is remembered, so an unchanged
      // sign-in is not examined again at each tick.
      EXPECT_EQ(s.account_file_stamp, file_stamp(account_path())) << "the file is taken as seen";
    });
    // The tick after it finds nothing new.
    with_state([](SettingsWindowState& s) { s.page_data.offline_status_error = "second tick"; });
    // The file has not changed since the last tick, so the new marker must survive; a second
    // reload would clear it.
    one_second();
    EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.page_data.offline_status_error; }), "second tick");
  }
};

// The first three rows change the sign-in: user 7 becomes 8, the file is removed, or the token is
// marked as refused. The last writes the same record, which changes the file but not who is signed
// in.
TEST_F(AccountRewriteTest, TheNextTimerTwoTickOnTheOfflinePageSeesAnotherSignInAndReloads) {
  const AccountRewrite cases[] = {
      {"another user", AccountRecord{user_token(8), "139****1111", false}, true},
      {"signed out elsewhere", std::nullopt, true},
      {"the token refused, no token to send", AccountRecord{user_token(kUser), "138****0000", true}, true},
      {"the same sign-in stored again", signed_in_record(), false},
  };
  for (const AccountRewrite& c : cases) run(c);
}

// The sign-in is the user and whether a token is there: a refreshed token for the same user is
// no change.
TEST_F(AccountRewriteTest, ARefreshedTokenForTheSameUserIsNoChange) {
  // The extra claim makes the token text differ from the stored one while the user stays 7, so
  // comparing whole tokens would wrongly cause a reload.
  const AccountRecord refreshed{user_token(kUser, ",\"exp\":4102444800"), "138****0000", false};
  run({"a refreshed token, the same user", refreshed, false});
}

// Closing needs three things together: the result asks for it, the about page is shown and no
// sheet is open. Each of the other rows takes away one of them.
TEST_F(DrainDoneWhen, AnInstalledUpdateClosesTheWindowOnlyFromAnIdleAboutPage) {
  struct Case {
    const char* name;
    std::function<void(SettingsWindowState&)> arrange;
    bool close;
    bool destroyed;
  };
  const Case cases[] = {
      {"idle on the about page", [](SettingsWindowState& s) { show(s, "about"); }, true, true},
      {"a sheet open over the about page",
       [](SettingsWindowState& s) {
         show(s, "about");
         open_sheet(s, SheetKind::Login);
         ASSERT_TRUE(s.active_sheet.has_value());
       },
       true, false},
      {"idle on another page", [](SettingsWindowState& s) { show(s, "input"); }, true, false},
      {"no close asked", [](SettingsWindowState& s) { show(s, "about"); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row may have destroyed the window, so each one starts with a new window and state.
    fresh_window();
    with_state([&](SettingsWindowState& s) {
      c.arrange(s);
      s.toast_text = kBefore;
    });
    post(JobEvent{"Restart to finish", ev::UpdateApplied{c.close}});
    drain();
    EXPECT_EQ(is_window(window_), !c.destroyed);
    EXPECT_EQ(window_state_cell().present(), !c.destroyed) << "the state goes with the window";
    // The state goes with the window, so it may be read only in the rows where the window stayed.
    if (!c.destroyed) {
      with_state([](SettingsWindowState& s) {
        EXPECT_EQ(s.toast_text, "Restart to finish");
        EXPECT_TRUE(s.page_data.update_busy);
      });
    }
  }
}

// The last page of a document finished with translate-all on: counting on from it and wrapping,
// the first page still to do becomes current and its job starts.
TEST_F(DrainDoneWhen, TheLastDocumentPageWrapsAroundToTheFirstPageStillToDo) {
  // A finished page, with both its text and its translation. The rows use it for pages that must
  // be passed over.
  const PdfPageResult done{"text", "en:text", "cloud"};
  struct Case {
    const char* name;
    settings_model::PdfPageResults before;  // the last page is the one finishing
    std::optional<std::uint32_t> next;
  };
  // The search starts after the finishing page, index 2, so it continues at 0 and then 1. With
  // page 0 done it stops at 1; a page with recognised text but an empty translation still counts
  // as to do, so page 0 is chosen there.
  const Case cases[] = {
      {"every earlier page empty", {std::nullopt, std::nullopt, std::nullopt}, 0},
      {"the first page done", {done, std::nullopt, std::nullopt}, 1},
      {"the first page recognised, its translation missing", {PdfPageResult{"text 1", "", ""}, done, std::nullopt}, 0},
      {"every other page done", {done, done, std::nullopt}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_window();
    // The starter counts over the whole test, so each row compares with the number it began with.
    const std::size_t starts = starter_.starts();
    const std::uint64_t generation = with_state([&](SettingsWindowState& s) {
      translate_page(s, "");
      s.page_data.translate_mode = 2;
      // The same 4 stands in the open document and in the result posted below; a result with
      // another number would be taken for a document no longer open.
      s.jobs.document_sequence = 4;
      s.jobs.translation_generation = 10;
      s.open_document = OpenDocument{dir_ / "a.pdf", "a.pdf", "zh", c.before, nullptr, 4};
      s.page_data.pdf_page = 2;
      s.page_data.pdf_translating_all = true;
      s.page_data.translating = true;
      show_document_summary(s);
      // Read last, after the set-up calls, so the result posted below carries the number that is
      // current by then.
      return s.jobs.translation_generation;
    });
    ev::PageRecognized last{ev::DocumentPage{"text 3", "en:text 3", "cloud"}, "zh", "en", 4, generation, 2, nullptr,
                            true};
    post(JobEvent{"", last});
    // Only one message is handled, so the result of the page job started by it stays queued and
    // can be examined with take_job_results.
    drain_once();
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(s.open_document->pages[2], (PdfPageResult{"text 3", "en:text 3", "cloud"}));
      EXPECT_EQ(s.page_data.pdf_page, c.next.value_or(2));
      EXPECT_EQ(s.page_data.pdf_translating_all, c.next.has_value()) << "with no page left translate-all ends";
      EXPECT_EQ(s.page_data.translating, c.next.has_value());
    });
    starter_.join_all();
    const std::vector<JobEvent> answers = take_job_results();
    // Exactly one job for the next page, and none when every page is done.
    EXPECT_EQ(starter_.starts() - starts, c.next ? 1u : 0u);
    if (c.next) {
      ASSERT_EQ(answers.size(), 1u);
      const auto* page = std::get_if<ev::PageRecognized>(&answers[0].payload);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->page_index, *c.next);
      EXPECT_EQ(page->document_sequence, 4u);
      // The follow-up must not reuse the finished page's generation, or their results could not be
      // told apart.
      EXPECT_GT(page->generation, generation) << "a request of its own";
      if (running_job_count() > 0) post(JobEvent{"", ev::Done{}});
    }
    with_state([](SettingsWindowState& s) { s.open_document.reset(); });
    (void)take_job_results();
  }
}

// The kinds that carry no request number, each through the drain and its own handler.
TEST_F(DrainDoneWhen, EachKindWithoutARequestNumberChangesTheWindowAndShowsItsMessage) {
  struct Case {
    const char* name;
    std::function<void(SettingsWindowState&)> arrange;
    ev::Payload result;
    // Describes the part of the state that the row is about as text, so that kinds with quite
    // different results can share one comparison.
    std::function<std::string(const SettingsWindowState&)> effect;
    std::string_view expected;
  };
  const Case cases[] = {
      {"sync overview", [](SettingsWindowState& s) { s.page_data.devices.clear(); },
       ev::SyncOverview{{desk_device()}, true, {}},
       [](const SettingsWindowState& s) {
         return s.page_data.devices.empty() ? std::string("no device") : s.page_data.devices[0].name;
       },
       "Desk"},
      {"backup list", [](SettingsWindowState& s) { s.page_data.backups.reset(); },
       ev::BackupList{{settings_model::BackupItem{"mvf", "2026-12-01T08:00:00Z"}}},
       [](const SettingsWindowState& s) {
         return s.page_data.backups && !s.page_data.backups->empty() ? (*s.page_data.backups)[0].lang
                                                                     : std::string("no list");
       },
       "mvf"},
      {"backup history for its open sheet",
       [](SettingsWindowState& s) {
         // This result belongs to a sheet, so the sheet has to be open for the same language
         // before it arrives. The pairing code row needs its own sheet in the same way.
         open_sheet(s, settings_model::backup_history_sheet(Language::Mvf));
         ASSERT_TRUE(s.active_sheet.has_value());
       },
       ev::BackupHistory{{Language::Mvf, {"2026-12-01 first"}}},
       [](const SettingsWindowState& s) {
         return s.page_data.backup_history ? s.page_data.backup_history->lines.at(0) : std::string("no history");
       },
       "2026-12-01 first"},
      {"pairing code for the pairing sheet",
       [](SettingsWindowState& s) {
         open_sheet(s, SheetKind::SyncPairing);
         ASSERT_TRUE(s.active_sheet.has_value());
       },
       ev::PairingCode{"123 456"}, [](const SettingsWindowState& s) { return s.page_data.pairing_code; }, "123 456"},
      {"word packs", [](SettingsWindowState& s) { s.page_data.wordpack_busy = true; },
       ev::WordPacksLoaded{"词包列表读取失败", std::nullopt},
       [](const SettingsWindowState& s) {
         return std::string(s.page_data.wordpack_busy ? "busy: " : "idle: ") + s.page_data.wordpack_error;
       },
       "idle: 词包列表读取失败"},
      {"another sign-in",
       [](SettingsWindowState& s) {
         // Fills everything that belongs to the old sign-in: the sheet, the typed phone number,
         // the resend wait and the devices. The expected text has a part for each, so anything
         // left over is named.
         show(s, "account");
         open_sheet(s, SheetKind::Login);
         s.text_values["ux.txt.login_phone"] = "13800138000";
         start_resend_countdown(s, 60);
         s.page_data.devices = {desk_device()};
       },
       ev::AccountChanged{},
       [](const SettingsWindowState& s) {
         return std::string(s.active_sheet ? "sheet" : "no sheet") +
                (s.page_data.code_resend_deadline ? ", a wait" : ", no wait") +
                (s.text_values.contains("ux.txt.login_phone") ? ", a phone" : ", no phone") +
                (s.page_data.devices.empty() ? ", no device" : ", devices");
       },
       "no sheet, no wait, no phone, no device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_window();
    with_state([&](SettingsWindowState& s) {
      c.arrange(s);
      s.toast_text = kBefore;
      // The expected state must not be there already, or the row would pass without the result
      // having done anything.
      EXPECT_NE(c.effect(s), c.expected);
    });
    // Names the row, so a message left from another one could not be mistaken for this one's.
    const std::string message = std::string("message of ") + c.name;
    post(JobEvent{message, c.result});
    drain_once();
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(c.effect(s), c.expected);
      EXPECT_EQ(s.toast_text, message);
    });
  }
  // The sign-in row is the last, so this looks at the window whose countdown it had started.
  EXPECT_EQ(timer_interval(window_, kCountdownTimer), std::nullopt) << "the sign-in's wait ended with it";
}

// The window is gone when its results arrive: they are taken and released unread.
TEST_F(DrainDoneWhen, ResultsForADestroyedWindowAreReleasedUnapplied) {
  // A weak pointer notices when the picture is released without keeping it alive itself.
  std::weak_ptr<const Pixmap> picture_kept;
  // The result carries the current generation, so it would have been applied had the window lived;
  // it is not passed over for being stale.
  const std::uint64_t generation = with_state([&](SettingsWindowState& s) {
    translate_page(s, "");
    return s.jobs.translation_generation;
  });
  {
    // The pointer is moved into the event, so after this block the queued result is the picture's
    // only owner.
    auto picture = std::make_shared<const Pixmap>(*Pixmap::create(2, 2));
    picture_kept = picture;
    post(JobEvent{"recognised", ev::RecognizedText{"ᠮᠣᠩᠭᠣᠯ", "cloud", generation, std::move(picture)}});
  }
  post(JobEvent{"done", ev::Done{}});
  ASSERT_TRUE(destroy_window(window_));
  EXPECT_FALSE(window_state_cell().present());
  // Posted after the window went: there is no window to tell.
  post(JobEvent{"late", ev::UpdateApplied{true}});
  drain();
  ASSERT_TRUE(job_results_waiting());
  EXPECT_FALSE(picture_kept.expired()) << "queued until a drain";

  // Called directly, since a destroyed window gets no messages. It returns false for the missing
  // window but still empties the queue.
  EXPECT_FALSE(on_settings_tick(window_));
  EXPECT_TRUE(picture_kept.expired()) << "the payloads are released";
  EXPECT_FALSE(job_results_waiting());
  EXPECT_EQ(running_job_count(), 0);
  EXPECT_EQ(starter_.starts(), 0u) << "nothing was applied, so no translation started";

  // A new window finds none of them.
  create();
  drain();
  with_state([](SettingsWindowState& s) {
    EXPECT_NE(s.toast_text, "recognised");
    EXPECT_NE(s.toast_text, "late");
    EXPECT_EQ(text_field_by_id(s, kInput), "");
  });
  EXPECT_TRUE(is_window(window_));
}

// One row per kind that carries the number of the request it answers. The same result with the
// current number changes the window and shows its message, so each row's stale twin would have
// shown something had it not been recognised as stale.
TEST_F(DrainDoneWhen, AStaleResultNeverShowsItsMessageNorChangesTheWindow) {
  struct Case {
    const char* name;
    std::function<void(SettingsWindowState&)> arrange;
    // Builds the result with the current request number or an older one. The rest is the same for
    // both, so a difference in behaviour can come only from the number.
    std::function<ev::Payload(bool current)> result;
    std::function<std::string(const SettingsWindowState&)> effect;
  };
  // Shared by the two rows whose result brings an offline record; both clear the record first.
  const auto offline_record = [](const SettingsWindowState& s) {
    return std::string(s.page_data.offline_status ? "a record" : "no record");
  };
  const Case cases[] = {
      {"offline status of an older request",
       [](SettingsWindowState& s) {
         show(s, "offline_ai");
         // The requested and the applied number both stand at 5, so the twin with 5 is still
         // accepted while the one with 4 is older than what the window has.
         s.jobs.offline_request = 5;
         s.jobs.offline_applied_request = 5;
         s.page_data.offline_status.reset();
       },
       [](bool current) { return ev::OfflineStatusLoaded{current ? 5u : 4u, settled_record(), true}; },
       offline_record},
      {"translation of an older generation",
       [](SettingsWindowState& s) {
         translate_page(s, "hello");
         // With the window at 10, the result numbered 10 answers the latest request and the one
         // numbered 9 an earlier one.
         s.jobs.translation_generation = 10;
       },
       [](bool current) {
         return ev::TranslationDone{{"hello", "zh", "en", "en:hello", "cloud"}, current ? 10u : 9u};
       },
       [](const SettingsWindowState& s) {
         return s.page_data.translate_lines.empty() ? std::string("nothing") : s.page_data.translate_lines[0];
       }},
      {"recognised input of an older generation",
       [](SettingsWindowState& s) {
         translate_page(s, "hello");
         s.jobs.translation_generation = 10;
       },
       [](bool current) { return ev::RecognizedText{"ᠮᠣᠩᠭᠣᠯ", "cloud", current ? 10u : 9u, nullptr}; },
       [](const SettingsWindowState& s) { return text_field_by_id(s, kInput); }},
      {"screen capture of an older capture",
       [](SettingsWindowState& s) {
         show(s, "offline_ai");
         s.jobs.screenshot_request = 4;
         s.page_data.capture_busy = true;
       },
       [](bool current) {
         return ev::ScreenshotRecognized{ev::ScreenshotStatus::recognized, "ᠪᠢᠴᠢᠭ", current ? 4u : 3u, 1};
       },
       [](const SettingsWindowState& s) { return s.page_data.capture_result.value_or("no text"); }},
      {"offline recognition for an older capture",
       [](SettingsWindowState& s) {
         show(s, "offline_ai");
         s.jobs.capture_request = 6;
         s.page_data.offline_status.reset();
       },
       [](bool current) {
         return ev::OfflineEnabled{std::string(kApiBase), current ? 6u : 5u, kUser, Language::Mvf, settled_record()};
       },
       offline_record},
      {"document of an older opening",
       [](SettingsWindowState& s) {
         translate_page(s, "");
         s.jobs.document_sequence = 3;
         s.page_data.translating = true;
       },
       [this](bool current) { return ev::DocumentPages{nullptr, dir_ / "a.pdf", "zh", current ? 3u : 2u}; },
       [](const SettingsWindowState& s) { return std::string(s.page_data.translating ? "opening" : "settled"); }},
      {"page of a document no longer open",
       [this](SettingsWindowState& s) {
         translate_page(s, "");
         s.page_data.translate_mode = 2;
         s.jobs.translation_generation = 10;
         s.jobs.document_sequence = 4;
         // The document was opened as number 4. Both twins below carry generation 10, which is
         // current, so it is the document number alone, 4 or 3, that makes one of them stale.
         s.open_document = OpenDocument{dir_ / "a.pdf", "a.pdf", "zh", settings_model::PdfPageResults(2), nullptr, 4};
         s.page_data.pdf_page = 0;
       },
       [](bool current) {
         return ev::PageRecognized{ev::DocumentPage{"text", "en:text", "cloud"}, "zh", "en", current ? 4u : 3u, 10, 0,
                                   nullptr, true};
       },
       [](const SettingsWindowState& s) {
         const auto& page = s.open_document->pages[0];
         return page ? page->translation : std::string("empty");
       }},
      {"service status of an older request",
       [](SettingsWindowState& s) {
         show(s, "offline_ai");
         s.jobs.service_status_request = 5;
         s.jobs.service_status_running = true;
         s.page_data.service_status.reset();
       },
       [](bool current) { return ev::ServiceStatusPolled{current ? 5u : 4u, service_record("1.2.3")}; },
       [](const SettingsWindowState& s) {
         return s.page_data.service_status ? s.page_data.service_status->build : std::string("none");
       }},
      {"profile of an older request",
       [](SettingsWindowState& s) {
         show(s, "account");
         s.jobs.profile_request = 3;
       },
       [](bool current) {
         // API base and token match the window in both twins; only the request number, 3 or 2,
         // separates them.
         return ev::ProfileLoaded{std::string(kApiBase), user_token(kUser),
                                  AccountRecord{user_token(kUser), "139****9999", false}, current ? 3u : 2u};
       },
       [](const SettingsWindowState& s) {
         return s.page_data.account ? s.page_data.account->label : std::string("signed out");
       }},
  };
  for (const Case& c : cases) {
    // The stale result is tried first, then its current twin, each on a window of its own so that
    // neither sees what the other left.
    for (const bool current : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (current ? ", current twin" : ""));
      fresh_window();
      // Taken after arrange, so it is the state the result meets and not the one the window opened
      // with.
      const std::string before = with_state([&](SettingsWindowState& s) {
        c.arrange(s);
        s.toast_text = kBefore;
        return c.effect(s);
      });
      const std::string message = std::string("message of ") + c.name;
      post(JobEvent{message, c.result(current)});
      // One message delivers the result. Any job it starts could change the window again only at a
      // later drain, after the checks.
      drain_once();
      with_state([&](SettingsWindowState& s) {
        EXPECT_EQ(s.toast_text, current ? message : std::string(kBefore));
        if (current) {
          EXPECT_NE(c.effect(s), before) << "the current result changes the window";
        } else {
          EXPECT_EQ(c.effect(s), before) << "the stale result changes nothing";
        }
        s.open_document.reset();
      });
    }
  }
}

}  // namespace
}  // namespace tavn::settings_window
