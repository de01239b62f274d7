// SPDX-License-Identifier: Apache-2.0
// The rows whose insides the painter draws at fixed sizes: the keyboard and candidate previews,
// and the try-out box under its label.
#include "layout/dip.h"
#include "layout/row_layout_parts.h"
#include "layout/text_fitting.h"
#include "layout/text_run_placement.h"

namespace tavn::settings_layout {

float layout_keyboard_preview(PageLayout& layout, const RowFrame& frame) {
  const float s = frame.scale;
  // A caption strip, then four key rows with their gaps.
  const float height = px(14, s) + px(2, s) + 4.0F * px(44, s) + 3.0F * px(5, s);
  append_row_entries(layout, RowEntries{.rect = Rect{frame.inner_x, frame.y, frame.inner_width, height}});
  return frame.y + height;
}

float layout_candidate_preview(PageLayout& layout, const RowFrame& frame) {
  const float height = px(170, frame.scale);
  append_row_entries(layout, RowEntries{.rect = Rect{frame.box_x, frame.y, frame.box_width, height}});
  return frame.y + height;
}

float layout_try_out(PageLayout& layout, const settings_model::PageRow& row, const RowFrame& frame, FontStore& fonts) {
  const float s = frame.scale;
  const float indent = px(22, s);
  const float label_size = px(13, s);
  RowEntries entries;
  entries.labels.push_back(TextRun{ellipsize_text(fonts, row.label, frame.inner_width - indent, label_size, 0),
                                   frame.inner_x + indent, 0.0F, label_size, 0, 0});
  ink_centre_lines(fonts, entries.labels, frame.y + px(12, s) + px(15.5F, s) / 2.0F);
  const Rect box{frame.inner_x, frame.y + px(12, s) + px(15.5F, s) + px(8, s), frame.inner_width, px(30, s)};
  layout.items.push_back(HitItem{HitKind::FieldHit, frame.index, 0, box});
  const float bottom = box.bottom() + px(12, s);
  entries.rect = Rect{frame.inner_x, frame.y, frame.inner_width, bottom - frame.y};
  append_row_entries(layout, std::move(entries));
  return bottom;
}

}  // namespace tavn::settings_layout
