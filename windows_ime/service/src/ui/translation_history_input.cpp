// SPDX-License-Identifier: Apache-2.0
// The recents list's keys, pointer and scroll bar, and what opening one of its entries does to the
// rest of the window.
#include "ui/translation_history_input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_timers.h"
#include "ui/translation_paint.h"
#include "ui/translation_results.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

// Turns keys and pointer positions over the recents list into a scroll offset, a hovered row or an
// opened entry. The handlers measure the list afresh through history_list_metrics and leave the
// decisions to functions that touch no state, such as recents_row_at and recents_bar_hit. Rows are
// laid out in content coordinates, so a client y needs recents_scroll added before a row is looked
// up, whereas the scroll bar is tested in client coordinates. open_recent_entry then loads the
// chosen entry into the rest of the window.
void repaint_list(const TranslationWindowState& state) { (void)invalidate_rect(state.recents_list, std::nullopt, true); }

// The language rows by code; "auto" only exists as the first source choice.
std::optional<std::uint64_t> language_row(std::string_view code) {
  for (std::size_t i = 0; i < kTranslationLanguages.size(); ++i) {
    if (kTranslationLanguages[i].code == code) return i;
  }
  return std::nullopt;
}
// Choice 0 is "auto", so table row 2 becomes choice 3. An unknown code gives none, which leaves
// the caller's current choice in place.
std::optional<std::uint64_t> source_choice_of(std::string_view code) {
  if (code == "auto") return 0;
  if (const std::optional<std::uint64_t> row = language_row(code)) return *row + 1;
  return std::nullopt;
}

// The offset that shows the whole row: its top at the top edge when it is above, its bottom at
// the bottom edge when it is below.
float revealing_scroll(const HistoryListMetrics& list, std::size_t row, float scroll) {
  // For a list 200 high scrolled to 0, a row from 260 to 310 moves the offset to 110, which puts
  // its bottom on the lower edge. A row outside the list only has the offset clamped.
  if (row < list.heights.size()) {
    const float top = list.geometry.row_tops[row];
    const float bottom = top + list.heights[row];
    if (top < scroll) {
      scroll = top;
    } else if (bottom > scroll + list.height) {
      scroll = bottom - list.height;
    }
  }
  return std::clamp(scroll, 0.0F, list.geometry.excess);
}

}  // namespace

// Without fonts there are no row heights, and without a client rectangle the size stays 0, so
// callers must cope with an empty list.
HistoryListMetrics history_list_metrics(const TranslationWindowState& state) {
  HistoryListMetrics list;
  if (state.fonts) list.heights = recents_row_heights(state.recents, state.dpi, *state.fonts);
  if (const std::optional<WindowRect> client = get_client_rect(state.recents_list)) {
    list.width = static_cast<float>(client->width());
    list.height = static_cast<float>(client->height());
  }
  list.s = translation_paint_scale(state.dpi);
  list.geometry = recents_list_geometry(list.heights, list.width, list.height, state.recents_scroll, list.s);
  return list;
}

std::size_t recents_page_rows(float client_height, float content_height, std::size_t count) {
  if (count == 0) return 1;
  // A list 300 high with 1000 of content in 20 rows averages 50 a row and pages by 6. The floor of
  // 1 keeps the division below from meeting zero.
  const float average = std::max(content_height / static_cast<float>(count), 1.0F);
  const float rows = std::floor(client_height / average);
  // At least one row, so that the page keys still move when a single row is taller than the list.
  return rows >= 1.0F ? static_cast<std::size_t>(rows) : 1;
}

// The first value of the result says whether the list takes the key, the second which row it leads
// to, if any. An empty list and keys not named here give the default result.
RecentsKeyAction recents_key_action(std::uint32_t virtual_key, std::size_t count, std::optional<std::size_t> selected,
                                    std::size_t page) {
  if (count == 0) return {};
  const std::size_t last = count - 1;
  const bool again = virtual_key == kVkReturn || virtual_key == kVkSpace;
  std::size_t target = 0;
  const std::size_t k = selected.value_or(0);
  switch (virtual_key) {
    case kVkReturn:
    case kVkSpace: target = k; break;
    case kVkUp: target = k == 0 ? 0 : k - 1; break;
    case kVkDown: target = std::min(k + 1, last); break;
    // Compared before subtracting because the indexes are unsigned: from row 2 with a page of 5
    // the difference would wrap to a huge number.
    case kVkPageUp: target = k < page ? 0 : k - page; break;
    case kVkPageDown: target = std::min(k + page, last); break;
    case kVkHome: target = 0; break;
    case kVkEnd: target = last; break;
    default: return {};
  }
  // Without a selection a key starts at the top, End at the bottom.
  if (!selected) return {true, virtual_key == kVkEnd ? last : 0};
  // Up on the first row or Down on the last is taken but leads nowhere, so the entry is not opened
  // again; Return and Space do reopen the selected one.
  if (target == k && !again) return {true, std::nullopt};
  return {true, target};
}

std::optional<std::size_t> recents_row_at(const RecentsListGeometry& geometry, std::span<const float> heights,
                                          float content_y) {
  // The two sequences come from the caller separately, so the shorter one sets the limit.
  const std::size_t rows = std::min(geometry.row_tops.size(), heights.size());
  for (std::size_t i = 0; i < rows; ++i) {
    const float top = geometry.row_tops[i];
    // The bottom edge is excluded: of two adjoining rows of 40, a y of 40 belongs to the second. A
    // position between or after the rows finds none.
    if (content_y >= top && content_y < top + heights[i]) return i;
  }
  return std::nullopt;
}

