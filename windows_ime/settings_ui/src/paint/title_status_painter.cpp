// SPDX-License-Identifier: Apache-2.0
// The status shown on the page's title line in place of a control: a coloured dot and the row's
// label, hidden once the page has scrolled the line away.
#include "layout/text_fitting.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/window_painter_parts.h"

namespace tavn::settings_paint {

void paint_title_line_status(const FrameInputs& frame, const PageInputs& page) {
  const settings_layout::PageLayout& layout = frame.layout;
  if (!layout.title_action_row) return;
  const auto index = static_cast<std::size_t>(*layout.title_action_row);
  if (index >= page.rows.size() || index >= layout.row_rects.size()) return;
  const settings_layout::Rect& r = layout.row_rects[index];
  if (r.y < layout.body_rect.y - frame.s(8)) return;
  const float middle = r.y + r.height / 2;
  const float dot = frame.s(7);
  fill_rounded_rect(frame.target, {frame.rtl() ? r.right() - dot : r.x, middle - dot / 2, dot, dot}, dot / 2,
                    status_dot(is_dark(frame.colours)));
  const std::string& label = page.rows[index].label;
  const float size = frame.s(12);
  const float indent = frame.s(13);
  const float x = frame.rtl() ? r.right() - indent - settings_layout::text_width(frame.fonts, label, size, 0)
                              : r.x + indent;
  draw_text_at(frame, label, x, centred_baseline(frame.fonts, label, size, 0, middle), size, text(frame.colours), 0);
}

}  // namespace tavn::settings_paint
