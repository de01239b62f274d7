// SPDX-License-Identifier: Apache-2.0
// The view the window takes of the batch state: rows only for the job of the current account and
// server, texts localized, counts of what is done and included, and nothing of a broken state.
#include "ui/batch_ocr/batch_ocr_snapshot.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "batch_refresh_fixture.h"

namespace tavn {
namespace {

using BatchOcrSnapshotTest = testdata::BatchRefreshTest;

// Four pages cover the sources of a status text: a done page, a failure with a catalog key, a
// failure with plain text, and a cancelled page that still holds old text.
TEST_F(BatchOcrSnapshotTest, RowsCarryLocalizedStatusAndOnlyDoneTexts) {
  install_model();
  Page failed = page("p1", PageState::Failed);
  failed.error = "batch_ocr.file_changed";
  Page plain = page("p2", PageState::Failed);
  plain.error = "server said no";
  Page stale = page("p3", PageState::Cancelled, false, "left over");
  set_job({page("p0", PageState::Done, true, "第一页"), failed, plain, stale});
  state().message = "batch_ocr.storage_error";

  const BatchOcrView view = build_batch_ocr_view(*handle_);
  ASSERT_EQ(view.rows.size(), 4u);
  // The whole row is compared: page key, label, localized status, text, state key and whether it
  // is included.
  EXPECT_EQ(view.rows[0], (BatchOcrViewRow{"p0", "页 p0", ui("batch_ocr.done"), "第一页", "batch_ocr.done", true}));
  EXPECT_EQ(view.rows[1].status_text, ui("batch_ocr.file_changed")) << "the page's own message first";
  EXPECT_EQ(view.rows[1].state_key, "batch_ocr.failed");
  EXPECT_EQ(view.rows[2].status_text, "server said no") << "a plain text stays as it is";
  EXPECT_EQ(view.rows[3].result_text, "") << "only a done page shows its text";
  EXPECT_EQ(view.rows[3].state_key, "batch_ocr.cancelled");
  EXPECT_FALSE(view.rows[3].included);
  // Only p0 is done. The failed pages are included and not done, so there is still work.
  EXPECT_EQ(view.done_count, 1u);
  EXPECT_TRUE(view.has_work);
  EXPECT_TRUE(view.model_ready);
  EXPECT_EQ(view.notice_text, ui("batch_ocr.storage_error"));
}

// A view is a snapshot: each change of the state needs a new build before it can be seen.
TEST_F(BatchOcrSnapshotTest, RunningAndStopping) {
  set_job({page("p0")});
  state().busy = true;
  BatchOcrView view = build_batch_ocr_view(*handle_);
  EXPECT_TRUE(view.running);
  EXPECT_FALSE(view.stopping);
  EXPECT_FALSE(view.has_work) << "no work is offered while a task runs";
  handle_->stop = true;
  view = build_batch_ocr_view(*handle_);
  EXPECT_TRUE(view.stopping);
  state().busy = false;
  EXPECT_FALSE(build_batch_ocr_view(*handle_).stopping) << "a stop request alone is not stopping";
}

TEST_F(BatchOcrSnapshotTest, JobOfAnotherUserOrServerShowsNoRows) {
  install_model();
  // The job belongs to account 8 while account 7 is signed in.
  set_job({page("p0")}, 8);
  state().message = "batch_ocr.storage_error";
  BatchOcrView view = build_batch_ocr_view(*handle_);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(view.notice_text, ui("batch_ocr.storage_error")) << "the state itself is the account's";
  EXPECT_TRUE(view.model_ready);

  set_job({page("p0")});
  // Now the account matches and only the server differs, which alone is enough to hide the rows.
  state().job->api_base = "https://elsewhere.example";
  state().job->language = "mn_cyrl";
  // Job and state get different languages, so the result shows which of the two was used.
  state().language = "mvf";
  view = build_batch_ocr_view(*handle_);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(view.language_code, "mvf") << "the state's language without a job shown";
}

TEST_F(BatchOcrSnapshotTest, BrokenLockGivesAnEmptyViewSayingItFailed) {
  set_job({page("p0")});
  // Set before the lock breaks: running must still come out false, because nothing is read from a
  // broken state.
  state().busy = true;
  try {
    auto guard = handle_->state->lock();
    throw std::runtime_error("worker failed");
  } catch (const std::runtime_error&) {
  }
  const BatchOcrView view = build_batch_ocr_view(*handle_);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_FALSE(view.running);
  EXPECT_EQ(view.notice_text, ui("batch_ocr.failed"));
}

}  // namespace
}  // namespace tavn
