// SPDX-License-Identifier: Apache-2.0
// The batch OCR window painted whole, as after a resize: the 900 × 650 surface at 96 DPI with four
// pages, one selected, the recognised text shown and one page done, then every owner-drawn control
// at its size, each into a picture of its own as WM_DRAWITEM paints it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/picture_size.h"
#include "settings/settings.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_layout.h"
#include "ui/batch_ocr/batch_ocr_painting.h"
#include "ui/batch_ocr/batch_ocr_window.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

struct Caption {
  std::uint64_t id;
  const char* text;
};

const std::vector<Caption> kCaptions = {
    {kBatchCloseId, "Close"},
    {kBatchChooseFilesId, "Choose files"},
    {kBatchLanguageId, "Mongolian"},
    {kBatchMoveUpId, "Move up"},
    {kBatchMoveDownId, "Move down"},
    {kBatchRemoveId, "Remove page"},
    {kBatchStartId, "Stop"},
    {kBatchCopyAllId, "Copy all"},
    {kBatchExportId, "Export text"},
    {kBatchPreviewTabId, "Preview"},
    {kBatchResultTabId, "Recognized text"},
    {kBatchChooseImagesId, "Choose images or PDF"},
    {kBatchPrepareOfflineId, "Set up Offline OCR"},
    {kBatchOverlayOkId, "OK"},
    {kBatchOverlayCancelId, "Cancel"},
    {kBatchProgressCountId, "1/3"},
    {kBatchMessageLineId, "Recognizing page 2 of 3"},
};

void BM_BatchOcrFullFrame(benchmark::State& state) {
  FontStore& fonts = warm_font_store();
  BatchOcrWindow window;
  for (const char* label : {"scan-001.png", "contract.pdf · page 1", "contract.pdf · page 2", "notes.jpg"}) {
    BatchOcrViewRow row;
    row.label = label;
    window.view.rows.push_back(row);
  }
  window.view.done_count = 1;
  window.selection = 1;
  window.result_tab = kBatchResultTextTab;
  window.layout = batch_ocr_base_layout(900, 650, 1, 60, true, true);
  const ToolWindowColors colors = batch_ocr_colors(Settings{});
  const BatchOcrSurfaceTexts texts{"Batch text recognition", "", ""};

  const auto paint = [&] {
    benchmark::DoNotOptimize(paint_batch_ocr_surface(window, 900, 650, colors, texts, fonts));
    for (const Caption& caption : kCaptions) {
      const ControlPlacement at = control_placement(*layout_control(window.layout, caption.id));
      const std::optional<PictureSize> size =
          picture_size_at_least_one(static_cast<float>(at.width), static_cast<float>(at.height));
      std::optional<Pixmap> picture = Pixmap::create(size->width, size->height);
      paint_batch_ocr_control(*picture, caption.id, caption.text, 0, true, false, 1, colors, fonts);
      benchmark::DoNotOptimize(picture->words().data());
    }
  };
  paint();  // the faces and glyphs are loaded once, as in a window that has painted before
  for (auto _ : state) paint();
}
BENCHMARK(BM_BatchOcrFullFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
