// SPDX-License-Identifier: Apache-2.0
// The selected page's picture, with the real document decoder: rendered again from its documents
// whatever the page's state, and refused when the documents or the account changed.
#include "ocr/batch/page_preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../account/account_fixture.h"
#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "image_writer/image_writer.h"
#include "ocr/batch/job_file.h"
#include "pdf_writer/pdf_writer.h"
#include "signed_in_store.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Reads the big-endian width from bytes 16 to 19, which follow the 8-byte signature and the length
// and type of the header chunk. The bytes 0, 0, 0, 40 give 40. The picture must have at least 20
// bytes.
std::uint32_t png_width(const std::vector<std::uint8_t>& png) {
  return std::uint32_t{png[16]} << 24 | std::uint32_t{png[17]} << 16 | std::uint32_t{png[18]} << 8 | png[19];
}

class PagePreviewTest : public testdata::AccountDirTest {
 protected:
  void SetUp() override {
    AccountDirTest::SetUp();
    store_ = testdata::signed_in_store(dir_ / "data", log_, 7);
    fs::create_directories(dir_ / "docs");
    fs::create_directories(dir_ / "tmp");
    picture_ = dir_ / "docs" / "picture.png";
    document_ = dir_ / "docs" / "document.pdf";
    write_picture(40, 200);
    write_document(2);
    handle_ = std::make_shared<BatchHandle>(store_);
    handle_->decoder = {TAVN_OCR_DECODE, dir_ / "tmp", {}};
    // Comes last, since it starts the decoder on both documents with the settings made just above.
    save_job();
  }

