// SPDX-License-Identifier: Apache-2.0
// The batch OCR window as a person sees it: a three-page job written as the job file, its pages
// listed by the real decoder, the second page selected and its preview rendered by the decoder,
// the whole window written out in every look.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "preview_threads.h"
#include "../../account/account_fixture.h"
#include "../../ocr/decoded_job.h"
#include "../../ocr/signed_in_store.h"
#include "../picture_looks.h"
#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "image_writer/image_writer.h"
#include "ocr/batch/job_file.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/text_drawing.h"
#include "store/settings_store.h"
#include "threads/message_channel.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_creation.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Builds the real window over a stored three-page job, once for each look, and composes it into
// one image that is both checked and saved. SetUp() stores the job a single time; for each look
// the settings and the monitor are set, a window is opened, its second page selected, and the
// refresh repeated until the decoder's preview arrives. Each window is torn down before the next
// look begins. The pages differ in size and have bare paper in their lower half, and the checks on
// the preview lean on both.
constexpr WindowRect kScreen{0, 0, 1920, 1080};
// Ends 40 pixels above the bottom of the screen.
constexpr WindowRect kWorkArea{0, 0, 1920, 1040};
// Red, green and blue of the paper; the test looks for exactly this colour in the composed window.
constexpr std::uint8_t kPaper[3] = {250, 246, 230};

// A page of paper with a few dark lines of "text" across its top half.
testdata::RgbaImage page_image(std::uint32_t width, std::uint32_t height) {
  testdata::RgbaImage image = testdata::solid_image(width, height, kPaper[0], kPaper[1], kPaper[2]);
  // The six lines stay in the upper half. At a height of 400 they start at 33 and then every 25
  // pixels, each 10 high, so the last ends at 168. Moving them lower could put a dark line under
  // the pixel the test samples.
  for (std::uint32_t line = 0; line < 6; ++line) {
    const std::uint32_t top = height / 12 + line * height / 16;
    for (std::uint32_t y = top; y < top + height / 40; ++y) {
      // Even lines leave a tenth of the width free on the right, odd ones a quarter: for a width
      // of 300 they end at 270 and 225.
      for (std::uint32_t x = width / 10; x < width - width / (line % 2 == 0 ? 10 : 4); ++x) {
        // Four bytes a pixel, row after row; the index is widened before multiplying. Alpha, the
        // fourth byte, is left alone.
        std::uint8_t* pixel = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        pixel[0] = pixel[1] = pixel[2] = 60;
      }
    }
  }
  return image;
}

class BatchOcrWindowPictures : public testdata::AccountDirTest {
 protected:
  // write_job() comes last because it needs the store and both folders.
  void SetUp() override {
    AccountDirTest::SetUp();
    store_ = testdata::signed_in_store(dir_ / "data", log_, 7);
    fs::create_directories(dir_ / "docs");
    fs::create_directories(dir_ / "tmp");
    install_every_debian_font(folders_);
    write_job();
  }
  // The monitors outlive the test object, so they go back to 96 dpi and the last look's scale does
  // not reach later tests.
  void TearDown() override {
    (void)set_monitors({Monitor{kScreen, kWorkArea, 96}});
    AccountDirTest::TearDown();
  }

  void write_job() {
    // Three different sizes, so the preview's width and height tell which document it came from.
    const std::vector<fs::path> paths = {document("合同扫描-1.png", 240, 320), document("合同扫描-2.png", 300, 400),
                                         document("invoice-3.png", 320, 240)};
    Job job = testdata::decoded_job(paths, dir_ / "tmp", 7);
    ASSERT_EQ(job.pages.size(), 3U);
    // The first page is done, with Mongolian text, and the third has failed; the second keeps the
    // state it was listed with. The list thus has differing states to show.
    job.pages[0].state = PageState::Done;
    job.pages[0].text = "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ";
    job.pages[2].state = PageState::Failed;
    job.pages[2].error = "batch_ocr.failed";
    ASSERT_TRUE(save_job_file(batch_data_root(*store_), job, log_));
  }

