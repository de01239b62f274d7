// SPDX-License-Identifier: Apache-2.0
// The selected page's preview through the real decoder: of two pages selected one after the
// other while the first still renders, only the second one's picture reaches the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "preview_threads.h"
#include "../../account/account_fixture.h"
#include "../../ocr/decoded_job.h"
#include "../../ocr/signed_in_store.h"
#include "captured_log/captured_log.h"
#include "gfx/png.h"
#include "image_writer/image_writer.h"
#include "ocr/batch/job_file.h"
#include "ui/batch_ocr/page_selection.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Runs a page preview end to end: two PNG files become a saved job, selecting a row starts a real
// thread, and its answer comes back through the window's channel. SetUp has to save the job and
// give the window its store, batch handle and decoder before the first select_row. The pictures
// are 40 and 64 pixels wide, so the decoded width tells which page arrived. Members are destroyed
// in reverse order, so previews_ joins the threads while the window, store and log still exist.
class PreviewOfTheSelection : public testdata::AccountDirTest {
 protected:
  void SetUp() override {
    AccountDirTest::SetUp();
    store_ = testdata::signed_in_store(dir_ / "data", log_, 7);
    fs::create_directories(dir_ / "docs");
    fs::create_directories(dir_ / "tmp");
    const std::vector<fs::path> paths = {picture("narrow.png", 40), picture("wide.png", 64)};

    const Job job = testdata::decoded_job(paths, dir_ / "tmp", 7);
    for (const Page& page : job.pages) {
      BatchOcrViewRow row;
      // The row carries its page's request_id, which is the id the preview is later compared by.
      row.page_key = page.request_id;
      window_.view.rows.push_back(row);
    }
    ASSERT_EQ(job.pages.size(), 2u);
    ASSERT_TRUE(save_job_file(batch_data_root(*store_), job, log_));

    window_.context = store_;
    window_.batch = std::make_shared<BatchHandle>(store_);
    // The decoder is set before a selection starts a thread that holds this handle; changing it
    // later could race with that thread.
    window_.batch->decoder = {TAVN_OCR_DECODE, dir_ / "tmp", {}};
  }

  fs::path picture(const std::string& name, std::uint32_t width) const {
    const fs::path path = dir_ / "docs" / name;
    const testdata::FileBytes png = testdata::png_file(testdata::solid_image(width, 30, 200, 10, 10));
    // The size is passed explicitly because PNG data contains zero bytes, which would end a plain
    // C string early.
    testdata::write_file(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    return path;
  }

  testdata::CapturedLog log_;
  std::shared_ptr<SettingsStore> store_;
  BatchOcrWindow window_;
  testdata::JoinedPreviewThreads previews_;  // last: joined before the store and log go
};

TEST_F(PreviewOfTheSelection, OnlyTheLastSelectedPagesPictureArrives) {
  select_row(window_, true, 0);
  ASSERT_TRUE(window_.preview_channel);
  select_row(window_, true, 1);  // the first page's thread may still be rendering
  ASSERT_TRUE(window_.preview_channel);
  EXPECT_EQ(window_.preview_key, "p1");

  // The picture comes from another thread, so this call has to wait for it. A late answer for the
  // first page must not turn up here.
  std::optional<PagePreview> shown = window_.preview_channel->receive();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->request_id, "p1");
  // The result is a variant, and std::get would throw if it did not hold the PNG bytes.
  ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(shown->result));
  const Result<Pixmap> picture = decode_png(std::get<std::vector<std::uint8_t>>(shown->result));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width(), 64u) << "the wide picture, the second page";
  EXPECT_FALSE(window_.preview_channel->receive().has_value()) << "one message, then the thread's sender is gone";
}

}  // namespace
}  // namespace tavn