  void sign_in(std::uint64_t user) { testdata::sign_in_in_memory(*store_, user); }
  void write_picture(std::uint32_t width, std::uint8_t red) {
    const testdata::FileBytes png = testdata::png_file(testdata::solid_image(width, 30, red, 10, 10));
    std::ofstream(picture_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  void write_document(std::size_t pages) {
    pdf_writer::Document pdf;
    pdf.pages.resize(pages);
    testdata::write_file(document_, pdf_writer::write_pdf(pdf));
  }

  // The job of the two documents as the decoder lists them now: pages p0, p1, p2.
  void save_job() {
    auto process = spawn_ocr_decoder(handle_->decoder, {picture_, document_}, "mvf");
    ASSERT_TRUE(process.has_value()) << process.error();
    Job job;
    job.account_id = 7;
    job.api_base = "https://api.example";
    job.language = "mvf";
    job.paths = {picture_, document_};
    for (const InputPage& input : process->pages) {
      Page page;
      page.input = input;
      // The ids follow the order of the listing: p0 is the picture, p1 and p2 are the pages of the
      // PDF.
      page.request_id = "p" + std::to_string(input.global_index);
      job.pages.push_back(page);
    }
    close_decoder_process(*process);
    edit(job);
    ASSERT_TRUE(save_job_file(batch_data_root(*store_), job, log_));
    job_ = job;
  }
  // Runs on the job right before it is saved. SetUp saves with this empty one; a test sets its own
  // and calls save_job again to replace the file.
  std::function<void(Job&)> edit = [](Job&) {};

  PagePreview preview(const std::string& request_id) {
    auto channel = make_message_channel<PagePreview>();
    // The thread is joined before the receive, so an answer that was sent is already waiting in
    // the channel.
    std::thread(render_page_preview, handle_, request_id, std::move(channel.sender)).join();
    std::optional<PagePreview> sent = channel.receiver.receive();
    EXPECT_TRUE(sent.has_value());
    // A missing answer fails the check above and goes on as an empty preview, so the test does not
    // throw here.
    return sent.value_or(PagePreview{});
  }
  static std::string key_of(const PagePreview& preview) {
    // A result is either a message key or the bytes of a picture. One fixed word for any picture
    // lets both kinds be compared as text.
    return std::holds_alternative<std::string>(preview.result) ? std::get<std::string>(preview.result) : "<png>";
  }
  // The lock ends with this line and the reference is read without it, so call this only after
  // preview() has joined its thread. A job must be held.
  const Job& held_job() { return *(**handle_->state->lock()).job; }

  testdata::CapturedLog log_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<BatchHandle> handle_;
  fs::path picture_, document_;
  Job job_;
};

TEST_F(PagePreviewTest, AnyPageIsRenderedAgainWhateverItsStateOrInclusion) {
  // One page is already done and another is left out of the run; neither may keep its picture from
  // being shown.
  edit = [](Job& job) {
    job.pages[0].state = PageState::Done;
    job.pages[0].text = "已识别";
    job.pages[1].included = false;
  };
  save_job();
  for (const char* id : {"p0", "p1", "p2"}) {
    const PagePreview shown = preview(id);
    EXPECT_EQ(shown.request_id, id);
    ASSERT_EQ(key_of(shown), "<png>") << id;
  }
  // The picture keeps its own width of 40, which tells it from a PDF page in the tests below as
  // well.
  EXPECT_EQ(png_width(std::get<std::vector<std::uint8_t>>(preview("p0").result)), 40u);
  EXPECT_GT(png_width(std::get<std::vector<std::uint8_t>>(preview("p1").result)), 40u) << "the PDF page";
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "each decoder's folder is gone";
}

TEST_F(PagePreviewTest, ChangedOrShortenedDocumentsAreReportedAndTheJobStaysAsItWas) {
  write_picture(41, 90);  // other content: another binding digest
  EXPECT_EQ(key_of(preview("p0")), "batch_ocr.file_changed");
  write_document(1);  // page p2 is past the document's end now
  EXPECT_EQ(key_of(preview("p2")), "batch_ocr.file_changed");
  // A refused preview only reports: it neither queues the page again nor changes its stored
  // binding.
  EXPECT_EQ(held_job(), job_);
  // A changed document is answered with a message and no warning in the log. The removed one below
  // does log a warning, as it could not be read at all.
  EXPECT_EQ(log_.count(LogLevel::Warn, "批量识字文件处理"), 0u);

  fs::remove(document_);
  EXPECT_EQ(key_of(preview("p1")), "batch_ocr.file_error");
  EXPECT_EQ(log_.count(LogLevel::Warn, "批量识字文件处理："), 1u);
}

TEST_F(PagePreviewTest, AnotherAccountOrNoPageOfThatKeyGetsNoPicture) {
  // The account fits but no page has this id, which gives another key than a missing or different
  // account does.
  EXPECT_EQ(key_of(preview("p9")), "batch_ocr.failed");
  **store_->account.record.write() = std::nullopt;
  // The revision goes up together with the cleared record, so code that compares revisions sees
  // the change as well.
  store_->account.revision.fetch_add(1);
  EXPECT_EQ(key_of(preview("p0")), "batch_ocr.choose");
  // User 8 is signed in, but the page belongs to the job of user 7, so the answer is the same as
  // with nobody signed in.
  sign_in(8);
  EXPECT_EQ(key_of(preview("p0")), "batch_ocr.choose");
}

TEST_F(PagePreviewTest, OfTwoPagesWithOneKeyTheFirstIsShown) {
  // The last PDF page takes the id of the picture. The width of 40 then shows that the search
  // stopped at the first match.
  edit = [](Job& job) { job.pages[2].request_id = "p0"; };
  save_job();
  EXPECT_EQ(png_width(std::get<std::vector<std::uint8_t>>(preview("p0").result)), 40u);
}

TEST_F(PagePreviewTest, APreviewWhoseWindowMovedOnStillEndsAndItsAnswerIsDropped) {
  auto channel = make_message_channel<PagePreview>();
  { const MessageReceiver<PagePreview> gone = std::move(channel.receiver); }
  // The receiver is already destroyed when the thread starts, so the answer has nowhere to go. The
  // join shows that the thread still ends, and the empty folder that its decoder was cleaned up.
  std::thread(render_page_preview, handle_, std::string("p0"), std::move(channel.sender)).join();
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

}  // namespace
}  // namespace tavn
