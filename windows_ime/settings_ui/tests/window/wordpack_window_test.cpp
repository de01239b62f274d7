// SPDX-License-Identifier: Apache-2.0
// The word packs in the settings window, against a scripted service that answers every action with
// the reply the test chose and counts what it was sent: one job at a time, the gestures and the
// actions they send, and how the drain applies each reply to the page's fields.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "activation_fixture.h"
#include "job_test_support.h"
#include "layout/hit_testing.h"
#include "offline/wordpack_snapshot.h"
#include "wordpack_jobs_installed.h"
#include "window/action_dispatch.h"
#include "window/activation.h"
#include "window/job_drain.h"
#include "window/page_jobs.h"
#include "window/published_window.h"
#include "window/row_action_jobs.h"
#include "window/row_actions.h"
#include "window/window_choices.h"
#include "window/window_option_rows.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

namespace act = control_action;
namespace kinds = settings_model::row_kind;
using settings_layout::HitKind;
using settings_model::RowAction;
using settings_model::RowActionKind;

using testing::InstalledWordPackJobs;

// A reply of the language as the service writes it: one installed pack, the given cloud list,
// hot words with 42 entries unless told otherwise.
struct Reply {
  // This is also the language the window asks for when the test chooses none, so a plain Reply
  // answers in the language of the request.
  std::string lang = "mvf";
  // Unset means that the reply carries no cloud list; an empty vector is a list that offers
  // nothing. The page treats the two differently.
  std::optional<std::vector<std::string>> remote = std::nullopt;  // pack ids
  std::string list_error = {};
  bool hotwords = true;
  // The service's own switch, apart from the window's setting of the same name; the hot word line
  // needs both.
  bool hotwords_enabled = true;
};

std::string snapshot_text(const Reply& r) {
  WordPackSnapshot snapshot;
  snapshot.lang = r.lang;
  // emplace makes an empty list before any id is added, so an empty vector in the reply still
  // arrives as a list and not as null.
  if (r.remote) {
    snapshot.remote.emplace();
    for (const std::string& id : *r.remote) snapshot.remote->push_back({.id = id, .lang = r.lang, .name = id});
  }
  snapshot.list_error = r.list_error;
  snapshot.installed = {{.id = "local", .name = "Local", .entry_count = 9, .enabled = true}};
  if (r.hotwords) snapshot.hotwords = HotState{.etag = "h", .refreshed_at = 1, .entry_count = 42};
  snapshot.hotwords_enabled = r.hotwords_enabled;
  return wordpack_snapshot_json(snapshot);
}

// The text carries the snapshot, and nullopt gives a reply without one. A refusal may carry a
// snapshot as well.
Response result(bool ok, std::string message, std::optional<std::string> text) {
  return Response{response::ControlResult{ok, std::move(message), std::nullopt, std::move(text), "", ""}};
}
Response agreed(const Reply& r) { return result(true, "", snapshot_text(r)); }

// nullopt stands for a page without word pack state or without a catalog, an empty vector for a
// catalog with no packs, so a test can tell the two apart.
std::optional<std::vector<std::string>> cloud_ids(const SettingsWindowState& s) {
  if (!s.page_data.wordpack_state || !s.page_data.wordpack_state->catalog) return std::nullopt;
  std::vector<std::string> ids;
  for (const settings_model::WordPackEntry& pack : *s.page_data.wordpack_state->catalog) ids.push_back(pack.id);
  return ids;
}

// Drives the page's own starters and gestures against the scripted route. A job runs on a thread
// and leaves its result in a queue, and the state changes only when drain applies that result, so
// a test can look at the time in between.
class WordPackWindowTest : public testing::ActivationTest {
 protected:
  void SetUp() override {
    ActivationTest::SetUp();
    write_settings(R"({"ui_language":"en"})");
    state_.emplace(make_state());
    state_->settings.ui_language = UiLanguage::En;
  }
  void TearDown() override {
    // The threads are joined and leftover results thrown away before the state goes, so nothing
    // started here is applied in a later test.
    starter_.join_all();
    (void)take_job_results();
    state_.reset();
    ActivationTest::TearDown();
  }

