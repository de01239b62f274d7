// SPDX-License-Identifier: Apache-2.0
// The batch OCR window's refresh against a batch state the tests drive: what the main button
// offers, which controls are enabled and shown, how sign-out, another account, a late preview,
// the toast, the UI language, the skin's mode and a put-off sign-in show, and that an idle
// refresh changes nothing.
#include "ui/batch_ocr/batch_ocr_refresh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "batch_refresh_fixture.h"
#include "gfx/png.h"
#include "gfx/tool_window/tool_roles.h"
#include "ocr/batch/job_file.h"
#include "platform/window_system/accessibility_events.h"
#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/accessible_props.h"
#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_dwm.h"
#include "platform/window_system/window_focus.h"
#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_ocr_brushes.h"
#include "ui/batch_ocr/batch_ocr_overlay.h"
#include "ui/batch_ocr/page_selection.h"
#include "ui/text_edit.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

// Each test changes the batch state, the settings, the sign-in or the clock through the shared
// fixture, calls refresh_batch_ocr_window on window_ and reads the result from the child controls
// or the window's fields. Nothing refreshes by itself, so a change shows only after that call.
class BatchOcrRefreshTest : public testdata::BatchRefreshTest {
 protected:
  // The brushes are released while window_ still holds their handles, before the base takes the
  // fixture down.
  void TearDown() override {
    release_batch_ocr_brushes(window_);
    BatchRefreshTest::TearDown();
  }
};

// One state and what the main button must make of it. The caption is a catalog key that the test
// resolves with ui(), so a case doesn't depend on the wording.
struct MainButtonCase {
  const char* name;
  bool signed_in;
  bool busy;
  bool stop;
  bool model;
  std::vector<PageState> pages;  // included each
  const char* caption_key;
  bool enabled;
};

// The cases also show which condition wins: a job with a done and a queued page offers the model
// first when it is missing, and resuming only when it is there. A failed page still counts as work
// to resume, while a job of done pages alone keeps the caption but disables the button.
TEST_F(BatchOcrRefreshTest, MainButtonFollowsTheStateRowByRow) {
  const std::vector<MainButtonCase> cases = {
      {"signed out", false, false, false, true, {PageState::Queued}, "item.account.login", true},
      {"stopping", true, true, true, true, {PageState::Queued}, "batch_ocr.stopping", false},
      {"running", true, true, false, true, {PageState::Queued}, "batch_ocr.stop", true},
      {"no rows", true, false, false, true, {}, "batch_ocr.choose", true},
      {"work without model", true, false, false, false, {PageState::Done, PageState::Queued}, "batch_ocr.prepare_offline", true},
      {"resume", true, false, false, true, {PageState::Done, PageState::Failed}, "batch_ocr.resume", true},
      {"resume, nothing left", true, false, false, true, {PageState::Done}, "batch_ocr.resume", false},
      {"start", true, false, false, true, {PageState::Queued}, "batch_ocr.start", true},
  };
  // All cases share one window and one state, so each sets every input again; anything left out
  // would carry over from the case before.
  for (const MainButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.signed_in ? sign_in(7) : sign_out();
    // Removing the package directory undoes an install from an earlier case, so the cases don't
    // depend on their order.
    if (c.model) install_model();
    else std::filesystem::remove_all(runtime_->layout.pkg);
    std::vector<Page> pages;
    for (std::size_t i = 0; i < c.pages.size(); ++i) pages.push_back(page("p" + std::to_string(i), c.pages[i]));
    set_job(pages);
    // Busy alone gives a button that stops the task; busy together with a stop request gives the
    // disabled "stopping" caption.
    state().busy = c.busy;
    handle_->stop = c.stop;
    refresh_batch_ocr_window(window_);
    EXPECT_EQ(text_of(kBatchStartId), ui(c.caption_key));
    EXPECT_EQ(enabled(kBatchStartId), c.enabled);
  }
}

