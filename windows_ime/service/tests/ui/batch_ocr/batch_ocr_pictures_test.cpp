// SPDX-License-Identifier: Apache-2.0
// The batch OCR window as a person sees it, painted through its handlers into the window system's
// pictures with a fresh machine's fonts and the interface texts, and written as PNGs to look at:
// the empty window, the removal card and a window with pages, light and dark, at 96 and 144 DPI,
// into TAVN_TEST_OUTPUT_DIR/batch-ocr/. The page list and the result pane stay empty here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/png.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "settings/settings_file.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "text_catalog/current_ui_text.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_layout.h"
#include "ui/batch_ocr/batch_ocr_painting.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {
namespace {

// A child the fixture creates: its control id and the catalog key of its caption. The key may be
// empty, which open() turns into an empty title, but not null, because open() reads its first
// character.
struct Child {
  std::uint64_t id;
  const char* key;
};

// Every child with its catalog key; the page list and the result pane have no caption.
const std::vector<Child> kChildren = {
    {kBatchCloseId, "a11y.window.close"},
    {kBatchChooseFilesId, "batch_ocr.choose"},
    {kBatchLanguageId, "batch_ocr.language"},
    {kBatchMoveUpId, "batch_ocr.up"},
    {kBatchMoveDownId, "batch_ocr.down"},
    {kBatchRemoveId, "batch_ocr.remove"},
    {kBatchStartId, "batch_ocr.start"},
    {kBatchCopyAllId, "batch_ocr.copy_all"},
    {kBatchExportId, "batch_ocr.export"},
    {kBatchPreviewTabId, "batch_ocr.preview"},
    {kBatchResultTabId, "batch_ocr.result"},
    {kBatchChooseImagesId, "batch_ocr.choose_images"},
    {kBatchPrepareOfflineId, "batch_ocr.prepare_offline"},
    {kBatchOverlayOkId, "ui.ok"},
    {kBatchOverlayCancelId, "ui.cancel"},
    {kBatchProgressCountId, ""},
    {kBatchMessageLineId, ""},
};

// The controls each picture shows, as the window shows them in that state.
const std::vector<std::uint64_t> kEmptyControls = {kBatchCloseId, kBatchChooseFilesId, kBatchLanguageId,
                                                   kBatchChooseImagesId, kBatchPrepareOfflineId};
const std::vector<std::uint64_t> kCardControls = {kBatchOverlayOkId, kBatchOverlayCancelId};
// With pages, the choose-images and prepare-offline buttons give way to the start, move, remove,
// tab, copy and export buttons and the two text lines.
const std::vector<std::uint64_t> kRowsControls = {
    kBatchCloseId,    kBatchChooseFilesId,   kBatchLanguageId,   kBatchStartId,     kBatchMoveUpId,
    kBatchMoveDownId, kBatchRemoveId,        kBatchPreviewTabId, kBatchResultTabId, kBatchCopyAllId,
    kBatchExportId,   kBatchProgressCountId, kBatchMessageLineId};

// Works in three steps: open() builds one window, shoot() paints its present state into a picture,
// write() stores that as a PNG. Between the two calls a test sets the window's fields directly; no
// refresh runs, so the pictures show exactly what was set.
class BatchOcrPictures : public testdata::TempDirTest {
 protected:
  // The base comes first, then the fonts and window classes, all before the first open(): that one
  // hands the font folders to the window's font store and creates windows of these classes.
  void SetUp() override {
    TempDirTest::SetUp();
    testdata::install_every_debian_font(folders_);
    register_system_controls();
    (void)register_class(WindowClass{"BatchOcrPicturesHost", {}, 0});
  }

