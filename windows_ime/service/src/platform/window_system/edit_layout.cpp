// SPDX-License-Identifier: Apache-2.0
// Where an edit's characters sit: line height and width from its font, the alignment of its
// extended styles, the caret's place and vertical scrolling.
#include <algorithm>

#include "platform/window_system/edit_state.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn::window_system {

// Turns an edit's styles, font and formatting rectangle into an EditView, from which lines, column
// positions and the caret's place are computed. Nothing is cached: callers build a view, then
// lines from it, and both hold only while text, style and font stay the same. The scrolling
// functions share state.first_visible, which counts lines in a multi-line edit and UTF-16 units in
// a single-line one. They change it before placing the caret, since the caret's place depends on
// it.
EditView view_of(WindowHandle edit, const EditState& state) {
  const std::uint32_t style = control_style(edit);
  const auto ex_style = static_cast<std::uint32_t>(get_window_long(edit, WindowLong::ExStyle));
  EditView view;
  // Without a font or its metrics the defaults of EditView stay. Character width and line height
  // are divisors further down, so neither may become zero.
  if (const auto metrics = state.font.value != 0 ? font_metrics(state.font) : std::nullopt) {
    if (metrics->average_char_width > 0) view.char_width = metrics->average_char_width;
    // Lines are as far apart as GetTextMetricsW says a line takes: the height and the leading.
    view.line_height = std::max(metrics->height + metrics->external_leading, 1);
  }
  view.format = state.format.value_or(get_client_rect(edit).value_or(WindowRect{}));
  view.multiline = (style & kEsMultiline) != 0;
  view.read_only = (style & kEsReadOnly) != 0;
  view.auto_vscroll = (style & kEsAutoVscroll) != 0;
  view.auto_hscroll = (style & kEsAutoHscroll) != 0;
  view.rtl_reading = (ex_style & kWsExRtlReading) != 0;
  view.right_aligned = view.rtl_reading || (ex_style & kWsExRight) != 0;
  const bool wraps = view.multiline && (style & (kEsAutoHscroll | kWsHscroll)) == 0;
  // A width of 100 with 8-pixel characters wraps at 12 columns. The minimum of 1 matters because 0
  // columns would mean no wrapping.
  if (wraps) view.columns = static_cast<std::size_t>(std::max(view.format.width() / view.char_width, 1));
  return view;
}

std::vector<EditLine> lines_of(const EditState& state, const EditView& view) {
  return edit_lines(state.text, view.multiline, view.columns);
}

// Rounds down: a height of 40 with 16-pixel lines counts 2, although drawing also shows the top of
// a third.
std::size_t shown_lines(const EditView& view) {
  return static_cast<std::size_t>(std::max(view.format.height() / view.line_height, 1));
}

EditLine shown_span(const EditState& state, const EditView& view, const std::vector<EditLine>& lines,
                    std::size_t row) {
  if (!view.multiline) {
    // first_visible may lie past the end after the text got shorter; the span is then empty.
    const std::size_t from = std::min(state.first_visible, state.text.size());
    return EditLine{from, state.text.size(), state.text.size()};
  }
  // edit_lines returns at least one line even for empty text, so the subtraction cannot wrap
  // around.
  return lines[std::min(row, lines.size() - 1)];
}

// Each character takes the same width. With right edge 200, width 8, 5 characters and column 2, x
// is 184 for right-to-left reading and 200 - 40 + 16 = 176 for right alignment.
std::int32_t column_x(const EditView& view, std::size_t span_columns, std::size_t column) {
  const auto width = [&](std::size_t n) { return static_cast<std::int32_t>(n) * view.char_width; };
  // Tested first, because view_of sets right_aligned for right-to-left reading as well.
  if (view.rtl_reading) return view.format.right - width(column);
  if (view.right_aligned) {
    return view.format.right - width(span_columns) + width(column);
  }
  return view.format.left + width(column);
}

