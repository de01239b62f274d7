// SPDX-License-Identifier: Apache-2.0
// Open requests that carry files, the focus a request leaves, and the main button clicked through
// the stand-in's mouse, on the window as its thread makes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch_ocr_window_thread_fixture.h"
#include "ocr/batch/batch_state.h"
#include "platform/window_system/window_geometry.h"
#include "recorded_operations.h"
#include "text_catalog/current_ui_text.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"

namespace tavn::testdata {
namespace {

using Calls = std::vector<std::string>;

// Sends requests the way other threads do, through the sender and a message to the window, and
// reads the result from the window's record. Operations are recorded instead of run.
class BatchOcrOpenRequests : public BatchOcrThreadTest {
 protected:
  void SetUp() override {
    BatchOcrThreadTest::SetUp();
    sign_in(5);
  }

  BatchState& state() { return **window_->batch->state->lock(); }
  // The state as a load for the signed-in account leaves it, with that many queued pages.
  void set_job(std::size_t pages, bool busy = false) {
    BatchState& s = state();
    // The job is built from this same identity, so that its account and address match the loaded
    // ones. An account must be signed in, because it is dereferenced below; SetUp sees to that.
    s.loaded = current_batch_identity(*store_);
    Job job;
    job.account_id = s.loaded->account->user_id;
    job.api_base = s.loaded->api_base;
    for (std::size_t i = 0; i < pages; ++i) add_page(job);
    s.job = std::move(job);
    s.busy = busy;
    if (busy) s.pending = s.loaded;
  }
  static void add_page(Job& job) {
    Page page;
    // Named after the count before the page is added, so the ids run p0, p1 and so on in list
    // order.
    page.request_id = "p" + std::to_string(job.pages.size());
    page.input.label = page.request_id;
    job.pages.push_back(std::move(page));
  }
  void request(std::optional<AccountIdentity> account, std::vector<std::filesystem::path> files) {
    // Cleared first so that toast() afterwards tells of this request alone. The request is queued
    // before the message goes out, because the message carries no request itself and only makes
    // the window take what is queued.
    window_->toast.reset();
    ASSERT_TRUE(sender_->send(BatchOcrOpenRequest{std::move(account), std::move(files)}));
    (void)send_message(window_->hwnd, kBatchOpenRequestsMessage, 0, 0);
  }
  AccountIdentity signed_in() const { return *current_account_identity(*store_); }
  std::string toast() const { return window_->toast ? window_->toast->text : "(none)"; }
  std::string ui(std::string_view key) const { return current_ui_text(*store_, key); }
  void click_on(std::uint64_t id) {
    const WindowRect r = *get_window_rect(child(id));
    click(WindowPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    (void)process_queued_messages();
  }

  RecordedOperations operations_;
};

TEST_F(BatchOcrOpenRequests, FilesOfTheSignedInAccountJoinTheJobAndTheFirstOneIsSelectedOnceListed) {
  // Busy as the import's preparation leaves the state until its pages are listed.
  set_job(2, true);
  request(signed_in(), {"/d/a.pdf", "/d/b.png"});
  EXPECT_EQ(operations_.calls, (Calls{"import /d/a.pdf /d/b.png"}));
  EXPECT_EQ(toast(), "(none)");
  // Page indexes start at 0 and two pages are listed, so the first imported page will get index 2.
  // The window keeps that number until a refresh finds such a page, and only then selects it.
  EXPECT_EQ(window_->pending_selection, 2U);
  add_page(*state().job);
  refresh_batch_ocr_window(*window_);
  EXPECT_EQ(window_->selection, 2U);
}

TEST_F(BatchOcrOpenRequests, ARefusedImportIsToldAndWaitsForNoPage) {
  set_job(1);
  // The recorded import answers with this text key, and the toast shows the key's catalog text. No
  // page will follow, so a kept selection would wait for one in vain or catch an unrelated page
  // later.
  operations_.answer = fail("batch_ocr.choose_images");
  request(signed_in(), {"/d/a.webp"});
  EXPECT_EQ(operations_.calls, (Calls{"import /d/a.webp"}));
  EXPECT_EQ(toast(), ui("batch_ocr.choose_images"));
  EXPECT_FALSE(window_->pending_selection);
}

TEST_F(BatchOcrOpenRequests, FilesArrivingUnderACardAreRefusedAndTheJobIsLeftAlone) {
  set_job(2);
  // An open card is enough to refuse the files, even though no run is busy here. The import is not
  // called at all, and the window shows a toast.
  window_->overlay = BatchOverlay::RemoveRow;
  request(signed_in(), {"/d/a.pdf"});
  EXPECT_TRUE(operations_.calls.empty());
  EXPECT_EQ(toast(), ui("batch_ocr.recognizing"));
  EXPECT_EQ(state().job->pages.size(), 2U);
  EXPECT_FALSE(window_->pending_selection);
}

TEST_F(BatchOcrOpenRequests, FilesOfAnotherAccountOnlyShowTheWindow) {
  // Taken before the second sign-in, so the request carries an identity that is no longer current.
  // The window is closed as well, to show that the request brings it back even though its files
  // are dropped.
  const AccountIdentity earlier = signed_in();
  sign_in(6);
  (void)send_message(window_->hwnd, kWmClose, 0, 0);
  request(earlier, {"/d/a.pdf"});
  EXPECT_TRUE(is_window_visible(window_->hwnd));
  EXPECT_EQ(toast(), ui("offline.st.signed_out"));
  EXPECT_TRUE(operations_.calls.empty());
}

TEST_F(BatchOcrOpenRequests, AFocusOutsideTheWindowMovesToWhatTheStateOffers) {
  struct Case {
    const char* what;
    std::size_t pages;
    bool busy;
    bool stopping;
    bool card;
    std::uint64_t focus;
  };
  // The rows are in order of precedence: a card takes the focus even with pages listed. While a
  // run is stopping the main button is disabled and cannot hold the focus, so the page list gets
  // it.
  const Case cases[] = {
      {"a card", 2, false, false, true, kBatchOverlayCancelId},
      {"pages", 2, false, false, false, kBatchStartId},
      {"a run", 2, true, false, false, kBatchStartId},
      {"a run stopping", 2, true, true, false, kBatchPageListId},
      {"nothing", 0, false, false, false, kBatchChooseImagesId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_job(c.pages, c.busy);
    window_->batch->stop.store(c.stopping);
    window_->overlay = c.card ? BatchOverlay::RemoveRow : BatchOverlay::None;
    // The close button, disabled: a focus the request must not keep.
    (void)set_focus(child(kBatchCloseId));
    (void)enable_window(child(kBatchCloseId), false);
    request(std::nullopt, {});
    EXPECT_EQ(get_focus(), child(c.focus));
    (void)enable_window(child(kBatchCloseId), true);
    // The window is shared by all rows, so the card is taken away and the controls are refreshed
    // before the next state is set.
    window_->overlay = BatchOverlay::None;
    refresh_batch_ocr_window(*window_);
  }
}

TEST_F(BatchOcrOpenRequests, ClickingTheMainButtonDuringARunStopsItOnceThenTheButtonRestsUntilItEnds) {
  set_job(2, true);
  refresh_batch_ocr_window(*window_);
  ASSERT_EQ(window_text(child(kBatchStartId)), ui("batch_ocr.stop"));
  click_on(kBatchStartId);
  EXPECT_TRUE(window_->batch->stop.load());
  EXPECT_EQ(window_text(child(kBatchStartId)), ui("batch_ocr.stopping"));
  EXPECT_FALSE(is_window_enabled(child(kBatchStartId)));
  // A second click on the resting button asks nothing more of the run.
  window_->batch->stop.store(false);
  refresh_batch_ocr_window(*window_);
  window_->batch->stop.store(true);
  refresh_batch_ocr_window(*window_);
  // The flag is lowered without a refresh, so the button is still disabled from the last one. A
  // click that got through would raise the flag again, which makes the check below meaningful.
  window_->batch->stop.store(false);
  click_on(kBatchStartId);
  EXPECT_FALSE(window_->batch->stop.load());
  EXPECT_TRUE(operations_.calls.empty());
  // The end of a run clears both fields; the refresh then reads them and gives the button back.
  state().busy = false;
  state().pending.reset();
  refresh_batch_ocr_window(*window_);
  EXPECT_TRUE(is_window_enabled(child(kBatchStartId)));
  EXPECT_NE(window_text(child(kBatchStartId)), ui("batch_ocr.stopping"));
}

}  // namespace
}  // namespace tavn::testdata