// Takes one window through a chain of states: first row selected, last row selected, busy, no
// rows, no model. Each step builds on what the one before left, so the order matters.
TEST_F(BatchOcrRefreshTest, EnablingAndVisibilityFollowSelectionResultsAndRows) {
  install_model();
  set_job({page("a"), page("b"), page("c")});
  window_.selection = 0;
  refresh_batch_ocr_window(window_);
  EXPECT_FALSE(enabled(kBatchMoveUpId)) << "row 0 cannot move up";
  EXPECT_TRUE(enabled(kBatchMoveDownId));
  EXPECT_TRUE(enabled(kBatchRemoveId));
  EXPECT_FALSE(enabled(kBatchCopyAllId));
  EXPECT_FALSE(shown(kBatchCopyAllId)) << "nothing recognised yet";
  EXPECT_FALSE(shown(kBatchExportId));
  EXPECT_TRUE(shown(kBatchStartId));
  EXPECT_FALSE(shown(kBatchChooseImagesId));
  EXPECT_TRUE(shown(kBatchPageListId));
  EXPECT_TRUE(shown(kBatchProgressCountId));
  EXPECT_EQ(text_of(kBatchProgressCountId), "0 / 3");
  EXPECT_FALSE(shown(kBatchPrepareOfflineId)) << "there is work";

  window_.selection = 2;
  // Page a is done and included, b is included but not done, c is done but excluded: one done of
  // two included, hence "1 / 2".
  set_job({page("a", PageState::Done), page("b"), page("c", PageState::Done, false)});
  refresh_batch_ocr_window(window_);
  EXPECT_TRUE(enabled(kBatchMoveUpId));
  EXPECT_FALSE(enabled(kBatchMoveDownId)) << "the last row cannot move down";
  EXPECT_TRUE(enabled(kBatchCopyAllId));
  EXPECT_TRUE(shown(kBatchCopyAllId));
  EXPECT_TRUE(shown(kBatchExportId));
  EXPECT_EQ(text_of(kBatchProgressCountId), "1 / 2") << "the excluded done page counts for neither";

  state().busy = true;
  refresh_batch_ocr_window(window_);
  // Row 2 is still selected and could move up a moment ago, so it is the running task that turns
  // the button off.
  for (const std::uint64_t id : {kBatchChooseFilesId, kBatchLanguageId, kBatchChooseImagesId, kBatchMoveUpId,
                                 kBatchRemoveId}) {
    EXPECT_FALSE(enabled(id)) << id << " while running";
  }

  state().busy = false;
  set_job({});
  refresh_batch_ocr_window(window_);
  EXPECT_TRUE(shown(kBatchChooseImagesId)) << "118 stands in for 108 without rows";
  EXPECT_FALSE(shown(kBatchStartId));
  EXPECT_FALSE(shown(kBatchPageListId));
  EXPECT_FALSE(shown(kBatchMoveUpId));
  EXPECT_FALSE(shown(kBatchProgressCountId));
  EXPECT_FALSE(shown(kBatchPrepareOfflineId)) << "the model is there";

  // Deleting the package on disk is enough; the refresh finds out without being told.
  std::filesystem::remove_all(runtime_->layout.pkg);
  refresh_batch_ocr_window(window_);
  EXPECT_TRUE(shown(kBatchPrepareOfflineId)) << "neither model nor work";
  EXPECT_TRUE(enabled(kBatchPrepareOfflineId));
  // One queued page is work, and without the model the main button itself then offers the
  // preparation, as in the "work without model" case above.
  set_job({page("a")});
  refresh_batch_ocr_window(window_);
  EXPECT_FALSE(shown(kBatchPrepareOfflineId)) << "work waits: the main button offers it";

  // With no rows the choose button would normally take the main button's place; a running task
  // brings the main button back.
  set_job({});
  state().busy = true;
  refresh_batch_ocr_window(window_);
  EXPECT_TRUE(shown(kBatchStartId)) << "a running task can be stopped even without rows";
}

TEST_F(BatchOcrRefreshTest, SignOutTakesTheRowsAndClosesTheCard) {
  set_job({page("a", PageState::Done, true, "文字"), page("b")});
  refresh_batch_ocr_window(window_);
  // Opens the card the way the window does, by setting the overlay and applying it. That also
  // records the account it was opened under, which the assertion below relies on.
  window_.overlay = BatchOverlay::RemoveRow;
  apply_overlay(window_);
  ASSERT_TRUE(window_.overlay_account);
  ASSERT_TRUE(shown(kBatchOverlayOkId));

  sign_out();
  refresh_batch_ocr_window(window_);
  // Both lists are checked: the view from the batch state and the rows last handed to painting. A
  // row left in either could still show the signed-out account's pages.
  EXPECT_TRUE(window_.view.rows.empty());
  EXPECT_TRUE(window_.painted_rows.empty());
  EXPECT_EQ(text_of(kBatchStartId), ui("item.account.login"));
  EXPECT_EQ(text_of(kBatchChooseImagesId), ui("item.account.login"));
  EXPECT_EQ(window_.overlay, BatchOverlay::None);
  EXPECT_FALSE(window_.overlay_account);
  EXPECT_FALSE(shown(kBatchOverlayOkId));
  EXPECT_TRUE(shown(kBatchChooseImagesId));
}

