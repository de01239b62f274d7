// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_layout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "gfx/picture_size.h"
#include "gfx/text_shaping.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {
namespace {

// Places the window's children and painted regions in three steps: base rectangles from size and
// scale, then widths refitted to the captions, then whole-pixel moves of the child windows.
// layout_batch_ocr_window keeps that order because the fitting overwrites rectangles the base
// layout must already hold. The result stays in window.layout for later readers, next to a list
// scroll clamped to the new list height. control_rect dereferences its lookup untested, so it may
// be given only ids that the base table lists.
PixelBox& control_rect(BatchOcrLayout& layout, std::uint64_t id) {
  return const_cast<PixelBox&>(*layout_control(layout, id));
}

std::string caption_of(const BatchOcrWindow& window, std::uint64_t id) {
  const std::optional<WindowHandle> child = batch_ocr_child(window, id);
  return child ? window_text(*child) : std::string();
}

// The width of a control's caption in the window's fonts, regular, at dip DIP.
float caption_width(const BatchOcrWindow& window, std::uint64_t id, float dip, float s) {
  if (!window.fonts) return 0.0F;
  return text_advance(*window.fonts, caption_of(window, id), dip * s, 0);
}

// Either text makes the footer 25 DIP taller; a toast with an empty text counts as none.
bool message_shown(const BatchOcrWindow& window) {
  return (window.toast && !window.toast->text.empty()) || !window.view.notice_text.empty();
}

// The caption-fitted widths of the buttons and labels, over the base rectangles.
void fit_captions(const BatchOcrWindow& window, BatchOcrLayout& layout, float width, float s) {
  const float right = width - 16.0F * s;

  PixelBox& choose = control_rect(layout, kBatchChooseFilesId);
  choose.width = 45.0F * s + caption_width(window, kBatchChooseFilesId, 12.0F, s);

  PixelBox& choose_images = control_rect(layout, kBatchChooseImagesId);
  choose_images.width = 28.0F * s + caption_width(window, kBatchChooseImagesId, 12.0F, s);
  // Centred again, since the base x was worked out for a width of 114 DIP.
  choose_images.x = (width - choose_images.width) / 2.0F;

  const float preview_width = caption_width(window, kBatchPreviewTabId, 11.5F, s) + 20.0F * s;
  const float result_width = caption_width(window, kBatchResultTabId, 11.5F, s) + 20.0F * s;
  PixelBox& strip = layout.tab_strip_rect;
  // The 6 DIP are three gaps of 2: before, between and after the tabs. At scale 1 with tabs 60 and
  // 80 wide the strip is 146 wide and the tabs begin 2 and 64 from its left edge.
  strip.width = 6.0F * s + preview_width + result_width;
  strip.x = layout.pane_rect.x + (layout.pane_rect.width - strip.width) / 2.0F;
  const float tab_y = strip.y + 2.0F * s;
  const float tab_height = strip.height - 4.0F * s;
  control_rect(layout, kBatchPreviewTabId) = {strip.x + 2.0F * s, tab_y, preview_width, tab_height};
  control_rect(layout, kBatchResultTabId) = {strip.x + preview_width + 4.0F * s, tab_y, result_width, tab_height};

  PixelBox& export_button = control_rect(layout, kBatchExportId);
  export_button.width = caption_width(window, kBatchExportId, 12.0F, s) + 24.0F * s;
  // Export goes first: its right edge stays on the margin, and the copy button's x is counted from
  // its left edge.
  export_button.x = right - export_button.width;
  PixelBox& copy = control_rect(layout, kBatchCopyAllId);
  copy.width = caption_width(window, kBatchCopyAllId, 12.0F, s) + 24.0F * s;
  copy.x = export_button.x - 8.0F * s - copy.width;

  // Offered only while there is neither a model nor work: then it must not reach the copy button
  // once results exist.
  if (!window.view.model_ready && !window.view.has_work) {
    const float end = window.view.done_count > 0 ? copy.x : right;
    // Takes off the 24 DIP left margin and 12 DIP of clearance. With end at 200 and scale 1 the
    // room is 164: a caption of 150 asks for 174, gets 164, and the button ends at 188. The floor
    // of 0 keeps a narrow window from giving a negative width.
    const float room = std::max(end - 12.0F * s - 24.0F * s, 0.0F);
    PixelBox& prepare = control_rect(layout, kBatchPrepareOfflineId);
    prepare.x = 24.0F * s;
    prepare.width = std::min(caption_width(window, kBatchPrepareOfflineId, 12.0F, s) + 24.0F * s, room);
  }

  PixelBox& count = control_rect(layout, kBatchProgressCountId);
  // Rounded up so that the whole-pixel rounding in control_placement cannot make the control
  // narrower than its caption.
  count.width = std::ceil(caption_width(window, kBatchProgressCountId, 12.0F, s));
  count.x = right - count.width;
  // The bar starts at 16 DIP and ends 12 before the count, so a longer count shortens it. At width
  // 400, scale 1 and a count 30 wide: 384 − 30 − 12 − 16 = 326.
  layout.progress_rect.width = std::max(right - count.width - 12.0F * s - 16.0F * s, 0.0F);
}

}  // namespace

