// SPDX-License-Identifier: Apache-2.0
// The page list inside the made window, over a job file of the signed-in account: clicks, keys,
// hover and the thumb reach the shared job through the include toggle and the refresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "../../account/account_fixture.h"
#include "../../ocr/signed_in_store.h"
#include "captured_log/captured_log.h"
#include "ocr/batch/job_file.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_types.h"
#include "preview_threads.h"
#include "threads/message_channel.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_creation.h"
#include "ui/batch_ocr/page_list_painting.h"

namespace tavn {
namespace {

// Sends mouse and key messages to the list control of a really built window and compares three
// places: the window's view, the job held in memory and the job file on disk. open_with_pages()
// comes first in each test, because it stores the job, builds the window over it and finds the
// list. Messages are sent, not posted, so their effects can be checked on the next line. Rows are
// 42 pixels high, and the coordinates are relative to the list.
class BatchOcrWindowPages : public testdata::AccountDirTest {
 protected:
  // The window goes first, then the messages it left in the queue, and the account folder last.
  // window_ is null when a test stopped before building it.
  void TearDown() override {
    if (window_) tear_down_batch_ocr_window(std::move(window_));
    (void)process_queued_messages();
    AccountDirTest::TearDown();
  }

  // The window made over a stored job of that many pages, refreshed once.
  void open_with_pages(std::size_t pages) {
    // The store is signed in to account 7, and the job carries the same number and the API address
    // used to read it back. The job has to be on disk before the window is built, since the row
    // count is checked right after.
    store_ = testdata::signed_in_store(dir_ / "data", log_, 7);
    Job job;
    job.account_id = 7;
    job.api_base = "https://api.example";
    job.language = "mvf";
    for (std::size_t i = 0; i < pages; ++i) {
      Page page;
      page.input.label = "scan-" + std::to_string(i + 1) + ".png";
      page.request_id = "p" + std::to_string(i);
      job.pages.push_back(page);
    }
    ASSERT_TRUE(save_job_file(batch_data_root(*store_), job, log_));
    auto channel = make_message_channel<BatchOcrOpenRequest>();
    // The request is put in the channel before the receiver moves into the window, so it is
    // already waiting during the build.
    ASSERT_TRUE(channel.sender.send(BatchOcrOpenRequest{}));
    window_ = build_batch_ocr_window(std::move(channel.receiver), store_);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(window_->view.rows.size(), pages);
    list_ = batch_ocr_child(*window_, kBatchPageListId).value_or(WindowHandle{});
  }

  std::intptr_t to_list(std::uint32_t message, std::uintptr_t wparam, std::int32_t x, std::int32_t y) {
    return send_message(list_, message, wparam, make_point_lparam(x, y));
  }
  // The flag is copied out while the temporary lock is still held, until the end of the full
  // expression.
  bool held_included(std::size_t page) { return (**window_->batch->state->lock()).job->pages[page].included; }
  // Reads the file anew on each call, so it shows what was really saved and not the job in memory.
  bool stored_included(std::size_t page) {
    const std::optional<Job> job = read_job_file(batch_data_root(*store_), 7, "https://api.example");
    return job && job->pages[page].included;
  }

