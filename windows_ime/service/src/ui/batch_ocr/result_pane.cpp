// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/result_pane.h"

#include <algorithm>

#include "gfx/paint.h"
#include "gfx/picture_size.h"
#include "gfx/tool_labels.h"
#include "gfx/tool_window/tool_roles.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/result_pane_image.h"
#include "ui/batch_ocr/result_pane_scrolling.h"
#include "ui/layered_present.h"

namespace tavn {
namespace {

void paint_preview(Pixmap& picture, const BatchOcrWindow& window, const ToolRoles& roles, float s) {
  const auto w = static_cast<float>(picture.width());
  const auto h = static_cast<float>(picture.height());
  // Comes first in each case: it shows round an image that does not fill the pane, and is all
  // there is while neither an image nor an error has arrived.
  fill_rect(picture, Rect{0.0F, 0.0F, w, h}, Paint{roles.window, BlendMode::Source, true});
  if (window.preview_image) {
    draw_fitted_image(picture, *window.preview_image);
  } else if (!window.preview_error_text.empty()) {
    paint_label_box(picture, *window.fonts, window.preview_error_text, PixelBox{12.0F * s, 0.0F, w - 24.0F * s, h},
                    12.0F * s, kPreviewErrorColour, 0.5F, false);
  }
}

void paint_result_text(Pixmap& picture, const BatchOcrWindow& window, WindowHandle pane,
                       const ToolWindowColors& colors, float s) {
  TextPaneState state = result_pane_scroll_state(window);
  state.layout = window.result_layout;
  state.focused = get_focus() == pane;
  paint_text_pane(picture, state, s, tool_roles(colors).window, colors, *window.fonts);
}

}  // namespace

void paint_result_pane(const BatchOcrWindow& window, DeviceContext dc) {
  const auto pane = batch_ocr_child(window, kBatchResultPaneId);
  if (!pane || !window.fonts) return;
  const auto client = get_client_rect(*pane);
  if (!client) return;
  const auto size =
      picture_size_at_least_one(static_cast<float>(client->width()), static_cast<float>(client->height()));
  if (!size) return;
  auto picture = Pixmap::create(size->width, size->height);
  if (!picture) return;
  const ToolWindowColors colors = batch_ocr_window_colors(window);
  const float s = batch_ocr_scale(window.dpi);
  if (window.result_tab == kBatchResultTextTab) {
    paint_result_text(*picture, window, *pane, colors, s);
  } else {
    paint_preview(*picture, window, tool_roles(colors), s);
  }
  blit_pixmap_to_dc(dc, *picture, 0, 0);
}

}  // namespace tavn