bool recents_bar_hit(const RecentsListGeometry& geometry, float x, float y, float s) {
  if (!geometry.track) return false;
  const PixelBox& track = *geometry.track;
  // Widens the target sideways only, by 6 pixels on each side at a scale of 1.5, so that a narrow
  // bar is easier to catch.
  const float slop = 4.0F * s;
  return x >= track.x - slop && x < track.x + track.width + slop && y >= track.y && y < track.y + track.height;
}

void set_history_scroll(TranslationWindowState& state, float value) {
  const float excess = history_list_metrics(state).geometry.excess;
  // Clamping would let a NaN through, so any value that is not finite goes back to the top.
  state.recents_scroll = std::isfinite(value) ? std::clamp(value, 0.0F, excess) : 0.0F;
  repaint_list(state);
}

void drag_history_scroll(TranslationWindowState& state, std::int32_t y) {
  if (!state.recents_thumb_dragged) return;
  const HistoryListMetrics list = history_list_metrics(state);
  const RecentsListGeometry& g = list.geometry;
  // Written as negated comparisons so that a NaN is turned away as well as a size that is too
  // small.
  if (!(list.height > 0.0F) || !(g.excess > 0.5F) || !g.track || !g.thumb) return;
  const float free = std::max(g.track->height - g.thumb->height, 1.0F);
  // With a track of 200 starting at 0, a thumb of 50, a grab of 10 and an excess of 600, a y of 85
  // gives 75 / 150, or 0.5, and so an offset of 300.
  const float along = (static_cast<float>(y) - state.recents_thumb_grab - g.track->y) / free;
  set_history_scroll(state, std::clamp(along * g.excess, 0.0F, g.excess));
}

void press_history_list(TranslationWindowState& state, std::int32_t x, std::int32_t y) {
  (void)set_focus(state.recents_list);
  const HistoryListMetrics list = history_list_metrics(state);
  const RecentsListGeometry& g = list.geometry;
  const auto fy = static_cast<float>(y);
  if (recents_bar_hit(g, static_cast<float>(x), fy, list.s) && g.thumb) {
    const PixelBox& thumb = *g.thumb;
    const bool on_thumb = fy >= thumb.y && fy < thumb.y + thumb.height;
    // On the thumb, the grabbed point stays under the pointer. Elsewhere on the bar the grab is
    // the thumb's middle, so the drag call below jumps the thumb to centre on the pointer, as far
    // as the track allows.
    state.recents_thumb_grab = on_thumb ? fy - thumb.y : thumb.height / 2.0F;
    // Set before the drag call, which does nothing without it. The capture keeps pointer moves
    // coming to the list after the pointer has left it.
    state.recents_thumb_dragged = true;
    (void)set_capture(state.recents_list);
    drag_history_scroll(state, y);
    return;
  }
  if (const std::optional<std::size_t> row = recents_row_at(g, list.heights, fy + state.recents_scroll)) {
    open_recent_entry(state, *row);
  }
}

void hover_history_list(TranslationWindowState& state, std::int32_t y) {
  const HistoryListMetrics list = history_list_metrics(state);
  const std::optional<std::size_t> row =
      recents_row_at(list.geometry, list.heights, static_cast<float>(y) + state.recents_scroll);
  // Moves within one row stop here, so the list is repainted only when the hovered row changes.
  if (row == state.recents_hover) return;
  // Leave tracking is requested again with each change because the system drops the request once
  // it has delivered the leave message.
  state.recents_hover = row;
  (void)track_mouse_event(kTmeLeave, state.recents_list);
  repaint_list(state);
}

// The order matters: pending automatic translation is stopped before the texts change, and the
// generations advance before the entry's translation is stored as the current result.
void open_recent_entry(TranslationWindowState& state, std::size_t index) {
  if (index >= state.recents.size()) return;
  // Copies: the writes below can reach code that rewrites the recents.
  const Recent entry = state.recents[index];
  disarm_auto_translate(state);

  if (const std::optional<std::uint64_t> source = source_choice_of(entry.source_lang)) state.source_choice = *source;
  if (const std::optional<std::uint64_t> target = language_row(entry.target_lang)) state.target_choice = *target;
  state.recents_selected = index;
  // Measured after the selection is set, and scrolled only as far as showing the whole row
  // requires, so clicking a fully visible row does not move the list.
  state.recents_scroll = revealing_scroll(history_list_metrics(state), index, state.recents_scroll);

  // Raised around both writes, because setting an edit's text raises change notifications that
  // must be told apart from the user's typing.
  state.programmatic_edit = true;
  set_window_text_utf8(state.input, entry.src);
  set_window_text_utf8(state.result_view, entry.dst);
  state.programmatic_edit = false;
  layout_result_text(state);

  if (state.capture_phase == 1) state.capture_phase = 2;
  // Advanced first, so the entry's translation is stored under the new number, while a request
  // still running holds an older one.
  advance_generations(state);
  state.result.reset();
  (void)store_result_if_current(state, request_owner(state), state.request_generation, entry.dst);

  (void)enable_window(translation_child(state, TranslationControl::insert), state.target_session_id != 0);
  (void)enable_window(translation_child(state, TranslationControl::copy), true);
  // Insertion was enabled above only when there is a target to insert into, a nonzero
  // target_session_id; copying is enabled in every case.
  enable_by_input(state, false, true);

  // The status goes without a relayout of its own; the names' update below lays the window out.
  state.status.clear();
  state.status_is_error = false;
  update_accessible_names(state);
  repaint_list(state);
}

}  // namespace tavn
