// SPDX-License-Identifier: Apache-2.0
// Where a navigation target takes the window, and the sheets it opens: the page names and their
// aliases, the phrase editor read from phrases.tsv of the data root, the offline page asked of the
// service, the translate page's work stopped on leaving it, and the page beneath a sheet kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "job_test_support.h"
#include "model/page_names.h"
#include "phrase/phrase_file.h"
#include "platform/window_system/window_focus.h"
#include "settings_window_fixture.h"
#include "text_field_fixture.h"
#include "temp_dir/temp_dir_test.h"
#include "text_catalog/ui_strings.h"
#include "window/activation.h"
#include "window/navigation_targets.h"
#include "window/page_data_reload.h"
#include "window/page_navigation.h"
#include "window/text_fields.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

namespace act = control_action;
using settings_model::SheetKind;

// A phrase whose id is exactly 40 bytes, the longest a target may name.
const std::string kLongestId = "p_" + std::string(38, 'x');

// The data root of the test's folder, holding a phrases.tsv with p_test and the 40-byte id.
class NavigationTargets : public testdata::TempDirTest {
 protected:
  // The order counts: the variable and phrases.tsv must be there before the page data is loaded,
  // and the page list must be built before show() can find "input" in it.
  void SetUp() override {
    TempDirTest::SetUp();
    // Kept as an optional copy, so that TearDown can tell a variable that was unset from one set
    // to an empty text.
    if (const char* old = std::getenv("TAVN_DATA_DIR")) old_root_ = old;
    ::setenv("TAVN_DATA_DIR", dir_.c_str(), 1);
    // Each line holds the id, the text, the shortcut and three numbers, parted by tabs. The text
    // of p_test has a backslash and an n in the file, which the editor must show as a real line
    // break; the second phrase has an empty shortcut.
    testdata::write_file(dir_ / "phrases.tsv", std::string(kPhrasesFirstLine) + "p_test\t你好，\\n世界\tnh\t1\t0\t0\n" +
                                                   kLongestId + "\t最长的编号\t\t2\t0\t0\n");
    state_.data_dir = dir_;
    state_.settings.ui_language = UiLanguage::En;
    state_.client_width = 1000;
    state_.client_height = 720;
    // As the window's creation does: the pages are built from the data folder's files.
    reload_page_data(state_);
    refresh_page(state_);
    show("input");
  }
  // The environment belongs to the whole process, so it is put back for the tests that run after
  // this one.
  void TearDown() override {
    if (old_root_) {
      ::setenv("TAVN_DATA_DIR", old_root_->c_str(), 1);
    } else {
      ::unsetenv("TAVN_DATA_DIR");
    }
    TempDirTest::TearDown();
  }

  // Sets the page directly, without the work that open_settings_target does on leaving or opening
  // one. The ASSERT ends only this helper, not the calling test.
  void show(std::string_view page) {
    state_.current_page = testing::page_position(state_.page_models, page);
    ASSERT_LT(state_.current_page, state_.page_models.size()) << page;
  }
  // A page that is not listed gets a position at or past the end of the list, hence the comparison
  // with the size.
  bool has_page(std::string_view page) const {
    return testing::page_position(state_.page_models, page) < state_.page_models.size();
  }
  std::string text(std::string_view key) const { return localized_text(state_ui_tables(state_), key); }

  // A bare state with no window behind it: what would reach native fields can be read here as
  // requests, such as text_fields_to_destroy and pending_text_focus.
  SettingsWindowState state_{testing::empty_fonts()};
  std::optional<std::string> old_root_;
};

