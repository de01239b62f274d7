// SPDX-License-Identifier: Apache-2.0
#pragma once
// The result view's scrolling and selection: both positions live in the window's state, the bars'
// geometry is the text pane's, so a press hits exactly what the painter drew.
#include <cstdint>

#include "gfx/text_pane.h"
#include "ui/translation_window_state.h"

namespace tavn {

// The view's bars for its current client size; none when the view has no client rectangle.
PaneScrollbars result_view_scrollbars(const TranslationWindowState& state);

// code: kSbLineUp … kSbBottom; position: taken by kSbThumbPosition and kSbThumbTrack; any other
// code keeps the position.
void scroll_result_view(TranslationWindowState& state, bool horizontal, std::uintptr_t code, float position);
// The position of that axis becomes value within [0, its range]; the view is repainted.
void set_result_scroll(TranslationWindowState& state, bool vertical, float value);
// A press at (x, y) of the view's client area: on a bar it grabs the thumb, captures the mouse and
// follows the pointer at once; true then.
bool press_result_scrollbar(TranslationWindowState& state, float x, float y);
// While a thumb is held, the held point follows the pointer at (x, y).
void drag_result_scroll(TranslationWindowState& state, float x, float y);
// The mouse capture went: no thumb is held any more.
void end_result_drag(TranslationWindowState& state);
// One wheel turn of delta (120 a notch): horizontal_wheel for WM_MOUSEHWHEEL; shift held.
void wheel_result_view(TranslationWindowState& state, bool horizontal_wheel, std::int32_t delta, bool shift);
// Everything is selected exactly when the view shows a text; repainted.
void select_all_result(TranslationWindowState& state);
// After the view's text changed: at its start (the right end of a right-to-left horizontal text),
// nothing selected, laid out again, its accessible name renewed.
void reset_result_view(TranslationWindowState& state);

}  // namespace tavn
