// SPDX-License-Identifier: Apache-2.0
// The page list's scrollbar, its thumb drag and its row hit test: all from the list's size in the
// layout, the row pitch and the scroll offset, so that painting and the mouse agree.
#include <algorithm>
#include <cmath>

#include "platform/window_system/window_painting.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/page_list_metrics.h"
#include "ui/batch_ocr/page_list_painting.h"

namespace tavn {

// Measures the list in pixels and turns those measures into a scrollbar, a thumb drag and a row
// hit test. The other functions start from page_list_metrics, which works everything out afresh
// from the window record on each call, so a changed layout, row count or DPI leaves no stale copy
// behind. The drag is the thumb formula run backwards: it writes list_scroll, which the thumb
// position and the hit test read.
PageListMetrics page_list_metrics(const BatchOcrWindow& window) {
  const float s = batch_ocr_scale(window.dpi);
  const float pitch = kBatchRowPitchDips * s;
  const float height = window.layout.list_rect.height;
  const float content = static_cast<float>(window.view.rows.size()) * pitch;
  return {s, pitch, window.layout.list_rect.width, height, content,
          max_list_scroll(window.view.rows.size(), height, s)};
}

PageListScrollbar page_list_scrollbar(const BatchOcrWindow& window) {
  const PageListMetrics m = page_list_metrics(window);
  const float track_length = m.height - 8.0F * m.s;
  // The thumb is to the track as the list is to its content, but at least 28 DIP long and never
  // longer than the track. At scale 1, a 420 px list with 1680 px of rows has a 412 px track and a
  // 103 px thumb.
  const float thumb_length =
      std::min(std::max(m.height * track_length / std::max(m.content, 1.0F), 28.0F * m.s), track_length);
  // The divisor is held at 1 or more, so rows that just fit do not divide by zero.
  const float thumb_y =
      4.0F * m.s + (track_length - thumb_length) * window.list_scroll / std::max(m.content - m.height, 1.0F);
  const float x = m.width - 7.0F * m.s;
  return {{x, 4.0F * m.s, 4.0F * m.s, track_length}, {x, thumb_y, 4.0F * m.s, thumb_length}};
}

void drag_page_list_thumb(BatchOcrWindow& window, float y) {
  if (!window.list_dragging) return;
  const PageListMetrics m = page_list_metrics(window);
  const PageListScrollbar bar = page_list_scrollbar(window);
  const float travel = std::max(bar.track.height - bar.thumb.height, 1.0F);
  // Taking off the grab offset keeps the grabbed point of the thumb under the pointer instead of
  // jumping its top there.
  const float wanted = (y - 4.0F * m.s - window.list_drag_grab) / travel * m.max_scroll;
  window.list_scroll = std::clamp(wanted, 0.0F, m.max_scroll);
  if (const auto list = batch_ocr_child(window, kBatchPageListId)) (void)invalidate_rect(*list, std::nullopt, false);
}

bool page_list_hit_row(const BatchOcrWindow& window, float y) {
  const PageListMetrics m = page_list_metrics(window);
  if (!(y >= 0.0F && y < m.height)) return false;
  // Dividing by the whole pitch counts the gap under a row's box as part of that row.
  const float row = std::floor((y + window.list_scroll) / m.pitch);
  return row >= 0.0F && row < static_cast<float>(window.view.rows.size());
}

}  // namespace tavn
