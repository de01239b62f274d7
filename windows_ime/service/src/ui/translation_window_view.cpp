// SPDX-License-Identifier: Apache-2.0
#include "ui/translation_window.h"

namespace tavn {

// Gathers what a paint of the translation window needs from its state into one view: windows,
// layout, scroll positions, hover and drag marks, and the recents rows. The colors are the
// exception: they are looked up from the settings store on each call and not kept in the state.
// The font store is lent as a bare pointer, so the view must not outlive the state's fonts.
TranslationPaintView translation_paint_view(TranslationWindowState& state) {
  TranslationPaintView view;
  view.window = state.hwnd;
  view.input_edit = state.input;
  view.result_view = state.result_view;
  view.recents_list = state.recents_list;
  view.dpi = state.dpi;
  if (state.app) view.colors = current_tool_window_colors(*state.app);
  view.fonts = state.fonts.get();
  view.layout = state.layout;
  view.controls = state.controls;
  view.hovered_control = state.hovered_child;
  view.input_first_line = state.input_first_line;
  view.input_range = state.input_scroll_lines;
  view.input_visible = state.input_visible_lines;
  view.input_thumb_dragged = state.input_thumb_dragged;
  view.status_is_error = state.status_is_error;
  view.result_lines = state.result_layout;
  view.result_scroll_x = state.result_scroll_x;
  view.result_scroll_y = state.result_scroll_y;
  view.result_max_scroll_x = state.result_scroll_max_x;
  view.result_max_scroll_y = state.result_scroll_max_y;
  view.result_select_all = state.result_all_selected;
  view.result_dragging_thumb = state.result_drag_axis;
  view.recents = state.recents;
  // An unset row leaves the view's default alone, so row 0 stays a real row and is not confused
  // with none.
  if (state.recents_selected) view.recents_selected = static_cast<std::size_t>(*state.recents_selected);
  if (state.recents_hover) view.recents_hover = static_cast<std::size_t>(*state.recents_hover);
  view.recents_scroll = state.recents_scroll;
  view.recents_thumb_dragged = state.recents_thumb_dragged;
  return view;
}

}  // namespace tavn