// Account 8's job exists only as a file. After the sign-in nothing but the refresh can load it and
// replace the rows of account 7.
TEST_F(BatchOcrRefreshTest, AnotherAccountsJobShowsAtTheNextRefresh) {
  set_job({page("mine")});
  refresh_batch_ocr_window(window_);
  ASSERT_EQ(window_.painted_rows.size(), 1u);

  Job other;
  // Account and server both have to match the sign-in, or the view would show no rows for this
  // job.
  other.account_id = 8;
  other.api_base = testdata::kRefreshApiBase;
  other.language = "mn_cyrl";
  other.paths = {dir_ / "doc.pdf"};
  for (const char* key : {"x0", "x1"}) {
    Page p = page(key);
    p.input.label = std::string("other ") + key;
    other.pages.push_back(p);
  }
  // Saved before the sign-in, so the file is there when the refresh first looks for account 8's
  // job.
  ASSERT_TRUE(save_job_file(batch_data_root(*store_), other, log_));
  sign_in(8);
  refresh_batch_ocr_window(window_);
  ASSERT_EQ(window_.painted_rows.size(), 2u);
  EXPECT_EQ(window_.painted_rows[0].label, "other x0");
  EXPECT_EQ(window_.view.language_code, "mn_cyrl");
  // The view keeps the language code while the button shows its name, here from the Chinese tables
  // because that is the interface language.
  EXPECT_EQ(text_of(kBatchLanguageId), language_label(ui_string_tables(UiLanguage::Zh), Language::MnCyrl));
}

// A valid picture of 3 by 2 pixels; the preview test recognises it by its width of 3.
std::vector<std::uint8_t> small_png() {
  std::optional<Pixmap> picture = Pixmap::create(3, 2);
  return encode_png(*picture).value();
}


// The test puts its own channels in place of the window's and keeps the sending ends, so it
// decides what arrives before which refresh.
TEST_F(BatchOcrRefreshTest, PreviewIsKeptOnlyForTheSelectedPage) {
  set_job({page("p0"), page("p1")});
  refresh_batch_ocr_window(window_);
  EXPECT_EQ(window_.preview_key, "p0") << "the first row is selected and its picture asked for";

  // The selection moved on to p1 before p0's picture came back.
  select_row(window_, true, 1);
  ASSERT_EQ(window_.preview_key, "p1");
  auto late = make_message_channel<PagePreview>();
  window_.preview_channel.emplace(std::move(late.receiver));
  // The message is for p0 while the window now waits for p1. The keys differ, so the picture must
  // be dropped and not shown beside the wrong page.
  ASSERT_TRUE(late.sender.send(PagePreview{"p0", small_png()}));
  refresh_batch_ocr_window(window_);
  EXPECT_FALSE(window_.preview_image);
  EXPECT_FALSE(window_.preview_channel) << "the late message goes with its channel";

  // A channel with a living sender and no message yet: the refresh must neither wait for it nor
  // give it up.
  auto waiting = make_message_channel<PagePreview>();
  window_.preview_channel.emplace(std::move(waiting.receiver));
  refresh_batch_ocr_window(window_);
  ASSERT_TRUE(window_.preview_channel) << "nothing arrived yet: asked again next time";
  ASSERT_TRUE(waiting.sender.send(PagePreview{"p1", small_png()}));
  // An old error is planted to show that a picture that arrives clears it.
  window_.preview_error_text = "old";
  refresh_batch_ocr_window(window_);
  ASSERT_TRUE(window_.preview_image);
  EXPECT_EQ(window_.preview_image->width(), 3u);
  EXPECT_TRUE(window_.preview_error_text.empty());
  EXPECT_FALSE(window_.preview_channel);

  auto refused = make_message_channel<PagePreview>();
  window_.preview_channel.emplace(std::move(refused.receiver));
  // The second member holds either picture bytes or a message key. A key is localized into the
  // error text and pushes out the picture shown before.
  ASSERT_TRUE(refused.sender.send(PagePreview{"p1", std::string("batch_ocr.file_changed")}));
  refresh_batch_ocr_window(window_);
  EXPECT_EQ(window_.preview_error_text, ui("batch_ocr.file_changed"));
  EXPECT_FALSE(window_.preview_image) << "the text shows in place of the picture";
}

