// SPDX-License-Identifier: Apache-2.0
#include "paint/settings_window_painter.h"

#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/paint_calls.h"
#include "paint/window_painter_parts.h"
#include "paint/translation/translation_page_painter.h"

namespace tavn::settings_paint {
namespace {

// Paints one frame back to front, either for the whole window or for an open sheet. The window
// gets its navigation first and then either the translation page's own painter or the shared body;
// a sheet gets its panel background and then that same body. Both entry points bundle their
// arguments into a FrameInputs of the same shape, which the painters they call take instead of
// separate parameters. Within the body the order is rows, page chrome, title-line status, so where
// they overlap the later one lies on top.
void paint_page_body(const FrameInputs& frame, std::span<const settings_model::PageRow> rows,
                     std::span<const settings_model::RowValue> values) {
  const PageInputs page{rows, values};
  paint_page_rows(frame, page);
  report_paint_call("paint_page_chrome", frame.layout.body_rect);
  paint_page_chrome(frame.target, frame.fonts, frame.layout, frame.scale, frame.colours);
  paint_title_line_status(frame, page);
}

}  // namespace

void paint_settings_window(Pixmap& target, std::span<const settings_model::SettingsPage> pages,
                           std::size_t current_page, std::span<const settings_model::RowValue> values,
                           const settings_layout::PageLayout& layout, float scale, const ToolWindowColors& colours,
                           FontStore& fonts, const std::shared_ptr<const Pixmap>& translation_image) {
  const FrameInputs frame{target, fonts, layout, scale, colours};
  paint_navigation(frame, pages, current_page);
  // Checked after the navigation, so an empty page list or an index past its end still yields the
  // navigation and just no body. The indexing below relies on it.
  if (current_page >= pages.size()) return;
  if (layout.inner_scroll) {
    // The translation page paints its own body and chrome.
    report_paint_call("translation_page_body", layout.body_rect);
    // The painter gets a bare pointer, null when there is no picture; the caller's shared_ptr
    // keeps the picture alive for the call.
    paint_translation_page(frame, PageInputs{pages[current_page].rows, values}, translation_image.get());
    return;
  }
  paint_page_body(frame, pages[current_page].rows, values);
}

void paint_sheet_window(Pixmap& target, std::span<const settings_model::SettingsPage> pages, std::size_t current_page,
                        std::span<const settings_model::RowValue> values, const settings_layout::PageLayout& layout,
                        float scale, const ToolWindowColors& colours, FontStore& fonts) {
  // Without a panel rectangle the whole window is painted instead; this test must come before the
  // dereference below. A page index out of range takes the same way and ends after the navigation.
  // No translation image is passed on, so the default null one applies.
  if (!layout.sheet_rect || current_page >= pages.size()) {
    paint_settings_window(target, pages, current_page, values, layout, scale, colours, fonts);
    return;
  }
  const FrameInputs frame{target, fonts, layout, scale, colours};
  fill_box(target, *layout.sheet_rect, window_background(colours));
  paint_page_body(frame, pages[current_page].rows, values);
}

}  // namespace tavn::settings_paint
