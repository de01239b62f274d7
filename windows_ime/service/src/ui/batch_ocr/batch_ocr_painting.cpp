// SPDX-License-Identifier: Apache-2.0
// The batch OCR window's paint handlers: the frame for WM_PAINT and WM_PRINTCLIENT, and the
// owner-drawn children for WM_DRAWITEM. Colours and texts are read afresh at every paint, so a
// change of theme or language shows at once.
#include "ui/batch_ocr/batch_ocr_painting.h"

#include "gfx/picture_size.h"
#include "gfx/tool_window/tool_button.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "ui/layered_present.h"
#include "ui/tool_button_state.h"

namespace tavn {
void paint_batch_ocr_frame(const BatchOcrWindow& window, DeviceContext dc) {
  const std::optional<WindowRect> client = get_client_rect(window.hwnd);
  if (!client || !window.fonts) return;
  const std::optional<Pixmap> frame =
      paint_batch_ocr_surface(window, static_cast<float>(client->width()), static_cast<float>(client->height()),
                              batch_ocr_window_colors(window), batch_ocr_surface_texts(window), *window.fonts);
  if (frame) blit_pixmap_to_dc(dc, *frame, 0, 0);
}

void paint_batch_ocr_window_dc(const BatchOcrWindow& window) {
  const PaintStruct paint = begin_paint(window.hwnd);
  paint_batch_ocr_frame(window, paint.dc);
  end_paint(window.hwnd, paint);
}

void draw_batch_ocr_item(const BatchOcrWindow& window, const DrawItem& item) {
  const std::optional<PictureSize> size =
      picture_size_at_least_one(static_cast<float>(item.rect.width()), static_cast<float>(item.rect.height()));
  if (!size || !window.fonts) return;
  std::optional<Pixmap> picture = Pixmap::create(size->width, size->height);
  if (!picture) return;
  const bool hot = window.hovered_button && *window.hovered_button == item.item;
  paint_batch_ocr_control(*picture, item.control_id, window_text(item.item), tool_button_item_state(item, hot),
                          window.result_tab == kBatchResultTextTab, window.overlay != BatchOverlay::None,
                          batch_ocr_scale(window.dpi), batch_ocr_window_colors(window), *window.fonts);
  blit_pixmap_to_dc(item.dc, *picture, item.rect.left, item.rect.top);
}

}  // namespace tavn