  fs::path document(const std::string& name, std::uint32_t width, std::uint32_t height) const {
    const fs::path path = dir_ / "docs" / name;
    const testdata::FileBytes png = testdata::png_file(page_image(width, height));
    testdata::write_file(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    return path;
  }

  // Works on a copy of the current settings, so whatever a look does not name stays as it was. It
  // has to run before open_window(), so that the window is made under this language, theme and
  // dpi.
  void look_like(const testdata::Look& look) {
    Settings settings = *current_settings(*store_);
    settings.ui_language = look.language;
    settings.theme = look.dark ? ThemeMode::Dark : ThemeMode::Light;
    ASSERT_TRUE(publish_settings(*store_, LoadedSettings{settings, std::nullopt}));
    ASSERT_TRUE(set_monitors({Monitor{kScreen, kWorkArea, look.dpi}}));
  }

  // The window as its thread makes it, on this thread, with the test's fonts and decoder.
  std::unique_ptr<BatchOcrWindow> open_window() {
    auto channel = make_message_channel<BatchOcrOpenRequest>();
    EXPECT_TRUE(channel.sender.send(BatchOcrOpenRequest{}));
    std::unique_ptr<BatchOcrWindow> window = build_batch_ocr_window(std::move(channel.receiver), store_);
    // Checked before the fonts and the decoder are replaced, as both go through the pointer. The
    // caller asserts on null.
    if (!window) return window;
    // Replaced after the build, so the caller refreshes once more before it looks at the rows.
    window->fonts = std::make_shared<FontStore>(folders_.store(log_));
    window->batch->decoder = {TAVN_OCR_DECODE, dir_ / "tmp", {}};
    return window;
  }

  // The 500 ms refresh, run until the selected page's picture has come (ten seconds at most).
  static bool preview_arrives(BatchOcrWindow& window) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!window.preview_image) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // A short pause gives the decoder time to work; the refresh after it is what brings a
      // finished picture into the window.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      refresh_batch_ocr_window(window);
    }
    return true;
  }

  testdata::CapturedLog log_;
  testdata::FontFolders folders_;
  std::shared_ptr<SettingsStore> store_;
  testdata::JoinedPreviewThreads previews_;  // last: joined before the store and log go
};

TEST_F(BatchOcrWindowPictures, TheSecondPageSelectedWithItsPreviewInEveryLook) {
  const fs::path folder = fs::path(TAVN_TEST_OUTPUT_DIR) / "batch-ocr-window";
  fs::create_directories(folder);
  for (const testdata::Look& look : testdata::kPictureLooks) {
    const std::string name = testdata::look_picture_name("batch-ocr-window", look);
    SCOPED_TRACE(name);
    look_like(look);
    std::unique_ptr<BatchOcrWindow> window = open_window();
    ASSERT_NE(window, nullptr);
    // Runs with the test's fonts and decoder in place. Row 0 is selected afterwards, so choosing
    // row 1 below is a real change.
    refresh_batch_ocr_window(*window);
    ASSERT_EQ(window->view.rows.size(), 3U) << "the job file's pages are listed";
    EXPECT_EQ(window->selection, 0U);

    const std::optional<WindowHandle> list = batch_ocr_child(*window, kBatchPageListId);
    ASSERT_TRUE(list && list->value != 0);
    (void)send_message(*list, kBatchSelectRowMessage, 1, 0);
    EXPECT_EQ(window->selection, 1U);
    // Asserted, because the lines below dereference the picture.
    ASSERT_TRUE(preview_arrives(*window));
    EXPECT_EQ(window->preview_key, "p1");
    EXPECT_EQ(window->preview_image->width(), 300U) << "the second document's page, not the first's";
    EXPECT_EQ(window->preview_image->height(), 400U);
    (void)process_queued_messages();

    const std::optional<WindowImage> whole = compose_window_image(window->hwnd);
    ASSERT_TRUE(whole);
    // The paper shows in the middle of the pane, where the fitted page is centred.
    const PixelBox& pane = window->layout.pane_rect;
    const auto cx = static_cast<std::uint32_t>(pane.x + pane.width / 2);
    // Well below the middle, because the page's dark lines all lie in its upper half. The pixel
    // there is plain paper even after the page has been scaled to fit.
    const auto cy = static_cast<std::uint32_t>(pane.y + pane.height * 0.8F);
    ASSERT_LT(cx, whole->width);
    ASSERT_LT(cy, whole->height);
    const std::uint32_t word = whole->words[static_cast<std::size_t>(cy) * whole->width + cx];
    // One word a pixel, with alpha in the top byte, then red, green and blue: 250, 246, 230 gives
    // 0xFFFAF6E6.
    EXPECT_EQ(word, 0xFF000000U | (kPaper[0] << 16) | (kPaper[1] << 8) | kPaper[2]) << std::hex << word;

    // The list's window, placed on whole pixels, is its background to its last row.
    const WindowRect top = *get_window_rect(window->hwnd);
    const WindowRect rows = *get_window_rect(*list);
    // Takes screen coordinates, as the window rectangles use them, and subtracts the window's
    // corner to index the composed image.
    const auto at = [&](std::int32_t x, std::int32_t y) {
      return whole->words[static_cast<std::size_t>(y - top.top) * whole->width + static_cast<std::size_t>(x - top.left)];
    };
    // The bottom is exclusive, so bottom − 1 is the list's last row. If the list covered that row
    // only in part, its colour would differ from the one five rows higher.
    EXPECT_EQ(at(rows.left + 4, rows.bottom - 1), at(rows.left + 4, rows.bottom - 6));

    ASSERT_TRUE(write_window_image_png(*whole, (folder / name).string()));
    // This one look is saved a second time under a fixed name.
    if (look.language == UiLanguage::Zh && !look.dark && look.dpi == 96) {
      ASSERT_TRUE(write_window_image_png(*whole, (folder / "batch-ocr-window.png").string()));
    }
    // The window and its queued messages are gone before the next look changes the settings and
    // the dpi.
    tear_down_batch_ocr_window(std::move(window));
    (void)process_queued_messages();
  }
}

}  // namespace
}  // namespace tavn