  SettingsWindowState& state() { return *state_; }
  // Every job ended and its result applied as the drain does.
  void drain() {
    // Without the join a result still on its way would be passed over and the busy mark left
    // standing.
    starter_.join_all();
    for (JobEvent& event : take_job_results()) (void)apply_job_event(state(), event);
  }
  // The action sent through the page's own starter, answered with reply and applied.
  void answer(const Response& reply, ControlAction action) {
    // The reply has to be in place before the job starts, since its thread may ask the route at
    // once.
    route_.answer_with(reply);
    row_action_jobs().wordpack(state(), std::move(action));
    drain();
  }
  void list(const Response& reply, bool refresh) {
    answer(reply, act::WordPackList{std::string(language_code(wordpack_language_choice(state()))), refresh});
  }

  // Members are destroyed in reverse order, so the queue and the installed jobs outlast the
  // starter. The threads themselves are already joined in TearDown, before any member goes.
  testing::EmptyJobQueue queue_;
  InstalledWordPackJobs installed_;
  testing::JoiningJobStarter starter_;
  testing::ScriptedJobRoute route_{agreed({})};
  std::optional<SettingsWindowState> state_;
};

TEST_F(WordPackWindowTest, ASecondGestureWhileAJobRunsSendsNothingAndTheFirstResultStillLands) {
  route_.answer_with(agreed({.remote = std::vector<std::string>{"daily"}}));
  page_job_starters().wordpack_list(state(), true);
  EXPECT_TRUE(state().page_data.wordpack_busy);
  starter_.join_all();
  // The first job has answered, but its result is not applied yet: the window still counts it running.
  run_row_action(state(), RowAction(RowActionKind::RefreshWordPacks));
  run_row_action(state(), RowAction(RowActionKind::RetryWordPacks));
  row_action_jobs().wordpack(state(), act::WordPackDownload{"mvf", "daily"});
  apply_window_option(state(), "ux.opt.wordpack_lang", 2);
  // The refresh, the retry, the download and the language choice were all turned away while the
  // mark stood, so the first list is the only action sent and remains the one kept for retry.
  EXPECT_EQ(route_.actions(), (std::vector<ControlAction>{act::WordPackList{"mvf", true}}));
  EXPECT_EQ(state().wordpack_last_action, ControlAction(act::WordPackList{"mvf", true}));
  EXPECT_TRUE(state().page_data.wordpack_busy);

  drain();
  EXPECT_FALSE(state().page_data.wordpack_busy);
  ASSERT_TRUE(state().wordpack_snapshot.has_value());
  EXPECT_EQ(state().wordpack_snapshot->lang, "mvf");
  EXPECT_EQ(cloud_ids(state()), std::vector<std::string>{"daily"});
}

