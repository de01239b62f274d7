// SPDX-License-Identifier: Apache-2.0
// The translation window's paint handlers over the pure painters of ui/translation_shell.h.
#include "ui/translation_paint.h"

#include <algorithm>

#include "gfx/picture_size.h"
#include "gfx/rect_fill.h"
#include "gfx/translation_shell/translation_shell.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "ui/layered_present.h"
#include "ui/tool_button_state.h"

namespace tavn {
namespace {

// A picture of the window's client size; none for an empty or too wide client area.
std::optional<Pixmap> client_picture(WindowHandle window) {
  const std::optional<WindowRect> client = get_client_rect(window);
  if (!client || client->width() <= 0 || client->height() <= 0) return std::nullopt;
  return Pixmap::create(static_cast<std::uint32_t>(client->width()), static_cast<std::uint32_t>(client->height()));
}

bool has_focus(WindowHandle window) { return get_focus() == window; }

}  // namespace

float translation_paint_scale(std::uint32_t dpi) { return static_cast<float>(std::max(dpi, 96U)) / 96.0F; }

void render_translation_surface(const TranslationPaintView& view, DeviceContext dc) {
  std::optional<Pixmap> picture = client_picture(view.window);
  if (!picture) return;
  if (view.layout && view.fonts) {
    SurfacePaintState state;
    state.input_first_line = view.input_first_line;
    state.input_range = view.input_range;
    state.input_visible = view.input_visible;
    state.input_focused = has_focus(view.input_edit);
    state.input_thumb_dragged = view.input_thumb_dragged;
    state.status_is_error = view.status_is_error;
    paint_translation_surface(*picture, *view.layout, state, view.colors, *view.fonts);
  } else {
    fill_rect_path(*picture, 0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height()),
                   view.colors.surface);
  }
  blit_pixmap_to_dc(dc, *picture, 0, 0);
}

void on_translation_paint(const TranslationPaintView& view) {
  const PaintStruct paint = begin_paint(view.window);
  render_translation_surface(view, paint.dc);
  end_paint(view.window, paint);
}

void paint_result_view(const TranslationPaintView& view, DeviceContext dc) {
  std::optional<Pixmap> picture = client_picture(view.result_view);
  if (!picture || !view.fonts) return;
  TextPaneState pane;
  if (view.layout && !view.layout->ai_mode) pane.placeholder = view.layout->strings.result_placeholder;
  pane.layout = view.result_lines;
  pane.scroll_x = view.result_scroll_x;
  pane.scroll_y = view.result_scroll_y;
  pane.max_scroll_x = view.result_max_scroll_x;
  pane.max_scroll_y = view.result_max_scroll_y;
  pane.focused = has_focus(view.result_view);
  pane.select_all = view.result_select_all;
  pane.dragging_thumb = view.result_dragging_thumb;
  paint_text_pane(*picture, pane, translation_paint_scale(view.dpi), view.colors.surface, view.colors, *view.fonts);
  blit_pixmap_to_dc(dc, *picture, 0, 0);
}

void paint_history_list(const TranslationPaintView& view, DeviceContext dc) {
  std::optional<Pixmap> picture = client_picture(view.recents_list);
  if (!picture || !view.fonts) return;
  const std::vector<float> heights = recents_row_heights(view.recents, view.dpi, *view.fonts);
  RecentsRowsState rows;
  rows.scroll = view.recents_scroll;
  rows.selected = view.recents_selected;
  rows.hovered = view.recents_hover;
  rows.focused = has_focus(view.recents_list);
  rows.thumb_dragged = view.recents_thumb_dragged;
  rows.rtl = view.layout && view.layout->rtl;
  paint_recents_rows(*picture, view.recents, heights, rows, translation_paint_scale(view.dpi), view.colors,
                     *view.fonts);
  blit_pixmap_to_dc(dc, *picture, 0, 0);
}

void draw_translation_control(const TranslationPaintView& view, const DrawItem& item, ToolIconPainter paint) {
  if (!view.layout || !view.fonts) return;
  const auto control = std::find_if(view.controls.begin(), view.controls.end(),
                                    [&](const TranslationControlHandle& c) { return c.handle == item.item; });
  if (control == view.controls.end()) return;
  const std::optional<TranslationControlStyle> style =
      translation_control_style(control->kind, control->index, *view.layout);
  if (!style) return;
  const std::optional<PictureSize> size =
      picture_size_at_least_one(static_cast<float>(item.rect.width()), static_cast<float>(item.rect.height()));
  if (!size) return;
  std::optional<Pixmap> picture = Pixmap::create(size->width, size->height);
  if (!picture) return;
  const bool hot = view.hovered_control == item.item;
  paint(*picture, style->style, style->selected, window_text(item.item), tool_button_item_state(item, hot),
        translation_paint_scale(view.dpi), control_base_colour(style->base, view.colors), view.colors, *view.fonts,
        view.layout->rtl);
  blit_pixmap_to_dc(item.dc, *picture, item.rect.left, item.rect.top);
}

}  // namespace tavn