// The inverse of column_x; adding half a width rounds to the nearer gap, so from a left edge of 0
// with width 8, x 11 gives column 1 and x 12 gives 2. Only the right-aligned branch limits the
// result to the span; the others can return a column past its end.
std::size_t column_at(const EditView& view, std::size_t span_columns, std::int32_t x) {
  const std::int32_t half = view.char_width / 2;
  if (view.rtl_reading) {
    return static_cast<std::size_t>(std::max((view.format.right - x + half) / view.char_width, 0));
  }
  if (view.right_aligned) {
    const std::int32_t from_end = std::max((view.format.right - x + half) / view.char_width, 0);
    return span_columns - std::min(static_cast<std::size_t>(from_end), span_columns);
  }
  return static_cast<std::size_t>(std::max((x - view.format.left + half) / view.char_width, 0));
}

void place_system_caret(WindowHandle edit, const EditState& state) {
  if (!state.focused) return;
  const EditView view = view_of(edit, state);
  const auto lines = lines_of(state, view);
  const std::size_t line = view.multiline ? line_of(lines, state.caret) : 0;
  const EditLine span = shown_span(state, view, lines, line);
  // A caret before the first shown character counts as column 0.
  const std::size_t column = count_characters(state.text, span.start, std::max(state.caret, span.start));
  std::int32_t x = column_x(view, count_characters(state.text, span.start, span.end), column);
  // A caret at the right edge stays inside the rectangle, as Win32 keeps it visible there.
  if (view.right_aligned) x = std::min(x, view.format.right - 1);
  std::int32_t y = view.format.top;
  if (view.multiline) {
    y += (static_cast<std::int32_t>(line) - static_cast<std::int32_t>(state.first_visible)) * view.line_height;
  }
  set_caret(edit, WindowRect{x, y, x + 1, y + view.line_height});
}

namespace {

void bring_caret_line_into_view(EditState& state, const EditView& view, const std::vector<EditLine>& lines) {
  const std::size_t caret_line = line_of(lines, state.caret);
  const std::size_t shown = shown_lines(view);
  if (caret_line < state.first_visible) state.first_visible = caret_line;
  if (caret_line >= state.first_visible + shown) state.first_visible = caret_line + 1 - shown;
}

}  // namespace

void follow_caret(WindowHandle edit, EditState& state) {
  const EditView view = view_of(edit, state);
  const auto lines = lines_of(state, view);
  if (view.multiline) {
    if (view.auto_vscroll) bring_caret_line_into_view(state, view, lines);
    // Applies without automatic scrolling too, as deleted text can leave fewer lines than
    // first_visible.
    state.first_visible = std::min(state.first_visible, lines.size() - 1);
  } else {
    if (!view.auto_hscroll) state.first_visible = 0;
    const auto shown = static_cast<std::size_t>(std::max(view.format.width() / view.char_width, 1));
    state.first_visible = std::min(state.first_visible, state.caret);
    if (count_characters(state.text, state.first_visible, state.caret) > shown) {
      // With room for 12 characters and the caret after 20, the first shown becomes the ninth.
      // Stepping back by characters keeps a surrogate pair whole.
      state.first_visible = retreat_characters(state.text, state.caret, state.first_visible, shown);
    }
  }
  place_system_caret(edit, state);
}

void scroll_to_caret(WindowHandle edit, EditState& state) {
  const EditView view = view_of(edit, state);
  // Done here because follow_caret moves a multi-line edit to the caret only with the automatic
  // vertical scrolling style.
  if (view.multiline) bring_caret_line_into_view(state, view, lines_of(state, view));
  follow_caret(edit, state);
  redraw_edit_now(edit, state);
}

void scroll_lines(WindowHandle edit, EditState& state, std::int64_t lines) {
  const auto count = static_cast<std::int64_t>(lines_of(state, view_of(edit, state)).size());
  // Never past the last line: at most it is scrolled to the top.
  const std::int64_t first = std::clamp<std::int64_t>(static_cast<std::int64_t>(state.first_visible) + lines, 0,
                                                      count - 1);
  // Nothing moved, so the caret and the picture are left alone.
  if (static_cast<std::size_t>(first) == state.first_visible) return;
  state.first_visible = static_cast<std::size_t>(first);
  place_system_caret(edit, state);
  redraw_edit_now(edit, state);
}

}  // namespace tavn::window_system