TEST_F(BatchOcrRefreshTest, UndecodablePreviewIsLoggedAndShownAsAFileError) {
  set_job({page("p0")});
  refresh_batch_ocr_window(window_);
  ASSERT_EQ(window_.preview_key, "p0");
  auto channel = make_message_channel<PagePreview>();
  window_.preview_channel.emplace(std::move(channel.receiver));
  // The bytes start like a PNG but hold no picture, so the failure happens in decoding and not in
  // delivery.
  ASSERT_TRUE(channel.sender.send(PagePreview{"p0", std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3}}));
  refresh_batch_ocr_window(window_);
  EXPECT_EQ(window_.preview_error_text, ui("batch_ocr.file_error"));
  EXPECT_FALSE(window_.preview_image);
  const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
  // Exactly one line: the refresh reports a failed picture once.
  ASSERT_EQ(warnings.size(), 1u);
  // Only the start of the line is fixed here; the rest comes from the decoder and is merely
  // required to exist.
  const std::string prefix = "批量识字预览：";
  EXPECT_EQ(warnings[0].substr(0, prefix.size()), prefix);
  EXPECT_GT(warnings[0].size(), prefix.size()) << "with the decoder's words";
}

// Time moves only when the test adds to now_. At 3500 ms the toast still stands; at 3500 + 500 =
// 4000 ms it is gone, so four seconds is already too late, not the last moment it shows.
TEST_F(BatchOcrRefreshTest, ToastLastsFourSecondsThenTheNoticeShows) {
  set_job({page("a")});
  state().message = "batch_ocr.file_changed";
  refresh_batch_ocr_window(window_);
  ASSERT_EQ(text_of(kBatchMessageLineId), ui("batch_ocr.file_changed"));

  // The text is read without a refresh in between: show_toast puts it on the line at once, over
  // the notice.
  show_toast(window_, "batch_ocr.storage_error");
  EXPECT_EQ(text_of(kBatchMessageLineId), ui("batch_ocr.storage_error"));
  EXPECT_TRUE(shown(kBatchMessageLineId));
  now_ += 3500ms;
  refresh_batch_ocr_window(window_);
  EXPECT_EQ(text_of(kBatchMessageLineId), ui("batch_ocr.storage_error"));
  now_ += 500ms;  // the 500 ms timer's next tick: four seconds are up
  refresh_batch_ocr_window(window_);
  EXPECT_FALSE(window_.toast);
  EXPECT_EQ(text_of(kBatchMessageLineId), ui("batch_ocr.file_changed"));

  // A text that is no catalog key is shown unchanged.
  show_toast(window_, "a plain text");
  EXPECT_EQ(text_of(kBatchMessageLineId), "a plain text");
  // With the notice cleared as well, the end of the toast leaves nothing to show and the line is
  // hidden.
  state().message.clear();
  now_ += 4s;
  refresh_batch_ocr_window(window_);
  EXPECT_FALSE(shown(kBatchMessageLineId)) << "neither toast nor notice";
}