TEST_F(NavigationTargets, PageNamesAndAliasesOpenTheirPageAtItsTopAndTheRestChangeNothing) {
  struct Case {
    std::string target;
    std::string_view page;  // empty: the page stays "input", scrolled, with its message
    std::optional<bool> clipboard_tab{};
  };
  // The phrase targets fail on an empty id, on 41 bytes (the longest id and one more) and on a
  // space in the id. "About" fails because names are matched by case. "clipboard" and "phrases"
  // lead to the same page and differ only in its tab.
  const std::vector<Case> cases = {
      {"help", "about"},
      {"backup", "sync"},
      {"clipboard", "phrase", true},
      {"phrases", "phrase", false},
      {"tools", "phrase", false},
      {"phrase", "phrase", false},
      {"apps", "input"},
      {"about", "about"},
      {"edit-phrase:", ""},
      {"edit-phrase:" + kLongestId + "x", ""},
      {"edit-phrase:p test", ""},
      {"nope", ""},
      {"", ""},
      {"About", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    show("input");
    // Scroll, focus and toast all start from values a fresh page would not have, so both a reset
    // and a refusal to touch them can be seen.
    state_.scroll_offset = 30.0F;
    state_.focused_item_id = "input.fuzzy";
    state_.toast_text = "Saved";
    // The tab starts as the opposite of what is expected. For "clipboard" it starts on the phrases
    // and for "phrase" on the clipboard, so a target that leaves the tab alone fails.
    state_.page_data.phrase_tab_clipboard = !c.clipboard_tab.value_or(false);
    open_settings_target(state_, c.target);
    const bool moved = !c.page.empty();
    EXPECT_EQ(current_page_id(state_), moved ? c.page : "input");
    EXPECT_FLOAT_EQ(state_.scroll_offset, moved ? 0.0F : 30.0F);
    EXPECT_EQ(state_.focused_item_id, moved ? std::nullopt : std::optional<std::string>("input.fuzzy"));
    EXPECT_EQ(state_.toast_text, moved ? "" : "Saved");
    EXPECT_FALSE(state_.active_sheet.has_value());
    if (c.clipboard_tab) {
      EXPECT_EQ(state_.page_data.phrase_tab_clipboard, *c.clipboard_tab);
      // The tab control counts its choices from 0: the phrases are 0 and the clipboard is 1.
      const settings_model::RowValue tab = settings_model::RowValue::choice(*c.clipboard_tab ? 1 : 0);
      EXPECT_EQ(window_row_value(state_, "ux.opt.phrase_tab"), tab);
      // And the frame draws the tab control so.
      const auto& rows = state_.page_models[state_.current_page].rows;
      const auto row = std::ranges::find(rows, std::string_view("ux.opt.phrase_tab"), &settings_model::PageRow::id);
      ASSERT_NE(row, rows.end());
      // The drawn values stand in the order of the page's rows, so the row's distance from the
      // first one is also the index of its value.
      EXPECT_EQ(current_row_values(state_).at(static_cast<std::size_t>(row - rows.begin())), tab);
    }
  }
}

TEST_F(NavigationTargets, AiOpensTheTranslatePageAndAsksTheServiceForTheWritingTool) {
  // Locals go in reverse order, so the queue is declared first: its closing check for running jobs
  // then comes after the starter has joined its threads.
  testing::EmptyJobQueue queue;
  testing::JoiningJobStarter starter;
  testing::ScriptedJobRoute route(Response{response::ControlAck{true, "", std::nullopt, std::nullopt}});
  for (const char* target : {"translate", "ai"}) {
    SCOPED_TRACE(target);
    show("input");
    open_settings_target(state_, target);
    EXPECT_EQ(current_page_id(state_), "translate");
    // The requests are made on the jobs' threads, so they are complete only after the join;
    // counting earlier could miss one.
    starter.join_all();
    const std::vector<ControlAction> actions = route.actions();
    const auto asked = std::ranges::count(actions, ControlAction{act::OpenWritingTool{}});
    // Both targets open the same page, but only "ai" asks for the writing tool as well.
    EXPECT_EQ(asked, std::string_view(target) == "ai" ? 1 : 0);
    EXPECT_EQ(std::ranges::count(actions, ControlAction{act::OfflineStatus{false}}), 1) << "the page's own job";
    // The counts above are for one target, so what this pass noted must not be added to the next.
    route.clear();
  }
}

TEST_F(NavigationTargets, APhraseTargetOpensTheEditSheetFilledFromPhrasesTsvOrSaysItIsNotThere) {
  struct Case {
    std::string id;
    std::optional<std::string> text;  // none: not in phrases.tsv
    std::string shortcut;
  };
  // The first phrase has a line break and a shortcut, the second an id of the full 40 bytes and no
  // shortcut, and the third is in no line of the file.
  const Case cases[] = {{"p_test", "你好，\n世界", "nh"}, {kLongestId, "最长的编号", ""}, {"p_gone", std::nullopt, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    (void)close_sheet(state_);
    // Otherwise the id edited in the pass before would still be there when "p_gone" expects none.
    forget_phrase_edit(state_);
    // Starting away from the phrase page shows that the target itself goes there, with or without
    // a phrase to edit.
    show("about");
    state_.scroll_offset = 12.0F;
    state_.toast_text = "Saved";
    open_settings_target(state_, "edit-phrase:" + c.id);
    // An unknown phrase still takes the window to the phrase page; only the sheet is left out, and
    // the toast says why.
    if (!c.text) {
      EXPECT_FALSE(state_.active_sheet.has_value());
      EXPECT_EQ(current_page_id(state_), "phrase");
      EXPECT_EQ(state_.toast_text, text("msg.phrase_not_found"));
      EXPECT_EQ(state_.toast_text, "Phrase not found");
      EXPECT_EQ(state_.edited_phrase_id, std::nullopt);
      continue;
    }
    ASSERT_TRUE(state_.active_sheet.has_value());
    EXPECT_EQ(state_.active_sheet->kind, SheetKind::PhraseEdit);
    const OpenSheet& sheet = *state_.active_sheet;
    ASSERT_LT(sheet.saved_page, sheet.saved_pages.size());
    EXPECT_EQ(sheet.saved_pages[sheet.saved_page].id, "phrase") << "the editor opens over the phrase page";
    // The scroll was 12 on the page before. The phrase page is opened at its top first and only
    // then saved beneath the sheet, so closing the editor returns to 0.
    EXPECT_FLOAT_EQ(sheet.saved_scroll, 0.0F);
    EXPECT_EQ(state_.text_values.at("ux.txt.phrase_edit_text"), *c.text);
    EXPECT_EQ(state_.text_values.at("ux.txt.phrase_edit_code"), c.shortcut);
    EXPECT_EQ(state_.edited_phrase_id, c.id);
    // The field is only named here, as there is no window; ForwardedPhraseTarget below shows the
    // focus arriving on the native field.
    EXPECT_EQ(state_.pending_text_focus, "ux.txt.phrase_edit_text");
    EXPECT_EQ(state_.toast_text, "");
  }
}

TEST_F(NavigationTargets, WhileASheetOrAQuestionIsOpenEveryTargetIsIgnored) {
  // Two things block a target, an open question and an open sheet, and each is tried alone.
  for (const bool question : {false, true}) {
    SCOPED_TRACE(question ? "question" : "phrase add sheet");
    (void)close_sheet(state_);
    show("input");
    if (question) {
      state_.confirm_dialog = ConfirmDialog{};
    } else {
      open_sheet(state_, SheetKind::PhraseAdd);
    }
    const settings_model::PageModel pages = state_.page_models;
    const std::size_t page = state_.current_page;
    // One target of each sort: a plain page, one that also asks the service, a tab alias, a phrase
    // that exists and one that doesn't. The last would leave "Phrase not found" in the toast if it
    // were not ignored.
    for (const std::string target : {"about", "ai", "clipboard", "edit-phrase:p_test", "edit-phrase:p_gone"}) {
      SCOPED_TRACE(target);
      open_settings_target(state_, target);
      EXPECT_EQ(state_.page_models, pages);
      EXPECT_EQ(state_.current_page, page);
      EXPECT_EQ(state_.toast_text, "");
      EXPECT_EQ(state_.edited_phrase_id, std::nullopt);
      EXPECT_EQ(state_.active_sheet.has_value(), !question);
      if (!question) EXPECT_EQ(state_.active_sheet->kind, SheetKind::PhraseAdd);
    }
    // close_sheet at the top of the loop deals with a sheet only, so the question is taken away
    // here.
    state_.confirm_dialog.reset();
  }
}

TEST_F(NavigationTargets, ASecondStartsPageIndexesOpenTheirPagesAndFifteenOnNamesNone) {
  testing::EmptyJobQueue queue;
  testing::JoiningJobStarter starter;
  testing::ScriptedJobRoute route(Response{response::ControlAck{true, "", std::nullopt, std::nullopt}});
  // The offline page is offered by the client configuration here, so no request is made.
  state_.offline_feature = true;
  // The page list is rebuilt for the flag to take effect; without this, index 14 would find no
  // page in it.
  refresh_page(state_);
  struct Case {
    std::uint64_t index;
    std::string_view page;
    bool clipboard_tab = false;
  };
  // Two pages are reached by two indexes each: 5 and 6 both open "phrase", on the phrases and on
  // the clipboard tab, while 4 and 13 both open "translate".
  const Case cases[] = {{0, "welcome"},    {1, "input"},     {2, "lang"},     {3, "voice"},   {4, "translate"},
                        {5, "phrase"},     {6, "phrase", true}, {7, "wordpacks"}, {8, "appearance"},
                        {9, "shortcut"},   {10, "sync"},     {11, "account"}, {12, "about"},  {13, "translate"},
                        {14, "offline_ai"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    show("input");
    const auto name = settings_model::page_name_at_index(c.index);
    ASSERT_TRUE(name.has_value());
    open_settings_target(state_, *name);
    EXPECT_EQ(current_page_id(state_), c.page);
    if (c.page == "phrase") EXPECT_EQ(state_.page_data.phrase_tab_clipboard, c.clipboard_tab);
  }
  // 15 is the first index past the names. The largest 64-bit value is tried too, as a number that
  // a narrowing conversion would turn into a smaller one.
  for (const std::uint64_t index : {15ULL, 16ULL, ~0ULL}) EXPECT_EQ(settings_model::page_name_at_index(index), std::nullopt);
}

// The requests the window's thread makes for the offline status, told from the jobs' by the wait
// they are held to; the page's own status job asks through the same link from its thread.
class OfflineStatusLink {
 public:
  // The route holds a pointer to link_, which is complete by the time the constructor's body runs.
  explicit OfflineStatusLink(settings_link::ControlOutcome answer) : answer_(std::move(answer)) {
    settings_control::replace_job_route(settings_control::ControlRoute{"/nowhere/TavnType_test_v1", &link_});
  }
  // The route is withdrawn before the members go, so that no later request finds a pointer to a
  // link that is gone.
  ~OfflineStatusLink() { settings_control::replace_job_route(std::nullopt); }
  OfflineStatusLink(const OfflineStatusLink&) = delete;
  OfflineStatusLink& operator=(const OfflineStatusLink&) = delete;

  // A copy made under the lock, since jobs may be asking through the same link meanwhile.
  std::vector<ControlAction> window_thread_actions() {
    std::lock_guard lock(mutex_);
    return window_thread_;
  }

 private:
  settings_link::ControlOutcome answer_;
  NullLogSink log_;
  std::mutex mutex_;
  std::vector<ControlAction> window_thread_;
  // Declared last, so that the mutex, the list and the answer its function uses are made before it
  // and destroyed after it.
  settings_link::ControlLink link_{
      [this](const std::filesystem::path&, ControlAction action, std::chrono::milliseconds bound) {
        std::lock_guard lock(mutex_);
        // Only requests held to the window thread's wait are noted. A job's request with another
        // wait gets the same answer but does not count.
        if (bound == settings_link::kWindowThreadReplyBound) window_thread_.push_back(std::move(action));
        return answer_;
      },
      &log_};
};

TEST_F(NavigationTargets, AMissingOfflinePageIsAskedOfTheServiceOnceWithinTheWindowThreadsWait) {
  OfflineSnapshot offered;
  offered.visible = true;
  OfflineSnapshot hidden;
  hidden.visible = false;
  using Failure = settings_link::ControlFailure;
  struct Case {
    const char* what;
    settings_link::ControlOutcome answer;
    bool page;
  };
  // Only a record that says visible brings the page. A record that hides it, a success without a
  // record, a timeout and a failed link all leave the window on "input".
  const Case cases[] = {
      {"offered", Response{response::ControlResult{true, "", offered, std::nullopt, "", ""}}, true},
      {"not offered", Response{response::ControlResult{true, "", hidden, std::nullopt, "", ""}}, false},
      {"no record", Response{response::ControlAck{true, "", std::nullopt, std::nullopt}}, false},
      {"timed out", std::unexpected(Failure{settings_link::ControlFailureKind::timed_out, "late"}), false},
      {"service down", std::unexpected(Failure{settings_link::ControlFailureKind::failed, "down"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::EmptyJobQueue queue;
    testing::JoiningJobStarter starter;
    // A status held from before, hiding the page; the configuration does not offer it.
    show("input");
    // With a status that hides the page already held, the window must still ask anew instead of
    // trusting the old one.
    state_.page_data.offline_status = hidden;
    refresh_page(state_);
    ASSERT_FALSE(has_page("offline_ai"));
    {
      // The link lives only in this block, so the jobs that may ask through it are joined before
      // the block ends.
      OfflineStatusLink link(c.answer);
      open_settings_target(state_, "offline");
      starter.join_all();  // the page's own status job, if it opened
      // Exactly one request, whatever the answer: a timeout or a failure is not tried again on the
      // window's thread.
      EXPECT_EQ(link.window_thread_actions(), std::vector<ControlAction>{act::OfflineStatus{false}});
    }
    EXPECT_EQ(has_page("offline_ai"), c.page);
    EXPECT_EQ(current_page_id(state_), c.page ? "offline_ai" : "input");
    // The first two cases answer with a record, so a status is held after them, even the one that
    // hides the page. In the other three the status held from before is dropped too, and none is
    // left.
    const bool answered_with_record = c.answer.has_value() && std::holds_alternative<response::ControlResult>(*c.answer);
    EXPECT_EQ(state_.page_data.offline_status.has_value(), answered_with_record) << "a failure leaves no status";
  }
  // With the page there nothing is asked on the window thread.
  state_.page_data.offline_status = offered;
  refresh_page(state_);
  testing::JoiningJobStarter starter;
  // This answer carries no record and so could not bring the page; that it opens rests on the
  // status already held.
  OfflineStatusLink link(Response{response::ControlAck{true, "", std::nullopt, std::nullopt}});
  open_settings_target(state_, "offline_ai");
  EXPECT_EQ(current_page_id(state_), "offline_ai");
  starter.join_all();
  // The page's own job may have asked through this link, but not under the window thread's wait,
  // so the list stays empty.
  EXPECT_TRUE(link.window_thread_actions().empty());
  (void)take_job_results();
}

TEST_F(NavigationTargets, LeavingTheTranslatePageStopsItsRecordingAndDropsItsLateResults) {
  struct Case {
    const char* target;
    bool leaves;
  };
  // "clipboard" leaves as well, since it leads to the phrase page. Opening "translate" again and
  // an unknown name both stay, and must not cut off a recording that is under way.
  for (const Case c : {Case{"about", true}, Case{"clipboard", true}, Case{"translate", false}, Case{"nope", false}}) {
    SCOPED_TRACE(c.target);
    testing::EmptyJobQueue queue;
    testing::JoiningJobStarter starter;
    testing::ScriptedJobRoute route(Response{response::ControlAck{true, "", std::nullopt, std::nullopt}});
    show("translate");
    // The test keeps its own share of the flag, so it can still read it after the state has let go
    // of its handle.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    state_.press_and_hold.capture_cancel = stop;
    state_.press_and_hold.capture_running = true;
    state_.page_data.translate_recording = true;
    state_.page_data.translating = true;
    // Results are matched to this number. Leaving the page raises it by one, so an answer to a
    // translation begun before then no longer fits; staying keeps it as it is.
    const std::uint64_t generation = state_.jobs.translation_generation;
    open_settings_target(state_, c.target);
    EXPECT_EQ(stop->load(), c.leaves) << "the capture's stop flag";
    EXPECT_EQ(state_.press_and_hold.capture_cancel == nullptr, c.leaves) << "its handle released";
    EXPECT_EQ(state_.press_and_hold.capture_running, !c.leaves);
    EXPECT_EQ(state_.page_data.translate_recording, !c.leaves);
    EXPECT_EQ(state_.page_data.translating, !c.leaves);
    EXPECT_EQ(state_.jobs.translation_generation, generation + (c.leaves ? 1 : 0));
    starter.join_all();
    // In the two cases that stay, the recording is still marked as running; it is ended here so
    // the next pass begins without one.
    cancel_press_and_hold(state_);
  }
}

TEST_F(NavigationTargets, EachSheetTakesItsFirstFocusAndAKindWithoutASheetOpensNothing) {
  struct Case {
    // A plain number rather than the enum, so that the loop at the end can also try values that
    // have no sheet.
    std::uint8_t kind;
    std::optional<std::string> field;  // none: the close button
  };
  const Case cases[] = {{0, std::nullopt},
                        {6, std::nullopt},
                        {7, "ux.txt.phrase_text"},
                        {8, "ux.txt.phrase_edit_text"},
                        {9, "ux.txt.device_name"},
                        {10, std::nullopt},
                        {12, std::nullopt},
                        {13, std::nullopt},
                        {14, "ux.txt.login_phone"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.kind});
    show("input");
    // A focus left waiting from a page. Each sheet must replace it, with its own first field or,
    // where the close button takes the focus, with nothing.
    state_.pending_text_focus = "ux.txt.tr_input";
    open_sheet(state_, static_cast<SheetKind>(c.kind));
    ASSERT_TRUE(state_.active_sheet.has_value());
    EXPECT_EQ(state_.page_models.size(), 1U) << "the sheet's own page";
    EXPECT_EQ(state_.focused_item_id, c.field.value_or("sheet.close"));
    EXPECT_EQ(state_.pending_text_focus, c.field);
    // Needed before the next pass, because a sheet opened over another one is ignored.
    ASSERT_TRUE(close_sheet(state_));
  }
  // 11 lies between kinds that do have a sheet, 15 follows the last one tried above, and 255 is
  // the largest value a byte holds. The page beneath must stay as it was.
  for (const std::uint8_t kind : {11, 15, 255}) {
    SCOPED_TRACE(int{kind});
    const settings_model::PageModel pages = state_.page_models;
    open_sheet(state_, static_cast<SheetKind>(kind));
    EXPECT_FALSE(state_.active_sheet.has_value());
    EXPECT_EQ(state_.page_models, pages);
  }
}

TEST_F(NavigationTargets, ASheetOverASheetKeepsTheFirst) {
  open_sheet(state_, SheetKind::PhraseAdd);
  const settings_model::PageModel first = state_.page_models;
  state_.toast_text = "Saved";
  // Together with the toast, this shows that the refused sheet has no side effects: opening one
  // normally clears the toast and sets a focus of its own.
  state_.pending_text_focus = "ux.txt.phrase_code";
  open_sheet(state_, SheetKind::Login);
  ASSERT_TRUE(state_.active_sheet.has_value());
  EXPECT_EQ(state_.active_sheet->kind, SheetKind::PhraseAdd);
  EXPECT_EQ(state_.page_models, first);
  EXPECT_EQ(state_.toast_text, "Saved");
  EXPECT_EQ(state_.pending_text_focus, "ux.txt.phrase_code");
  // One close is enough to reach the page, since the second sheet never saved anything to return
  // to.
  ASSERT_TRUE(close_sheet(state_));
  EXPECT_EQ(current_page_id(state_), "input") << "and its page beneath comes back";
}

TEST_F(NavigationTargets, ClosingTheSheetRestoresThePageContextItSaved) {
  // Far past any real page, so relayout brings it down to the furthest scroll the page allows.
  state_.scroll_offset = 1.0e6F;
  relayout(state_);
  ASSERT_GT(state_.scroll_offset, 40.0F) << "the page scrolls";
  // Half of the furthest scroll is neither the top nor the end, so only a true restore can give it
  // back. Rounding down keeps it a whole number within the page.
  state_.scroll_offset = std::floor(state_.scroll_offset / 2);
  relayout(state_);
  const float scroll = state_.scroll_offset;
  state_.focused_item_id = "input.fuzzy";
  state_.text_values["ux.txt.tryout"] = "typed on the page";
  state_.toast_text = "Saved";
  const settings_model::PageModel pages = state_.page_models;
  const std::size_t page = state_.current_page;
  std::vector<settings_model::RowValue> values;
  // Taken by row in page order, so that the list can be compared both with the sheet's saved
  // values and with the rows after closing.
  for (const auto& row : pages[page].rows) values.push_back(window_row_value(state_, row.id));
  // Makes sure the typed text is among the values compared; without it the test could pass while
  // losing what the user typed.
  ASSERT_TRUE(std::ranges::find(values, settings_model::RowValue::text("typed on the page")) != values.end())
      << "a value the window keeps beside the settings";
  // A field with a made-up handle, enough to follow what becomes of it without a native window.
  state_.text_fields.push_back(TextField{.created = true, .window = WindowHandle{77}, .row_id = "ux.txt.tr_input"});

  open_sheet(state_, SheetKind::DeviceName);
  ASSERT_TRUE(state_.active_sheet.has_value());
  const OpenSheet& sheet = *state_.active_sheet;
  EXPECT_EQ(sheet.saved_pages, pages);
  EXPECT_EQ(sheet.saved_page, page);
  EXPECT_FLOAT_EQ(sheet.saved_scroll, scroll);
  EXPECT_EQ(sheet.saved_focus, "input.fuzzy");
  EXPECT_EQ(sheet.saved_values, values);
  // The sheet's own page is the only one in the list, so the index has to be 0 while the sheet is
  // open.
  EXPECT_EQ(state_.current_page, 0U);
  EXPECT_FLOAT_EQ(state_.scroll_offset, 0.0F);
  EXPECT_EQ(state_.toast_text, "");
  EXPECT_TRUE(state_.text_fields.empty()) << "the page's fields are retired";
  // The handle is only put on the list to be destroyed; opening a sheet does not destroy the
  // native field itself.
  EXPECT_EQ(state_.text_fields_to_destroy, std::vector<WindowHandle>{WindowHandle{77}});

  ASSERT_TRUE(close_sheet(state_));
  EXPECT_EQ(state_.page_models, pages);
  EXPECT_EQ(state_.current_page, page);
  EXPECT_FLOAT_EQ(state_.scroll_offset, scroll);
  EXPECT_EQ(state_.focused_item_id, "input.fuzzy");
  std::vector<settings_model::RowValue> after;
  for (const auto& row : pages[page].rows) after.push_back(window_row_value(state_, row.id));
  EXPECT_EQ(after, values);
}

TEST_F(NavigationTargets, ThePhraseEditorForgetsTheEditBeforeAndEachForgetClearsItAll) {
  // Leftovers of an earlier edit. The new phrase's shortcut is empty, and it must overwrite "old"
  // rather than let it stay in the field.
  state_.text_values["ux.txt.phrase_edit_text"] = "an earlier edit";
  state_.text_values["ux.txt.phrase_edit_code"] = "old";
  state_.text_values["ux.txt.tr_input"] = "not the editor's";
  // A row number from an edit begun another way. This phrase is known by its id alone, so the old
  // row must go, or two different phrases would be named at once.
  state_.edited_phrase_row = 4;
  state_.text_fields.push_back(TextField{.created = true, .window = WindowHandle{78}, .row_id = "ux.txt.tr_input"});
  open_phrase_editor(state_, PhraseEntry{.id = "p_new", .text = "新的", .shortcut = ""});
  EXPECT_EQ(state_.edited_phrase_id, "p_new");
  EXPECT_EQ(state_.edited_phrase_row, std::nullopt);
  EXPECT_EQ(state_.text_values.at("ux.txt.phrase_edit_text"), "新的");
  EXPECT_EQ(state_.text_values.at("ux.txt.phrase_edit_code"), "");
  EXPECT_EQ(state_.text_fields_to_destroy, std::vector<WindowHandle>{WindowHandle{78}});
  ASSERT_TRUE(state_.active_sheet.has_value());
  EXPECT_EQ(state_.active_sheet->kind, SheetKind::PhraseEdit);

  // Set again because opening the editor has just cleared it; otherwise forget_phrase_edit would
  // have no row to forget.
  state_.edited_phrase_row = 2;
  forget_phrase_edit(state_);
  EXPECT_EQ(state_.edited_phrase_id, std::nullopt);
  EXPECT_EQ(state_.edited_phrase_row, std::nullopt);
  // The editor's two entries are removed, not set to an empty text, and the value of the field
  // that isn't the editor's is left alone.
  EXPECT_FALSE(state_.text_values.contains("ux.txt.phrase_edit_text"));
  EXPECT_FALSE(state_.text_values.contains("ux.txt.phrase_edit_code"));
  EXPECT_EQ(state_.text_values.at("ux.txt.tr_input"), "not the editor's");
}

// A later start's hand-over on the real window: the editor's native fields hold the phrase and
// the text field takes the keyboard focus.
class ForwardedPhraseTarget : public testing::TextFieldWindowTest {
 protected:
  // Runs ahead of the window's creation, so that the window finds the data root and the phrase
  // from its start.
  void before_create() override {
    if (const char* old = std::getenv("TAVN_DATA_DIR")) old_root_ = old;
    ::setenv("TAVN_DATA_DIR", dir_.c_str(), 1);
    testdata::write_file(dir_ / "phrases.tsv", std::string(kPhrasesFirstLine) + "p_test\t会议改到下午\thy\t1\t0\t0\n");
  }
  // The window goes first, while the variable still names the folder it was created with.
  void TearDown() override {
    TextFieldWindowTest::TearDown();
    if (old_root_) {
      ::setenv("TAVN_DATA_DIR", old_root_->c_str(), 1);
    } else {
      ::unsetenv("TAVN_DATA_DIR");
    }
  }
  std::optional<std::string> old_root_;
};

TEST_F(ForwardedPhraseTarget, TheEditorsFieldsHoldThePhraseAndTheTextTakesTheFocus) {
  const std::string target = "edit-phrase:p_test";
  // The record only points at the text, so the string must live until the message is handled. The
  // size counts bytes without the closing zero: 18 for this target, 12 for "edit-phrase:" and 6
  // for the id.
  CopyDataStruct record{kPhraseHandOver, static_cast<std::uint32_t>(target.size()), target.data()};
  // Sent rather than posted, so the window has dealt with the target when the call returns and the
  // fields can be read at once. The answer 1 means the window accepted it.
  EXPECT_EQ(send_message(window_, kWmCopyData, 0, reinterpret_cast<std::intptr_t>(&record)), 1);
  const WindowHandle text = field("ux.txt.phrase_edit_text");
  EXPECT_EQ(edit_text(text), u"会议改到下午");
  EXPECT_EQ(edit_text(field("ux.txt.phrase_edit_code")), u"hy");
  // The focus must be on the text field itself, not merely wait in the state as in the tests
  // without a window.
  EXPECT_EQ(get_focus(), text);
  // An ASSERT in here leaves only the function passed in, which is enough to keep the next line
  // from reading a sheet that isn't there.
  testing::with_state([](SettingsWindowState& s) {
    ASSERT_TRUE(s.active_sheet.has_value());
    EXPECT_EQ(s.active_sheet->kind, SheetKind::PhraseEdit);
    EXPECT_EQ(s.edited_phrase_id, "p_test");
  });
}

}  // namespace
}  // namespace tavn::settings_window