  testdata::CapturedLog log_;
  std::shared_ptr<SettingsStore> store_;
  // Declared before window_, so it is destroyed after it.
  testdata::HeldPreviewThreads held_previews_;
  std::unique_ptr<BatchOcrWindow> window_;
  // A plain handle to a child of window_, valid as long as that window exists.
  WindowHandle list_;
};

// y = 42 + 19 = 61 falls in the second row, and x = 20 hits its checkbox. Row 0 is selected at the
// start, so one press must both move the selection and flip the flag, in memory, on disk and in
// the view. Page 0 staying included shows that the flip went to the clicked row and not to the one
// selected before.
TEST_F(BatchOcrWindowPages, ACheckboxClickOnAnUnselectedRowSelectsAndFlipsItInOneClick) {
  open_with_pages(3);
  ASSERT_EQ(window_->selection, 0U);
  (void)to_list(kWmLButtonDown, 0, 20, 42 + 19);
  EXPECT_EQ(window_->selection, 1U);
  EXPECT_FALSE(held_included(1));
  EXPECT_FALSE(stored_included(1));
  EXPECT_FALSE(window_->view.rows[1].included) << "the refresh shows the flip";
  EXPECT_TRUE(held_included(0));

  (void)to_list(kWmLButtonDown, 0, 120, 2 * 42 + 19);  // right of the box: selects only
  // y = 2 × 42 + 19 = 103 is in the third row, but x = 120 misses the box.
  EXPECT_EQ(window_->selection, 2U);
  EXPECT_TRUE(held_included(2));
}

// The row is selected by message first, because Space acts on the selection and not on the
// pointer. The second press must bring back the flag in memory and in the file.
TEST_F(BatchOcrWindowPages, SpaceFlipsTheSelectedPageBackAndForth) {
  open_with_pages(3);
  (void)send_message(list_, kBatchSelectRowMessage, 2, 0);
  (void)send_message(list_, kWmKeyDown, kVkSpace, 0);
  EXPECT_FALSE(held_included(2));
  EXPECT_FALSE(window_->view.rows[2].included);
  EXPECT_EQ(window_->selection, 2U) << "Space does not move";
  (void)send_message(list_, kWmKeyDown, kVkSpace, 0);
  EXPECT_TRUE(held_included(2));
  EXPECT_TRUE(stored_included(2));
}

TEST_F(BatchOcrWindowPages, TheHoveredRowFollowsThePointer) {
  open_with_pages(3);
  (void)to_list(kWmMouseMove, 0, 100, 2 * 42 + 5);
  // The row is y ÷ 42 rounded down: 89 gives row 2, while 131 would give row 3, which a list of
  // three does not have.
  EXPECT_EQ(window_->hover_row, 2U);
  (void)to_list(kWmMouseMove, 0, 100, 3 * 42 + 5);
  EXPECT_EQ(window_->hover_row, std::nullopt) << "below the last row";
  (void)to_list(kWmMouseMove, 0, 100, 5);
  // Puts the hover back on a row, so that the last step has something to clear. Its x of −3 must
  // be read as signed; taken as unsigned it would lie far to the right.
  EXPECT_EQ(window_->hover_row, 0U);
  (void)to_list(kWmMouseMove, 0, -3, 5);
  EXPECT_EQ(window_->hover_row, std::nullopt) << "left of the list";
}

TEST_F(BatchOcrWindowPages, TheThumbFollowsADragToTheEndOfTheList) {
  open_with_pages(40);
  const float height = window_->layout.list_rect.height;
  // The farthest scroll: 40 rows take 1680 pixels, less the part that is visible. It must be above
  // zero, or there would be nothing to drag.
  const float most = 40 * 42.0F - height;
  ASSERT_GT(most, 0.0F);
  // Taken before the drag, while the list is at the top; the grab point and the expected scroll
  // both rest on this geometry.
  const PageListScrollbar bar = page_list_scrollbar(*window_);
  const auto x = static_cast<std::int32_t>(window_->layout.list_rect.width - 5);
  // The middle of the thumb, so the press takes hold of it and does not land on the bare track.
  const auto grab = static_cast<std::int32_t>(bar.thumb.y + bar.thumb.height / 2);
  (void)to_list(kWmLButtonDown, 0, x, grab);
  ASSERT_TRUE(window_->list_dragging);
  EXPECT_FLOAT_EQ(window_->list_scroll, 0.0F) << "grabbing the thumb moves nothing";

  (void)to_list(kWmMouseMove, 0, x, grab + 40);
  // The thumb can travel the track's height less its own, and that travel stands for the whole
  // scroll. With a travel of 400 and a farthest scroll of 1200, for instance, 40 pixels of pointer
  // would scroll 120.
  const float expected = 40.0F / (bar.track.height - bar.thumb.height) * most;
  EXPECT_NEAR(window_->list_scroll, expected, 0.5F);
  (void)to_list(kWmMouseMove, 0, x, grab + 4000);
  // The pointer is far below the track here, so the scroll has to be clamped.
  EXPECT_FLOAT_EQ(window_->list_scroll, most) << "stops at the last row";
  (void)to_list(kWmLButtonUp, 0, x, grab + 4000);
  EXPECT_FALSE(window_->list_dragging);
  (void)to_list(kWmMouseMove, 0, x, grab);
  // The pointer is back where the drag began, which would scroll to the top if the drag still
  // held.
  EXPECT_FLOAT_EQ(window_->list_scroll, most) << "the drag has ended";
}

}  // namespace
}  // namespace tavn