TEST_F(BatchOcrRefreshTest, UiLanguageChangeRenamesTitleCaptionsAndLanguageButton) {
  set_job({page("a")});
  refresh_batch_ocr_window(window_);
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  ASSERT_EQ(window_text(window_.hwnd), localized_text(zh, "batch_ocr.title"));

  edit_settings([](Settings& s) { s.ui_language = UiLanguage::En; });
  // Cleared after the settings change, so the count below covers only the events of the one
  // refresh.
  clear_automation_event_log();
  refresh_batch_ocr_window(window_);
  const UiTables en = ui_string_tables(UiLanguage::En);
  // Makes sure the two titles differ; otherwise an unchanged title would pass the next check.
  ASSERT_NE(localized_text(en, "batch_ocr.title"), localized_text(zh, "batch_ocr.title"));
  EXPECT_EQ(window_text(window_.hwnd), localized_text(en, "batch_ocr.title"));
  EXPECT_EQ(text_of(kBatchChooseFilesId), localized_text(en, "batch_ocr.choose"));
  EXPECT_EQ(text_of(kBatchOverlayCancelId), localized_text(en, "ui.cancel"));
  // No model is installed in this test and one page waits, so the main button offers the
  // preparation.
  EXPECT_EQ(text_of(kBatchStartId), localized_text(en, "batch_ocr.prepare_offline"));
  const std::string label = language_label(en, Language::Mvf);
  EXPECT_EQ(text_of(kBatchLanguageId), label);
  // The button's own text is only the language's name, so the accessible name puts the caption in
  // front, joined by a full-width colon.
  const std::string name = localized_text(en, "batch_ocr.language") + "：" + label;
  // The whole list is compared, so the name must be the only property set on the button.
  EXPECT_EQ(hwnd_props(child(kBatchLanguageId), kObjidClient, kChildidSelf),
            (AccProps{{kPropidAccName, name}}));
  std::size_t name_events = 0;
  for (const AutomationEventRecord& event : automation_event_log()) {
    // Each match adds one. Exactly one event for this button means a screen reader hears the new
    // name once.
    name_events += event.event_id == kEventObjectNameChange && event.window == child(kBatchLanguageId);
  }
  EXPECT_EQ(name_events, 1u);
}

// The attribute comes back as raw bytes, so the size is checked before four of them are copied
// into a colour. The check is repeated because EXPECT does not stop the function; without a usable
// value it returns 0 after recording a failure.
std::uint32_t border_colour(WindowHandle window) {
  const auto bytes = dwm_window_attribute(window, kDwmwaBorderColor);
  EXPECT_TRUE(bytes && bytes->size() == 4);
  std::uint32_t colour = 0;
  if (bytes && bytes->size() == 4) std::memcpy(&colour, bytes->data(), 4);
  return colour;
}

TEST_F(BatchOcrRefreshTest, LightToDarkRecreatesTheBrushesOnceAndSetsTheBorder) {
  refresh_batch_ocr_window(window_);
  ASSERT_TRUE(window_.result_brush && window_.window_brush);
  const std::intptr_t light_result = *window_.result_brush;
  // The number of living brushes must be the same after the change: every new brush is matched by
  // a deleted one.
  const std::size_t live = live_solid_brushes();
  const ToolRoles light = tool_roles(batch_ocr_colors(*current_settings(*store_)));
  EXPECT_EQ(solid_brush_colour(light_result), colour_ref(light.panel));
  EXPECT_EQ(solid_brush_colour(*window_.window_brush), colour_ref(light.window));
  EXPECT_EQ(border_colour(window_.hwnd), colour_ref(light.border));

  edit_settings([](Settings& s) { s.theme = ThemeMode::Dark; });
  refresh_batch_ocr_window(window_);
  const ToolRoles dark = tool_roles(batch_ocr_colors(*current_settings(*store_)));
  // Without a difference between the themes the colour checks below would prove nothing.
  ASSERT_NE(dark.panel, light.panel);
  // A deleted brush has no colour any more, which shows that the old handle was really freed.
  EXPECT_FALSE(solid_brush_colour(light_result)) << "the light brush was deleted";
  EXPECT_EQ(live_solid_brushes(), live);
  EXPECT_EQ(solid_brush_colour(*window_.result_brush), colour_ref(dark.panel));
  EXPECT_EQ(border_colour(window_.hwnd), colour_ref(dark.border));

  // Kept to show that a refresh with the same theme leaves the handle as it is.
  const std::intptr_t dark_result = *window_.result_brush;
  refresh_batch_ocr_window(window_);
  EXPECT_EQ(*window_.result_brush, dark_result) << "made once per change";

  edit_settings([](Settings& s) { s.theme = ThemeMode::Light; });
  refresh_batch_ocr_window(window_);
  EXPECT_EQ(solid_brush_colour(*window_.result_brush), colour_ref(light.panel));
}

