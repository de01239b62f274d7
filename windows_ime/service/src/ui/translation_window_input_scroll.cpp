// SPDX-License-Identifier: Apache-2.0
// The input's own scroll bar, drawn by the surface painter in the layout's input_scrollbar: a
// press on it grabs the thumb, a drag scrolls the edit by whole lines.
#include <algorithm>
#include <cmath>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_painting.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input.h"

namespace tavn {
namespace {

// Turns presses and drags on the painted scroll bar into line scrolls of the native edit. It works
// from the first line, the hidden line count and the visible line count that
// update_input_scroll_info last stored in the state. begin_input_scroll_drag notes where on the
// thumb the press landed and hands over to drag_input_scroll, which maps a y to a line, scrolls
// the edit and has those numbers read again.
bool scrollable(const TranslationWindowState& state) {
  return state.input_scroll_lines > 0.5F && state.input_visible_lines >= 1.0F;
}

float thumb_length(const TranslationWindowState& state, const TranslationLayout& layout) {
  const auto track = static_cast<float>(layout.input_scrollbar.h);
  const float range = state.input_scroll_lines;
  const float visible = state.input_visible_lines;
  const float shortest = std::round(20.0F * layout.scale);
  // The thumb takes the visible share of the track: 5 visible and 15 hidden lines on a track of
  // 200 give 50. With 95 hidden lines the share is 10, raised to 20 at scale 1; the outer min
  // keeps the thumb inside a very short track.
  return std::min(std::max(track * visible / (range + visible), shortest), track);
}

}  // namespace

void invalidate_input_box(TranslationWindowState& state) {
  if (!state.layout) return;
  const TranslationRect& box = state.layout->input_box;
  (void)invalidate_rect(state.hwnd, WindowRect{box.x - 2, box.y - 2, box.x + box.w + 2, box.y + box.h + 2}, false);
}

void begin_input_scroll_drag(TranslationWindowState& state, std::int32_t x, std::int32_t y) {
  if (!state.layout) return;
  const TranslationLayout& layout = *state.layout;
  const TranslationRect& track = layout.input_scrollbar;
  // The bar is narrow, so a press may miss it sideways by 4 pixels at 96 dpi or 6 at 144; up and
  // down there is no slack.
  const float slack = 4.0F * static_cast<float>(state.dpi) / 96.0F;
  const auto fx = static_cast<float>(x);
  const bool on_track = fx >= static_cast<float>(track.x) - slack &&
                        fx < static_cast<float>(track.x + track.w) + slack && y >= track.y && y < track.y + track.h;
  if (scrollable(state) && on_track) {
    const float length = thumb_length(state, layout);
    const float top = static_cast<float>(track.y) +
                      std::clamp(state.input_first_line / state.input_scroll_lines, 0.0F, 1.0F) *
                          (static_cast<float>(track.h) - length);
    const auto fy = static_cast<float>(y);
    // A press on the thumb keeps its offset so the thumb does not jump; a press elsewhere on the
    // track centres the thumb under the pointer.
    state.input_thumb_grab = fy >= top && fy < top + length ? fy - top : length / 2.0F;
    // Must be set before drag_input_scroll runs, which returns at once without it.
    state.input_thumb_dragged = true;
    (void)set_capture(state.hwnd);
    drag_input_scroll(state, y);
    return;
  }
  const TranslationRect& box = layout.input_box;
  // A press in the box but off the bar still focuses the edit, which covers the margin around the
  // native control.
  if (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h) (void)set_focus(state.input);
}

void drag_input_scroll(TranslationWindowState& state, std::int32_t y) {
  if (!state.input_thumb_dragged || !state.layout || !scrollable(state)) return;
  const TranslationRect& track = state.layout->input_scrollbar;
  const float length = thumb_length(state, *state.layout);
  const float range = state.input_scroll_lines;
  const float along = (static_cast<float>(y) - state.input_thumb_grab - static_cast<float>(track.y)) /
                      std::max(static_cast<float>(track.h) - length, 1.0F);
  const float first = std::round(std::clamp(along * range, 0.0F, range));
  // EM_LINESCROLL takes a relative count, so the difference is sent, not the target line.
  if (first != state.input_first_line) {
    (void)send_message(state.input, kEmLineScroll, 0,
                       static_cast<std::intptr_t>(std::lround(first - state.input_first_line)));
  }
  update_input_scroll_info(state);
}

}  // namespace tavn