// The pointer leads into layout.controls and holds until that vector is replaced or grows;
// fit_captions can keep several references at once because it adds no entry.
const PixelBox* layout_control(const BatchOcrLayout& layout, std::uint64_t id) {
  for (const auto& [control, rect] : layout.controls) {
    if (control == id) return &rect;
  }
  return nullptr;
}

BatchOcrLayout batch_ocr_base_layout(float width, float height, float s, float start_width, bool message, bool rows) {
  // Rows add 30 DIP for the progress bar and its count, which lie below the buttons.
  const float footer = rows ? 88.0F : 58.0F;
  const float gap = message ? 25.0F : 0.0F;
  const float footer_y = height - (footer + gap) * s;
  // The gap cancels out here, so a message moves the footer line but not the buttons. At height
  // 600 and scale 1 with rows, the footer starts at 512 without a message and at 487 with one,
  // while button_y is 528 both times.
  const float button_y = footer_y + (gap + 16.0F) * s;
  const float right = width - 16.0F * s;
  // Centres a strip of 115 DIP over the result pane: at width 801 and scale 1 the pane is 500
  // wide, giving 285 + 385 / 2 = 477.5.
  const float strip_x = 285.0F * s + (width - 301.0F * s - 115.0F * s) / 2.0F;
  // Without a start button the language button moves to the right margin. At width 800 and scale 1
  // its x is 634, and 542 beside a start button 80 wide.
  const float dropdown_end = start_width > 0.0F ? right - start_width - 12.0F * s : right;

  BatchOcrLayout layout;
  layout.controls = {
      {kBatchCloseId, {width - 34.0F * s, 8.5F * s, 24.0F * s, 24.0F * s}},
      {kBatchChooseFilesId, {16.0F * s, 56.0F * s, 94.0F * s, 26.0F * s}},
      {kBatchStartId, {right - start_width, 56.0F * s, start_width, 26.0F * s}},
      {kBatchLanguageId, {dropdown_end - 150.0F * s, 56.0F * s, 150.0F * s, 26.0F * s}},
      {kBatchMoveUpId, {width - 145.0F * s, 113.5F * s, 37.0F * s, 25.0F * s}},
      {kBatchMoveDownId, {width - 100.0F * s, 113.5F * s, 37.0F * s, 25.0F * s}},
      {kBatchRemoveId, {width - 55.0F * s, 113.5F * s, 39.0F * s, 25.0F * s}},
      {kBatchPrepareOfflineId, {24.0F * s, button_y, 96.0F * s, 26.0F * s}},
      {kBatchCopyAllId, {right - 152.0F * s, button_y, 72.0F * s, 26.0F * s}},
      {kBatchExportId, {right - 72.0F * s, button_y, 72.0F * s, 26.0F * s}},
      {kBatchPreviewTabId, {strip_x + 2.0F * s, 152.0F * s, 43.0F * s, 21.0F * s}},
      {kBatchResultTabId, {strip_x + 47.0F * s, 152.0F * s, 66.0F * s, 21.0F * s}},
      {kBatchChooseImagesId,
       {(width - 114.0F * s) / 2.0F, (97.0F * s + footer_y) / 2.0F + 20.75F * s, 114.0F * s, 25.0F * s}},
      {kBatchOverlayOkId, {width / 2.0F + 108.0F * s, height / 2.0F + 52.0F * s, 92.0F * s, 32.0F * s}},
      {kBatchOverlayCancelId, {width / 2.0F + 8.0F * s, height / 2.0F + 52.0F * s, 92.0F * s, 32.0F * s}},
      {kBatchProgressCountId, {width - 40.0F * s, button_y + 36.0F * s, 24.0F * s, 22.0F * s}},
      {kBatchMessageLineId, {16.0F * s, footer_y + 16.0F * s, width - 32.0F * s, 15.0F * s}},
      {kBatchPageListId, {8.0F * s, 105.0F * s, 252.0F * s, footer_y - 113.0F * s}},
      {kBatchResultPaneId, {285.0F * s, 187.0F * s, width - 301.0F * s, footer_y - 203.0F * s}},
  };
  layout.title_rect = {16.0F * s, 0.0F, width - 64.0F * s, 40.0F * s};
  // Taken from the table just filled, so the painted region and the child control agree.
  layout.list_rect = *layout_control(layout, kBatchPageListId);
  layout.pane_rect = *layout_control(layout, kBatchResultPaneId);
  layout.file_name_rect = {285.0F * s, 113.5F * s, width - 442.0F * s, 25.0F * s};
  layout.tab_strip_rect = {strip_x, 150.0F * s, 115.0F * s, 25.0F * s};
  layout.progress_rect = {16.0F * s, button_y + 42.5F * s, width - 68.0F * s, 6.0F * s};
  layout.header_line_y = 97.0F * s;
  layout.footer_line_y = footer_y;
  layout.divider_x = 268.0F * s;
  return layout;
}

