// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/page_selection.h"

#include <algorithm>
#include <string>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_painting.h"
#include "ui/accessible_name.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_layout.h"
#include "ui/batch_ocr/batch_ocr_text.h"
#include "ui/window_text.h"

namespace tavn {
namespace {

// Changes the selected row and brings what depends on it into line. select_row settles the
// selection and scroll first, because the accessibility update, the preview request and the result
// text that follow work from them. update_result_text copies the row's text into the window record
// and passes on to layout_result_text, which lays that copy out for the pane's present client size
// and bounds its scroll. A selection left past the end of the rows reads as none.
const BatchOcrViewRow* selected_row(const BatchOcrWindow& window) {
  if (!window.selection || *window.selection >= window.view.rows.size()) return nullptr;
  return &window.view.rows[*window.selection];
}

void invalidate_child(const BatchOcrWindow& window, std::uint64_t id) {
  if (const auto child = batch_ocr_child(window, id)) (void)invalidate_rect(*child, std::nullopt, false);
}

// The scroll that shows the whole row, moving as little as it can.
float scroll_showing_row(float scroll, std::uint64_t index, float pitch, float viewport) {
  const float top = static_cast<float>(index) * pitch;
  // Row 4 of 42 px rows spans 168 to 210. In a 100 px viewport a scroll of 0 becomes 110, showing
  // its bottom edge, and a scroll of 200 becomes 168, showing its top. If the viewport is lower
  // than a row, the bottom edge wins.
  float shown = std::min(top, scroll);
  if (top + pitch > shown + viewport) shown = top + pitch - viewport;
  return shown;
}

}  // namespace

void select_row(BatchOcrWindow& window, bool select, std::uint64_t index) {
  const float s = batch_ocr_scale(window.dpi);
  const float viewport = window.layout.list_rect.height;
  const std::size_t rows = window.view.rows.size();
  if (select && index < rows) {
    window.selection = index;
    window.list_scroll = scroll_showing_row(window.list_scroll, index, kBatchRowPitchDips * s, viewport);
  } else {
    window.selection.reset();
  }
  // Done for a cleared selection too, so that a scroll left over from a longer list comes back
  // into range.
  window.list_scroll = clamped_list_scroll(window.list_scroll, rows, viewport, s);
  const auto list = batch_ocr_child(window, kBatchPageListId);
  update_list_accessibility(window, list && get_focus() == *list);
  request_preview(window);
  invalidate_child(window, kBatchPageListId);
  update_result_text(window);
  (void)invalidate_rect(window.hwnd, std::nullopt, false);
}

void update_result_text(BatchOcrWindow& window) {
  const BatchOcrViewRow* row = selected_row(window);
  std::string text = row ? row->result_text : std::string();
  // Unchanged text keeps its scroll and select-all state, so a refresh does not disturb someone
  // reading. This holds as well when the selection moves to another page with the same text.
  if (text == window.result_text) return;
  window.result_text = std::move(text);
  window.select_all = false;
  window.result_scroll = {};
  if (const auto pane = batch_ocr_child(window, kBatchResultPaneId)) {
    (void)set_window_text_if_changed(*pane, window.result_text);
    std::string name;
    if (window.result_tab != kBatchResultTextTab) {
      name = batch_ocr_text(window, "batch_ocr.preview");
    } else {
      name = window.result_text.empty() ? batch_ocr_text(window, "batch_ocr.result") : window.result_text;
    }
    (void)set_accessible_name(*pane, name);
  }
  // Comes last because it lays out the result_text stored above and clamps the scroll that was
  // just reset.
  layout_result_text(window);
}

void layout_result_text(BatchOcrWindow& window) {
  const auto pane = batch_ocr_child(window, kBatchResultPaneId);
  if (!pane || !window.fonts) return;
  const auto client = get_client_rect(*pane);
  if (!client) return;
  // A pane squeezed to nothing is laid out as one pixel, so the layout gets a positive size.
  const float width = std::max(static_cast<float>(client->width()), 1.0F);
  const float height = std::max(static_cast<float>(client->height()), 1.0F);
  // Traditional Mongolian runs in vertical columns.
  const bool vertical = window.view.language_code == "mvf";
  TextBlockLayout block =
      layout_text_block(window.result_text, vertical, width, height, batch_ocr_scale(window.dpi), *window.fonts);
  // The scroll range is what sticks out of the pane: a block 500 px high in a 300 px pane scrolls
  // by up to 200, and one that fits by 0. The old scroll is then clamped to it, as a resize may
  // have shortened the range.
  window.result_scroll_max = {std::max(block.width - width, 0.0F), std::max(block.height - height, 0.0F)};
  window.result_scroll.x = std::clamp(window.result_scroll.x, 0.0F, window.result_scroll_max.x);
  window.result_scroll.y = std::clamp(window.result_scroll.y, 0.0F, window.result_scroll_max.y);
  // Moved only now, since the block's width and height are read above.
  window.result_layout = std::move(block);
  (void)invalidate_rect(*pane, std::nullopt, false);
}

}  // namespace tavn