// The field holds the moment the action was put off, and its age is measured against now_. First
// 300 + 299 = 599 s, just inside ten minutes; the later cases use 601 s, just outside.
TEST_F(BatchOcrRefreshTest, PutOffChooseFilesRunsOnceAfterASignInWithinTenMinutes) {
  sign_out();
  window_.pending_sign_in_action = now_;
  now_ += 300s;
  refresh_batch_ocr_window(window_);
  EXPECT_TRUE(window_.pending_sign_in_action) << "still waiting for the sign-in";
  EXPECT_TRUE(drain_messages().empty());

  sign_in(7);
  now_ += 299s;
  refresh_batch_ocr_window(window_);
  // The refresh only queues a message for the window and doesn't open the file choice itself;
  // draining the queue also empties it for the next check.
  EXPECT_EQ(drain_messages(), std::vector<std::uint32_t>{kBatchSignedInMessage});
  refresh_batch_ocr_window(window_);
  EXPECT_TRUE(drain_messages().empty()) << "once";

  sign_out();
  window_.pending_sign_in_action = now_;
  // This time the limit passes while signed out. The refresh forgets the action then, so the
  // sign-in that follows finds nothing to run.
  now_ += 601s;
  refresh_batch_ocr_window(window_);
  EXPECT_FALSE(window_.pending_sign_in_action) << "dropped after ten minutes signed out";
  sign_in(7);
  refresh_batch_ocr_window(window_);
  EXPECT_TRUE(drain_messages().empty());

  // The age has to be checked when signed in too: no earlier refresh had the chance to drop this
  // one.
  window_.pending_sign_in_action = now_ - 601s;  // signed in late, with no refresh between
  refresh_batch_ocr_window(window_);
  EXPECT_FALSE(window_.pending_sign_in_action);
  EXPECT_TRUE(drain_messages().empty());
}

TEST_F(BatchOcrRefreshTest, IdleRefreshSetsNoTextRaisesNoEventAndLaysNothingOut) {
  install_model();
  set_job({page("a", PageState::Done, true, "文字"), page("b")});
  state().message = "batch_ocr.file_changed";
  window_.selection = 1;
  // Brings the window up to date first, so that the refresh being measured has nothing left to do.
  refresh_batch_ocr_window(window_);

  std::size_t texts_set = 0;
  // Counts WM_SETTEXT on the window and all its children and passes every message on, so texts are
  // still set as usual. Even setting the same text again would be counted.
  const SubclassProc count = [&](WindowHandle w, std::uint32_t message, std::uintptr_t wp, std::intptr_t lp,
                                 std::uintptr_t, std::uintptr_t) {
    texts_set += message == kWmSetText;
    return def_subclass_proc(w, message, wp, lp);
  };
  ASSERT_TRUE(set_window_subclass(window_.hwnd, count, 1, 0));
  for (const auto& [id, handle] : window_.children) ASSERT_TRUE(set_window_subclass(*handle, count, 1, 0));
  clear_automation_event_log();
  // A blank layout serves as a marker: had the refresh laid the window out, the field would be
  // filled again.
  window_.layout = BatchOcrLayout{};

  refresh_batch_ocr_window(window_);
  EXPECT_EQ(texts_set, 0u);
  EXPECT_TRUE(automation_event_log().empty());
  EXPECT_EQ(window_.layout, BatchOcrLayout{}) << "nothing the layout reads changed";

  // A page finished meanwhile: the progress text changes and the layout is redone.
  set_job({page("a", PageState::Done, true, "文字"), page("b", PageState::Done, true, "更多")});
  refresh_batch_ocr_window(window_);
  EXPECT_GT(texts_set, 0u);
  EXPECT_NE(window_.layout, BatchOcrLayout{});
  // The counter lives on this frame: the windows' destruction must not reach it.
  (void)remove_window_subclass(window_.hwnd, 1);
  for (const auto& [id, handle] : window_.children) (void)remove_window_subclass(*handle, 1);
}