// The minimum side matters for the start button: with a start_width of 0 it is still placed, 1
// pixel wide.
ControlPlacement control_placement(const PixelBox& rect) {
  return {saturating_whole_pixel(rect.x), saturating_whole_pixel(rect.y),
          std::max(saturating_whole_pixel(rect.width), 1), std::max(saturating_whole_pixel(rect.height), 1)};
}

// At scale 1 in a list 300 high, 10 rows give 420 − 300 = 120, while 5 rows fit and give 0.
float max_list_scroll(std::size_t rows, float list_height, float s) {
  return std::max(static_cast<float>(rows) * kBatchRowPitchDips * s - list_height, 0.0F);
}

float clamped_list_scroll(float scroll, std::size_t rows, float list_height, float s) {
  // std::clamp needs its upper bound no lower than its lower one; max_list_scroll never answers
  // less than 0.
  return std::clamp(scroll, 0.0F, max_list_scroll(rows, list_height, s));
}

void layout_batch_ocr_window(BatchOcrWindow& window) {
  const std::optional<WindowRect> client = get_client_rect(window.hwnd);
  // The former layout and the scroll offset stay in force.
  if (!client) return;
  const float s = batch_ocr_scale(window.dpi);
  const auto width = static_cast<float>(client->width());
  const auto height = static_cast<float>(client->height());
  const bool rows = !window.view.rows.empty();
  // 0 tells the base layout that no start button is shown, which is so while there are neither
  // rows nor a run.
  const float start_width =
      rows || window.view.running ? 28.0F * s + caption_width(window, kBatchStartId, 12.0F, s) : 0.0F;

  window.layout = batch_ocr_base_layout(width, height, s, start_width, message_shown(window), rows);
  fit_captions(window, window.layout, width, s);
  // Fewer rows or a taller list shorten the range, so the old offset may lie past the new end.
  window.list_scroll =
      clamped_list_scroll(window.list_scroll, window.view.rows.size(), window.layout.list_rect.height, s);

  for (const auto& [id, rect] : window.layout.controls) {
    const std::optional<WindowHandle> child = batch_ocr_child(window, id);
    // An id without a child window keeps its rectangle in the layout and is merely not moved.
    if (!child) continue;
    const ControlPlacement at = control_placement(rect);
    // MoveWindow with repaint: the z-order and activation stay.
    (void)set_window_pos(*child, ZPlace::Keep, at.x, at.y, at.width, at.height, kSwpNoZOrder | kSwpNoActivate);
  }
  (void)invalidate_rect(window.hwnd, std::nullopt, false);
}

}  // namespace tavn
