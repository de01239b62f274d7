// SPDX-License-Identifier: Apache-2.0
#pragma once
// The recents list's input: the row a key or the pointer picks, the scroll bar's grab and drag, the
// wheel, and opening an entry into the input and the result view. The rows and the bar come from
// the painter's own geometry, so what the pointer hits is what is drawn.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gfx/translation_shell/translation_shell.h"
#include "ui/translation_window_state.h"

namespace tavn {

// The list as it is now: its rows' heights, its client size, the scale and the painter's geometry.
struct HistoryListMetrics {
  std::vector<float> heights;
  float width = 0.0F;
  float height = 0.0F;
  float s = 1.0F;
  RecentsListGeometry geometry;
};
HistoryListMetrics history_list_metrics(const TranslationWindowState& state);

// Rows a page key moves: how many rows of the average height fit the client, at least one.
std::size_t recents_page_rows(float client_height, float content_height, std::size_t count);

// What a key does to a list of count rows: handled with a row to open, handled with
// nothing to do (the target is the selected row), or not handled (a key the list does not take, or
// any key while the list is empty).
struct RecentsKeyAction {
  bool handled = false;
  std::optional<std::size_t> open;
};
RecentsKeyAction recents_key_action(std::uint32_t virtual_key, std::size_t count, std::optional<std::size_t> selected,
                                    std::size_t page);

// The first row whose [top, top + height) holds content_y (client y + scroll); none in a gap or
// below the last row.
std::optional<std::size_t> recents_row_at(const RecentsListGeometry& geometry, std::span<const float> heights,
                                          float content_y);

// The pointer is on the scroll bar: within 4 s (not rounded) either side of the track, along its length.
bool recents_bar_hit(const RecentsListGeometry& geometry, float x, float y, float s);

// The scroll offset clamped to [0, excess]; the list repainted.
void set_history_scroll(TranslationWindowState& state, float value);
// While the thumb is dragged: the offset that puts the thumb's grab point under client y.
void drag_history_scroll(TranslationWindowState& state, std::int32_t y);
// A press at client (x, y): the thumb grabbed when on the bar, else the row under it opened.
void press_history_list(TranslationWindowState& state, std::int32_t x, std::int32_t y);
// The pointer moved to client y without a drag: the hovered row follows it.
void hover_history_list(TranslationWindowState& state, std::int32_t y);
// The entry's texts and languages into the window: it becomes the selected row, scrolled into
// view, and its result the current one. Nothing for an index past the end.
void open_recent_entry(TranslationWindowState& state, std::size_t index);

}  // namespace tavn