TEST_F(BatchOcrRefreshTest, RefreshUnderACardLeavesTheHiddenControlsAlone) {
  install_model();
  set_job({page("a", PageState::Done, true, "文字"), page("b")});
  state().message = "batch_ocr.file_changed";
  refresh_batch_ocr_window(window_);
  window_.overlay = BatchOverlay::RemoveRow;
  apply_overlay(window_);
  // Opening the card moves the focus to its cancel button. The end of the test depends on this,
  // because hiding that button is what forces the focus to move on.
  EXPECT_EQ(get_focus(), child(kBatchOverlayCancelId));

  std::size_t shows = 0;
  const SubclassProc count = [&](WindowHandle w, std::uint32_t message, std::uintptr_t wp, std::intptr_t lp,
                                 std::uintptr_t, std::uintptr_t) {
    // WM_SHOWWINDOW comes when a window is shown as well as when it is hidden, so a brief flicker
    // would count even if the final state were right.
    shows += message == kWmShowWindow;
    return def_subclass_proc(w, message, wp, lp);
  };
  for (const auto& [id, handle] : window_.children) ASSERT_TRUE(set_window_subclass(*handle, count, 1, 0));
  refresh_batch_ocr_window(window_);
  EXPECT_EQ(shows, 0u) << "nothing shown only to be hidden again";
  for (const auto& [id, handle] : window_.children) (void)remove_window_subclass(*handle, 1);
  for (const auto& [id, handle] : window_.children) {
    // While the card is up, only its two buttons and the close button may be visible.
    const bool card = id == kBatchOverlayOkId || id == kBatchOverlayCancelId || id == kBatchCloseId;
    EXPECT_EQ(is_window_visible(*handle), card) << id;
  }

  // Only the field is reset, without apply_overlay: the refresh by itself must take the card down
  // and bring the other controls back.
  window_.overlay = BatchOverlay::None;
  refresh_batch_ocr_window(window_);
  EXPECT_FALSE(shown(kBatchOverlayOkId));
  EXPECT_TRUE(shown(kBatchChooseFilesId));
  EXPECT_TRUE(shown(kBatchPageListId));
  EXPECT_TRUE(shown(kBatchMessageLineId));
  // The focus must not stay on the hidden cancel button; the page list takes it.
  EXPECT_EQ(get_focus(), child(kBatchPageListId));
}

// A pending selection names a row an import is expected to add. It waits while a task runs, is
// taken once the row exists and is forgotten when nothing runs any more.
TEST_F(BatchOcrRefreshTest, RowsChangedTakeThePendingSelectionAndShowThePreviewTab) {
  install_model();
  set_job({page("a")});
  state().busy = true;
  window_.pending_selection = 2;
  // Starts on the text tab, so the preview tab seen after the rows have changed is a real switch.
  window_.result_tab = kBatchResultTextTab;
  refresh_batch_ocr_window(window_);
  EXPECT_EQ(window_.selection, 0u) << "row 2 is not there yet";
  EXPECT_EQ(window_.pending_selection, 2u) << "kept while the import runs";

  set_job({page("a"), page("b"), page("c")});
  refresh_batch_ocr_window(window_);
  EXPECT_EQ(window_.selection, 2u);
  EXPECT_FALSE(window_.pending_selection);
  EXPECT_EQ(window_.result_tab, kBatchPreviewTab);

  // Row 5 doesn't exist among three rows and no task could still add it.
  window_.pending_selection = 5;
  state().busy = false;
  refresh_batch_ocr_window(window_);
  EXPECT_FALSE(window_.pending_selection) << "forgotten once nothing runs";
  // Row 2 is still selected from above and now lies past the single row. It becomes no selection
  // instead of jumping to row 0, so no page is picked that nobody chose; row 0 comes only with the
  // next change of the rows.
  set_job({page("a")});
  refresh_batch_ocr_window(window_);
  EXPECT_EQ(window_.selection, std::nullopt) << "a selection past the rows is dropped, not moved";
  set_job({page("a"), page("b")});
  refresh_batch_ocr_window(window_);
  EXPECT_EQ(window_.selection, 0u) << "rows without a selection start at the first";
}

// The window has shown a row before the lock breaks, so the empty result must come from the
// refresh clearing it.
TEST_F(BatchOcrRefreshTest, BrokenStateLockLeavesAnEmptyWindowThatSaysSo) {
  set_job({page("a")});
  refresh_batch_ocr_window(window_);
  try {
    // The exception leaves the block while the guard is held, and that is what poisons the lock.
    // The same throw after the guard's release would leave the state usable.
    auto guard = handle_->state->lock();
    throw std::runtime_error("worker failed");
  } catch (const std::runtime_error&) {
  }
  ASSERT_TRUE(handle_->state->is_poisoned());
  refresh_batch_ocr_window(window_);
  EXPECT_TRUE(window_.view.rows.empty());
  EXPECT_EQ(window_.view.notice_text, ui("batch_ocr.failed"));
  EXPECT_EQ(text_of(kBatchMessageLineId), ui("batch_ocr.failed"));
  EXPECT_TRUE(shown(kBatchMessageLineId));
  EXPECT_TRUE(shown(kBatchChooseImagesId)) << "the window stays usable";
}

}  // namespace
}  // namespace tavn