  // A window as the batch OCR window makes it, in the interface language and theme given.
  void open(UiLanguage language, bool dark, std::uint32_t dpi) {
    Settings settings;
    settings.ui_language = language;
    settings.theme = dark ? ThemeMode::Dark : ThemeMode::Light;
    // The same settings go to the file and, below, into the store, so the language and theme agree
    // whichever of the two is read.
    ASSERT_TRUE(write_settings_file(data_paths_in(dir_).settings, settings));
    window_ = std::make_unique<BatchOcrWindow>();
    window_->context =
        std::make_shared<SettingsStore>(data_paths_in(dir_), LoadedSettings{settings, std::nullopt}, log_);
    window_->fonts = std::make_shared<FontStore>(folders_.store(log_));
    window_->dpi = dpi;
    const float s = batch_ocr_scale(dpi);
    CreateWindowParams host;
    host.class_name = "BatchOcrPicturesHost";
    host.style = kWsPopup;
    // The size is 900 by 650 times the scale with the fraction cut off; a scale of 1.5, for
    // example, gives 1350 by 975.
    host.width = static_cast<std::int32_t>(900 * s);
    host.height = static_cast<std::int32_t>(650 * s);
    window_->hwnd = *create_window_ex(host);
    // Every child, the two text lines included, is made as an owner-drawn button, so shoot() can
    // pass any of them to the same draw handler.
    for (const Child& c : kChildren) {
      CreateWindowParams child;
      child.class_name = std::string(kButtonClass);
      // The caption is looked up through the window's own store, so the context has to be set
      // before this loop. An empty key skips the lookup.
      child.title = *c.key != '\0' ? current_ui_text(*window_->context, c.key) : "";
      child.style = kWsChild | kWsVisible | kBsOwnerDraw;
      child.parent = window_->hwnd;
      // For a child window this field carries the control id, not a menu.
      child.menu_or_id = c.id;
      window_->children.emplace_back(c.id, create_window_ex(child));
    }
  }

  // Has a window to destroy only when a test stopped before its own clean-up; after a finished
  // round window_ is null. The window goes before the base tears down, since its store was opened
  // on dir_.
  void TearDown() override {
    if (window_) (void)destroy_window(window_->hwnd);
    TempDirTest::TearDown();
  }

  // WM_SETTEXT carries the address of the text as its last parameter; the string passed in lives
  // until this call returns.
  void set_text(std::uint64_t id, const std::string& text) {
    (void)send_message(*batch_ocr_child(*window_, id), kWmSetText, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
  }

  // The frame through WM_PAINT's handler, then each shown control through WM_DRAWITEM's, put
  // together where the window system shows them.
  Pixmap shoot(const std::vector<std::uint64_t>& shown) {
    // The layout runs first: the frame is painted from it, and the rectangles read in the loop
    // below are the ones it gave the controls.
    layout_batch_ocr_window(*window_);
    paint_batch_ocr_window_dc(*window_);
    const WindowFrame frame = *window_frame(window_->hwnd);
    Pixmap picture = *Pixmap::create(frame.image.width, frame.image.height);
    // The picture starts as a copy of the painted frame. Controls are then laid over it in list
    // order, so where two overlap the later one stays.
    std::copy(frame.image.words.begin(), frame.image.words.end(), picture.words().begin());
    for (const std::uint64_t id : shown) {
      const WindowHandle control = *batch_ocr_child(*window_, id);
      // This stands in for the structure WM_DRAWITEM would bring, so the handler can be called
      // directly. Fields not set here keep their defaults.
      DrawItem item;
      item.control_type = kOdtButton;
      item.control_id = static_cast<std::uint32_t>(id);
      item.item = control;
      // The client rectangle starts at 0,0 and suits drawing into the control's own device
      // context; the window rectangle read further down says where the result belongs in the
      // picture.
      item.rect = *get_client_rect(control);
      item.dc = get_dc(control);
      draw_batch_ocr_item(*window_, item);
      // The image is taken out while the device context is still held, since the handle must not
      // be used after release_dc.
      const WindowImage image = *device_context_image(item.dc);
      release_dc(control, item.dc);
      // The position is used as a picture coordinate without subtracting the host's own, so the
      // controls line up only while the host sits at the origin.
      const WindowRect at = *get_window_rect(control);
      for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
          const std::int64_t px = at.left + x;
          const std::int64_t py = at.top + y;
          // Pixels of a control that fall outside the frame are skipped, which keeps the index
          // below within the picture.
          if (px < 0 || py < 0 || px >= picture.width() || py >= picture.height()) continue;
          // Rows lie one after another: in a picture 900 wide, the pixel at x 10, y 2 is word 2 *
          // 900 + 10 = 1810. The word is replaced, not blended, so a control has to paint its own
          // background.
          picture.words()[static_cast<std::size_t>(py) * picture.width() + px] = image.words[y * image.width + x];
        }
      }
    }
    return picture;
  }

