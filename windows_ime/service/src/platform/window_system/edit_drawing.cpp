// SPDX-License-Identifier: Apache-2.0
// The edit's picture: its background in the brush the parent answers, each shown line through
// the program's text painter in the context's text colour, and the selection inverted.
#include <algorithm>
#include <string>

#include "platform/window_system/edit_state.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/utf_text.h"
#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn::window_system {
namespace {

// Draws an edit control into a device context. The parent is asked for colours first, because its
// answer may change the context that the later steps read. The client area is then filled, each
// row that starts inside the formatting rectangle gets its text, and a selected part is inverted
// on top. Layout comes from view_of, lines_of and shown_span, so rows and columns agree with where
// the caret is placed.
inline constexpr std::uint32_t kWindowColour = 0xFFFFFF;  // COLOR_WINDOW, what brush 0 paints
inline constexpr std::uint32_t kGrayTextColour = 0x6D6D6D;  // COLOR_GRAYTEXT of a disabled edit

// A read-only or disabled edit asks with the static-control message. Without a parent the answer
// is 0 and the stored brush stays as it was.
std::intptr_t ask_colours(WindowHandle edit, EditState& state, DeviceContext dc) {
  const auto parent = get_parent(edit);
  const bool grey = (control_style(edit) & kEsReadOnly) != 0 || !is_window_enabled(edit);
  const std::intptr_t brush =
      parent ? send_message(*parent, grey ? kWmCtlColorStatic : kWmCtlColorEdit, dc.value,
                            static_cast<std::intptr_t>(edit.value))
             : 0;
  if (parent) {
    // Locked only after send_message has returned: the mutex is not recursive, and the parent's
    // handler runs arbitrary code that may come back to this edit.
    std::lock_guard lock(state.guard);
    state.brush = brush;
  }
  return brush;
}

// The stock DC brush paints in the context's DC brush colour, a solid brush in its own; anything
// else paints as the window colour.
std::uint32_t background_of(std::intptr_t brush, DeviceContext dc) {
  // The stock brush carries no colour of its own here, so the context is read after the parent had
  // its chance to set it.
  if (brush == kDcBrush) return dc_brush_color(dc).value_or(kWindowColour);
  return solid_brush_colour(brush).value_or(kWindowColour);
}

// Flips the three colour channels and keeps the alpha byte: 0xFF000000 becomes 0xFFFFFFFF, and a
// second pass restores it. The band is clamped to the picture first, so an empty or outside band
// touches no pixel.
void invert(WindowImage& picture, WindowRect band) {
  const std::int32_t left = std::max(band.left, 0);
  const std::int32_t right = std::min<std::int64_t>(band.right, picture.width);
  const std::int32_t top = std::max(band.top, 0);
  const std::int32_t bottom = std::min<std::int64_t>(band.bottom, picture.height);
  for (std::int32_t y = top; y < bottom; ++y) {
    for (std::int32_t x = left; x < right; ++x) picture.words[std::size_t{picture.width} * y + x] ^= 0x00FFFFFFU;
  }
}

// Rectangles that do not meet give right below left or bottom below top; invert's loops then run
// zero times.
WindowRect intersect(WindowRect a, WindowRect b) {
  return WindowRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

// The selected part of a shown span, as a band of its row.
std::optional<WindowRect> selection_band(const EditState& state, const EditView& view, const EditLine& span,
                                         WindowRect row) {
  const std::size_t from = std::max(state.selection_start(), span.start);
  const std::size_t to = std::min(state.selection_end(), span.end);
  // A selection of 2 to 7 on a span of 0 to 5 gives 2 to 5. A selected line break lies past
  // span.end and so shows no band.
  if (from >= to) return std::nullopt;
  const std::size_t columns = count_characters(state.text, span.start, span.end);
  const std::int32_t a = column_x(view, columns, count_characters(state.text, span.start, from));
  const std::int32_t b = column_x(view, columns, count_characters(state.text, span.start, to));
  // With right-to-left reading a larger column has a smaller x, so a can exceed b.
  return intersect(WindowRect{std::min(a, b), row.top, std::max(a, b), row.bottom}, view.format);
}

}  // namespace

void draw_edit(WindowHandle edit, EditState& state, DeviceContext dc) {
  const std::intptr_t brush = ask_colours(edit, state, dc);
  const auto client = get_client_rect(edit);
  if (!client) return;
  (void)fill_rect(dc, *client, background_of(brush, dc));
  const EditView view = view_of(edit, state);
  // Must follow ask_colours, or a text colour set by the parent would be missed. A disabled edit
  // ignores that colour.
  const std::uint32_t colour = is_window_enabled(edit) ? text_color(dc).value_or(0) : kGrayTextColour;
  std::uint32_t format = kDtSingleLine | kDtNoPrefix;
  if (view.right_aligned) format |= kDtRight;
  if (view.rtl_reading) format |= kDtRtlReading;
  const bool show_selection = state.focused || (control_style(edit) & kEsNoHideSel) != 0;
  const auto lines = lines_of(state, view);
  // In a single-line edit first_visible is a character position, not a line, so the loop runs once
  // from 0 and shown_span applies the offset.
  const std::size_t first = view.multiline ? state.first_visible : 0;
  const std::size_t last = view.multiline ? lines.size() : 1;
  for (std::size_t line = first; line < last; ++line) {
    const std::int32_t top = view.format.top + static_cast<std::int32_t>(line - first) * view.line_height;
    // With 16-pixel lines in a height of 40, rows start at 0, 16 and 32; the third is clipped to 8
    // pixels and the fourth ends the loop.
    if (top >= view.format.bottom) break;
    const WindowRect row =
        intersect(WindowRect{view.format.left, top, view.format.right, top + view.line_height}, view.format);
    const EditLine span = shown_span(state, view, lines, line);
    if (span.end > span.start) {
      WindowRect rect = row;
      const std::string text = utf16_to_utf8(std::u16string_view(state.text).substr(span.start, span.end - span.start));
      (void)set_text_color(dc, colour);
      (void)draw_text(dc, text, rect, format, state.font);
    }
    if (!show_selection) continue;
    // Comes after the text, so glyphs and background are inverted together.
    if (const auto band = selection_band(state, view, span, row)) {
      if (WindowImage* picture = device_context_image(dc)) invert(*picture, *band);
    }
  }
}

void redraw_edit_now(WindowHandle edit, EditState& state) {
  if (!is_window_visible(edit)) return;
  const DeviceContext dc = get_dc(edit);
  draw_edit(edit, state, dc);
  release_dc(edit, dc);
}

}  // namespace tavn::window_system