TEST_F(WordPackWindowTest, AListWithoutRefreshKeepsTheCloudListOnlyForTheSameLanguageWithoutAListError) {
  struct Case {
    const char* name;
    Reply second;
    std::optional<std::vector<std::string>> cloud;
    std::string status;
  };
  // The first reply offers daily and places. A second one for mvf without a cloud list keeps them,
  // one for zh or with a list error drops them, and one with an empty list replaces them.
  const Case cases[] = {
      {"same language, no cloud list", {}, std::vector<std::string>{"daily", "places"}, ""},
      {"another language", {.lang = "zh"}, std::nullopt, ""},
      {"the list failed", {.list_error = "timed out"}, std::nullopt, "timed out"},
      {"an empty cloud list offers nothing", {.remote = std::vector<std::string>{}}, std::vector<std::string>{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts without a snapshot, so a cloud list kept from the row before cannot pass for
    // this row's.
    state().wordpack_snapshot.reset();
    list(agreed({.remote = std::vector<std::string>{"daily", "places"}}), true);
    ASSERT_EQ(cloud_ids(state()), (std::vector<std::string>{"daily", "places"}));
    // The request names the window's own choice in every row. Only the lang in the reply differs,
    // and that decides whether the old cloud list is kept.
    list(agreed(c.second), false);
    EXPECT_EQ(cloud_ids(state()), c.cloud);
    EXPECT_EQ(state().page_data.wordpack_error, c.status);
    ASSERT_TRUE(state().wordpack_snapshot.has_value());
    EXPECT_EQ(state().wordpack_snapshot->lang, c.second.lang);
  }
}

TEST_F(WordPackWindowTest, AnAgreementWithoutAReadableSnapshotSaysTheServiceIsDownAndKeepsTheOldOne) {
  // Four unreadable answers: no text, a document without the overlay_count that the next one has,
  // hotwords_enabled as a string, and a full document with one character after its end. The last
  // offers the pack other, so applying it by mistake would show in the cloud list.
  const std::optional<std::string> texts[] = {
      std::nullopt,
      R"({"lang":"mvf","installed":[],"hotwords_enabled":true})",
      R"({"lang":"mvf","installed":[],"hotwords_enabled":"true","overlay_count":0})",
      snapshot_text({.remote = std::vector<std::string>{"other"}}) + "x",
  };
  for (const std::optional<std::string>& text : texts) {
    SCOPED_TRACE(text.value_or("no text"));
    list(agreed({.remote = std::vector<std::string>{"daily"}}), true);
    const std::optional<settings_control::Snapshot> before = state().wordpack_snapshot;
    list(result(true, "", text), true);
    EXPECT_EQ(state().page_data.wordpack_error, "The input method service is not running");
    EXPECT_EQ(state().wordpack_snapshot, before);
    EXPECT_EQ(cloud_ids(state()), std::vector<std::string>{"daily"});
    EXPECT_EQ(state().wordpack_last_action, ControlAction(act::WordPackList{"mvf", true})) << "kept for retry";
    EXPECT_TRUE(state().page_data.hotwords_line.empty());
  }
}

TEST_F(WordPackWindowTest, TheHotWordLineNeedsTheSettingTheServicesSwitchAndAHotWordState) {
  struct Case {
    const char* name;
    bool setting;
    Reply reply;
    std::string line;
  };
  // The first row meets all three conditions, and each later row takes away a single one, so an
  // empty line can be traced to its cause.
  const Case cases[] = {
      {"all there", true, {}, "42 entries"},
      {"hot words null", true, {.hotwords = false}, ""},
      {"off in the service", true, {.hotwords_enabled = false}, ""},
      {"setting off", false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state().settings.hotwords_enabled = c.setting;
    // A leftover text shows that the line is worked out anew for each reply: three of the rows
    // expect it to be emptied, not merely left alone.
    state().page_data.hotwords_line = "stale";
    list(agreed(c.reply), false);
    EXPECT_EQ(state().page_data.hotwords_line, c.line);
  }
}

TEST_F(WordPackWindowTest, ARefusalKeepsItsActionForRetryAndASuccessForgetsIt) {
  answer(result(false, "Download failed", snapshot_text({})), act::WordPackDownload{"mvf", "daily"});
  EXPECT_EQ(state().page_data.wordpack_error, "Download failed");
  EXPECT_TRUE(state().wordpack_snapshot.has_value()) << "a refusal's readable snapshot is shown";
  EXPECT_EQ(state().wordpack_last_action, ControlAction(act::WordPackDownload{"mvf", "daily"}));

  // Forgets the download already recorded, so the check below sees only what the retry sends.
  route_.clear();
  route_.answer_with(agreed({}));
  run_row_action(state(), RowAction(RowActionKind::RetryWordPacks));
  drain();
  EXPECT_EQ(route_.actions(), (std::vector<ControlAction>{act::WordPackDownload{"mvf", "daily"}}));
  EXPECT_TRUE(state().page_data.wordpack_error.empty());
  EXPECT_FALSE(state().wordpack_last_action.has_value());

  // With nothing left to retry, retry sends nothing.
  run_row_action(state(), RowAction(RowActionKind::RetryWordPacks));
  starter_.join_all();
  // The one action is the earlier retry's; a retry with nothing stored must not set the busy mark
  // either, as no result would come to clear it.
  EXPECT_EQ(route_.actions().size(), 1U);
  EXPECT_FALSE(state().page_data.wordpack_busy);
}

// The body's failure reaches the page as a status line instead of a running mark that never ends.
TEST_F(WordPackWindowTest, AJobThatCannotRunOrThrowsStillEndsTheRunningMark) {
  // When no thread can be started a result must still reach the queue. Otherwise the busy mark
  // would stay and every later word pack job would be turned away.
  starter_.refuse_threads(true);
  page_job_starters().wordpack_list(state(), true);
  starter_.refuse_threads(false);
  drain();
  EXPECT_FALSE(state().page_data.wordpack_busy);
  EXPECT_FALSE(state().page_data.wordpack_error.empty());
  EXPECT_EQ(running_job_count(), 0);

  NullLogSink log;
  const settings_link::ControlLink throwing{
      [](const std::filesystem::path&, ControlAction, std::chrono::milliseconds) -> settings_link::ControlOutcome {
        throw std::runtime_error("reply lost");
      },
      &log};
  // The route holds only the address of the local link, so drain joins the job and the route is
  // put back before that link goes out of scope.
  settings_control::replace_job_route(settings_control::ControlRoute{"/nowhere/TavnType_test_v1", &throwing});
  page_job_starters().wordpack_list(state(), true);
  drain();
  settings_control::replace_job_route(std::nullopt);
  EXPECT_FALSE(state().page_data.wordpack_busy);
  // The exception's own text becomes the status line, and the action is kept so that it can be
  // retried.
  EXPECT_EQ(state().page_data.wordpack_error, "reply lost");
  EXPECT_EQ(state().wordpack_last_action, ControlAction(act::WordPackList{"mvf", true}));
}

TEST_F(WordPackWindowTest, EachGestureSendsItsAction) {
  // The hot word setting starts out on, so the two flips below go off and on again; either way a
  // HotwordsRefresh is sent.
  write_settings(R"({"ui_language":"en","hotwords_enabled":true})");
  state() = make_state();
  state().settings.ui_language = UiLanguage::En;
  kinds::WordPack pack{.lang = "mvf", .pack_id = "news", .name = "News", .buttons = {}};
  // The last value picks the action: 2 downloads, 0 disables and 1 enables. It is not the button's
  // place in the row, which is what press takes, so press(0) sends the download.
  pack.buttons = {{"Update", true, 2}, {"Disable", true, 0}, {"Enable", true, 1}};
  const auto press = [&](std::uint64_t button) {
    // The page is put in place again for each press and the button is found by hit testing, so the
    // press goes by coordinates, as a click would.
    use_page(state(), testing::page_of("wordpacks", {testing::row_of_kind("dyn.row", pack)}));
    const std::optional<settings_layout::HitItem> item = find_item(state(), HitKind::ChipHit, "dyn.row", button);
    ASSERT_TRUE(item.has_value());
    state().toast_text.clear();
    EXPECT_TRUE(on_setting_changed(state(), testing::centre_x(item->rect), testing::centre_y(item->rect)));
    EXPECT_EQ(state().toast_text, "Working…");
    // Clears the busy mark; without it the next gesture would be turned away and send nothing.
    drain();
  };
  const auto flip_hot_words = [&] {
    use_page(state(), testing::page_of("wordpacks", {testing::row_of_kind("hotwords_enabled", kinds::Toggle{})}));
    const std::optional<settings_layout::HitItem> item = find_item(state(), HitKind::SwitchHit, "hotwords_enabled");
    ASSERT_TRUE(item.has_value());
    EXPECT_TRUE(on_setting_changed(state(), testing::centre_x(item->rect), testing::centre_y(item->rect)));
    drain();
  };
  press(0);
  press(1);
  press(2);
  flip_hot_words();
  flip_hot_words();
  // Option 1 is mn_cyrl and option 2 is zh, as the expected actions show.
  apply_window_option(state(), "ux.opt.wordpack_lang", 1);
  drain();
  // Offline, choosing a language asks for its list without a refresh, while the explicit refresh
  // gesture still asks for one: {"zh", false}, then {"zh", true}.
  state().settings.offline_mode = true;
  apply_window_option(state(), "ux.opt.wordpack_lang", 2);
  drain();
  run_row_action(state(), RowAction(RowActionKind::RefreshWordPacks));
  drain();
  EXPECT_EQ(route_.actions(), (std::vector<ControlAction>{
                                  act::WordPackDownload{"mvf", "news"},
                                  act::WordPackSetEnabled{"mvf", "news", false},
                                  act::WordPackSetEnabled{"mvf", "news", true},
                                  act::HotwordsRefresh{"mvf"},
                                  act::HotwordsRefresh{"mvf"},
                                  act::WordPackList{"mn_cyrl", true},
                                  act::WordPackList{"zh", false},
                                  act::WordPackList{"zh", true},
                              }));
}

TEST_F(WordPackWindowTest, ChoosingAnotherLanguageDropsWhatTheOldOneShowed) {
  // A refusal that carries a readable snapshot fills both the status line and the page, so the
  // change of language has something of each to drop.
  list(result(false, "Download failed", snapshot_text({.remote = std::vector<std::string>{"daily"}})), true);
  ASSERT_TRUE(state().wordpack_snapshot.has_value());
  // This reply has no snapshot, and the checks come before drain, so the emptied fields are the
  // work of the choice itself and not of an answer.
  route_.answer_with(result(true, "", std::nullopt));
  apply_window_option(state(), "ux.opt.wordpack_lang", 1);
  EXPECT_FALSE(state().wordpack_snapshot.has_value());
  EXPECT_FALSE(state().page_data.wordpack_state.has_value());
  EXPECT_TRUE(state().page_data.hotwords_line.empty());
  EXPECT_TRUE(state().page_data.wordpack_error.empty());
  EXPECT_TRUE(state().page_data.wordpack_busy) << "the new language's list is asked for";
  drain();
}

// No window is created for this handle; the published one and the one given to the dispatcher only
// have to be the same.
constexpr WindowHandle kWindow{78};

// The confirmed delete through the dispatcher, its question answered by the test.
class WordPackRemoveTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The state lives in the thread's cell here and not in the fixture, because the dispatcher
    // takes its queue from there.
    SettingsWindowState state(testing::empty_fonts());
    state.settings.ui_language = UiLanguage::En;
    install_window_state(std::move(state));
    publish_settings_window(kWindow);
    // The asker is kept outside the fixture and this one captures this, so the former asker is
    // saved and put back in TearDown. The question is recorded as title and body, and answer_
    // decides the reply.
    previous_asker_ = set_confirmation_asker([this](WindowHandle, const ConfirmationAsk& ask) {
      asked_.push_back(ask.prompt ? ask.prompt->title + " | " + ask.prompt->body : std::string());
      return answer_;
    });
  }
  void TearDown() override {
    starter_.join_all();
    set_confirmation_asker(previous_asker_);
    clear_published_settings_window();
    if (window_state_cell().present()) discard_window_state();
    TempDirTest::TearDown();
  }
  static void run(PendingAction action) {
    {
      // The borrow ends with the block, since the dispatcher needs the cell for itself.
      StateBorrow state = window_state_cell().borrow("test");
      state->pending_actions.push_back(std::move(action));
    }
    run_settings_action(kWindow);
  }
  void drain() {
    // Joined before the borrow is taken, so the cell is not held while jobs are still running.
    starter_.join_all();
    StateBorrow state = window_state_cell().borrow("test");
    for (JobEvent& event : take_job_results()) (void)apply_job_event(*state.get(), event);
  }
  static pending::RemoveWordPack removal() {
    return pending::RemoveWordPack{"mvf", "news", "News", ui_string_tables(UiLanguage::En)};
  }

  testing::EmptyJobQueue queue_;
  InstalledWordPackJobs installed_;
  testing::JoiningJobStarter starter_;
  // Refuses by default, so a confirmed delete fails and leaves an action to retry.
  testing::ScriptedJobRoute route_{result(false, "Delete failed", std::nullopt)};
  std::vector<std::string> asked_;
  bool answer_ = true;

 private:
  ConfirmationAsker previous_asker_;
};

TEST_F(WordPackRemoveTest, ACancelledDeleteSendsNothing) {
  answer_ = false;
  run(removal());
  // Waits for a job that might have been started by mistake, so the empty list of actions is not
  // just a matter of timing.
  starter_.join_all();
  // The question shows the pack's name, News, and not its id, news.
  EXPECT_EQ(asked_, std::vector<std::string>{"Delete | News"});
  EXPECT_TRUE(route_.actions().empty());
}

TEST_F(WordPackRemoveTest, RetryAfterAFailedDeleteSendsItAgainWithoutAsking) {
  run(removal());
  EXPECT_EQ(window_state_cell().borrow("test")->toast_text, "Working…");
  drain();
  {
    StateBorrow state = window_state_cell().borrow("test");
    EXPECT_EQ(state->page_data.wordpack_error, "Delete failed");
    // Retry sends the stored control action itself and not the pending one that asks, so no second
    // question comes up. The drain stands outside this block because it borrows the cell too.
    run_row_action(*state.get(), RowAction(RowActionKind::RetryWordPacks));
  }
  drain();
  EXPECT_EQ(asked_.size(), 1U) << "asked once, for the first press";
  const ControlAction remove = act::WordPackRemove{"mvf", "news"};
  EXPECT_EQ(route_.actions(), (std::vector<ControlAction>{remove, remove}));
}

}  // namespace
}  // namespace tavn::settings_window
