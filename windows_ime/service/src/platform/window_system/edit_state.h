// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the "EDIT" class keeps per control and how it lays its text out, inside the window system
// only: shared by its procedure, its scrolling and its drawing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/control_support.h"
#include "platform/window_system/edit_lines.h"
#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_painting.h"

namespace tavn::window_system {

inline constexpr std::int32_t kCharWidthWithoutFont = 8;
inline constexpr std::int32_t kLineHeightWithoutFont = 16;

// The text and selection an undo puts back; undoing again redoes, as the edit keeps one level.
struct EditUndo {
  std::u16string text;
  std::size_t anchor = 0;
  std::size_t caret = 0;
};

struct EditState {
  // Guards what other threads read (text, focused, brush); the edit's own thread is the only writer.
  std::mutex guard;
  std::u16string text;
  std::size_t anchor = 0;  // where the selection started
  std::size_t caret = 0;   // its moving end
  std::size_t limit = kEditDefaultLimit;
  std::optional<WindowRect> format;  // none: the client rectangle
  FontHandle font;
  // The first line shown (multi-line) or the first character shown (single-line).
  std::size_t first_visible = 0;
  bool focused = false;
  std::optional<std::intptr_t> brush;
  // A high surrogate refused at the limit takes its low half with it.
  bool dropping_low_surrogate = false;
  std::optional<EditUndo> undo;
  // Typed characters that follow each other undo together.
  bool typing = false;

  std::size_t selection_start() const { return std::min(anchor, caret); }
  std::size_t selection_end() const { return std::max(anchor, caret); }
};

inline ControlStates<EditState>& edits() {
  static auto* const states = new ControlStates<EditState>;
  return *states;
}

struct EditView {
  std::int32_t char_width = kCharWidthWithoutFont;
  std::int32_t line_height = kLineHeightWithoutFont;
  WindowRect format;
  bool multiline = false;
  bool read_only = false;
  bool auto_vscroll = false;
  bool auto_hscroll = false;
  bool right_aligned = false;  // WS_EX_RIGHT or WS_EX_RTLREADING
  bool rtl_reading = false;    // columns count from the right edge
  std::size_t columns = 0;     // where lines wrap; 0: they do not
};

// Read at every use, so a changed style or font shows at the next paint and caret placement.
EditView view_of(WindowHandle edit, const EditState& state);
std::vector<EditLine> lines_of(const EditState& state, const EditView& view);
// How many whole lines the formatting rectangle shows, at least one.
std::size_t shown_lines(const EditView& view);
// The part of the text shown on a row: a line of a multi-line edit, or what follows the first
// character shown of a single-line one.
EditLine shown_span(const EditState& state, const EditView& view, const std::vector<EditLine>& lines,
                    std::size_t row);
// The x of the gap before the column-th character of a shown span, by the alignment.
std::int32_t column_x(const EditView& view, std::size_t span_columns, std::size_t column);
// The column of a span nearest a client x.
std::size_t column_at(const EditView& view, std::size_t span_columns, std::int32_t x);

// Scrolls so the caret is shown when the edit scrolls by itself, then places the system caret.
void follow_caret(WindowHandle edit, EditState& state);
// The system caret at the caret's place, while the edit has the focus; no scrolling.
void place_system_caret(WindowHandle edit, const EditState& state);
// EM_SCROLLCARET: the caret is scrolled into view whether or not the edit scrolls by itself.
void scroll_to_caret(WindowHandle edit, EditState& state);
// EM_LINESCROLL's vertical part: the first line moves by lines, kept within the lines there are.
void scroll_lines(WindowHandle edit, EditState& state, std::int64_t lines);

// Asks the parent for colours (WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC for an edit that takes no
// typing) over the context, then draws the edit's text into it in those colours.
void draw_edit(WindowHandle edit, EditState& state, DeviceContext dc);
// Draws the edit at once into its client picture, as Win32's edit shows a change as it happens;
// nothing while it is hidden.
void redraw_edit_now(WindowHandle edit, EditState& state);

}  // namespace tavn::window_system