  void write(const std::string& name, const Pixmap& picture) {
    const auto png = encode_png(picture);
    ASSERT_TRUE(png);
    const std::filesystem::path dir = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "batch-ocr";
    std::filesystem::create_directories(dir);
    // Binary mode matters on Windows, where text mode would write every 0x0A byte of the PNG as
    // two bytes. A picture of the same name from an earlier run is overwritten.
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // A file that could not be opened is caught here too, because writing to a failed stream
    // leaves it failed.
    ASSERT_TRUE(out.good()) << name;
  }

  testdata::FontFolders folders_;
  testdata::CapturedLog log_;
  std::unique_ptr<BatchOcrWindow> window_;
};

// Names one combination for file names and failure traces: variant(true, 144) gives "dark-144".
std::string variant(bool dark, std::uint32_t dpi) {
  return std::string(dark ? "dark" : "light") + "-" + std::to_string(dpi);
}

// Two themes, two DPIs and two states make eight PNGs, each pair taken from one window.
TEST_F(BatchOcrPictures, EmptyAndCardLightAndDark) {
  for (const bool dark : {false, true}) {
    for (const std::uint32_t dpi : {96U, 144U}) {
      SCOPED_TRACE(variant(dark, dpi));
      open(UiLanguage::Zh, dark, dpi);
      const Pixmap empty = shoot(kEmptyControls);
      write("batch-ocr-empty-" + variant(dark, dpi) + ".png", empty);
      // The card is switched on by the field alone; the next shoot() lays out and paints the same
      // window again.
      window_->overlay = BatchOverlay::RemoveRow;
      const Pixmap card = shoot(kCardControls);
      write("batch-ocr-overlay-" + variant(dark, dpi) + ".png", card);
      // The one check on the content: the card must change the picture. How it looks is left to
      // the eye.
      EXPECT_NE(empty, card);
      (void)destroy_window(window_->hwnd);
      // Clearing the pointer after the destruction keeps TearDown from destroying the same handle
      // again.
      window_.reset();
    }
  }
}

TEST_F(BatchOcrPictures, AWindowWithPages) {
  for (const bool dark : {false, true}) {
    open(UiLanguage::En, dark, 96);
    for (const char* label : {"scan-001.png", "contract.pdf · page 1", "contract.pdf · page 2", "notes.jpg"}) {
      BatchOcrViewRow row;
      row.label = label;
      window_->view.rows.push_back(row);
    }
    // Excluding the fourth row leaves three included pages, which is where the 3 in "1/3" and
    // "page 2 of 3" below comes from.
    window_->view.rows[3].included = false;
    window_->view.done_count = 1;
    window_->view.running = true;
    // Rows count from 0, so this selects the first page of contract.pdf.
    window_->selection = 1;
    window_->result_tab = kBatchResultTextTab;
    // Setting the hovered handle gives the export button its hover look without any pointer
    // message.
    window_->hovered_button = batch_ocr_child(*window_, kBatchExportId);
    set_text(kBatchProgressCountId, "1/3");
    set_text(kBatchMessageLineId, "Recognizing page 2 of 3");
    // The notice is set in the view as well as in the control, because no refresh runs here to
    // carry one over to the other.
    window_->view.notice_text = "Recognizing page 2 of 3";
    write("batch-ocr-rows-" + variant(dark, 96) + ".png", shoot(kRowsControls));
    (void)destroy_window(window_->hwnd);
    window_.reset();
  }
}

}  // namespace
}  // namespace tavn
