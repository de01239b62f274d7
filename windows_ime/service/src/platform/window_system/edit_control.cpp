// SPDX-License-Identifier: Apache-2.0
// The "EDIT" class: its text in UTF-16, the selection, the limit, typing from the keyboard, the
// clipboard and undo, its messages, and what it tells its parent (EN_* notifications).
#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/window_system/clipboard.h"
#include "platform/window_system/control_support.h"
#include "platform/window_system/desktop_state.h"
#include "platform/window_system/edit_state.h"
#include "platform/window_system/utf_text.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_painting.h"

namespace tavn {
namespace window_system {
namespace {

inline constexpr std::uint32_t kHomeKey = 0x24;
inline constexpr std::uint32_t kEndKey = 0x23;
// set_edit_text waits for the edit's thread as SendMessageW does.
inline constexpr std::chrono::hours kWaitForOwner{24};

// Shows a change at once, as Win32's edit draws as it is typed into.
void show_change(WindowHandle edit, EditState& state) {
  follow_caret(edit, state);
  redraw_edit_now(edit, state);
}

// Takes the new text with the caret at position, keeping the window's UTF-8 text in step; answers
// whether the text changed.
bool take_text(WindowHandle edit, EditState& state, std::u16string text, std::size_t position) {
  const bool changed = text != state.text;
  {
    std::lock_guard lock(state.guard);
    state.text = std::move(text);
    state.anchor = state.caret = std::min(position, state.text.size());
  }
  if (changed) {
    const std::string title = utf16_to_utf8(state.text);
    (void)def_window_proc(edit, kWmSetText, 0, reinterpret_cast<std::intptr_t>(title.c_str()));
  }
  return changed;
}

bool replace_range(WindowHandle edit, EditState& state, std::size_t from, std::size_t to, std::u16string_view insert) {
  std::u16string text = state.text;
  text.replace(from, to - from, insert);
  return take_text(edit, state, std::move(text), from + insert.size());
}

// A change the user can undo: the text before it is kept, once for a run of typed characters.
bool undoable_change(WindowHandle edit, EditState& state, std::size_t from, std::size_t to, std::u16string_view insert,
                     bool typed) {
  EditUndo before{state.text, state.anchor, state.caret};
  const bool changed = replace_range(edit, state, from, to, insert);
  if (!changed) return false;
  if (!typed || !state.typing) state.undo = std::move(before);
  state.typing = typed;
  return true;
}

void finish_change(WindowHandle edit, EditState& state, bool changed) {
  show_change(edit, state);
  if (changed) notify_parent(edit, kEnChange);
}

void set_whole_text(WindowHandle edit, EditState& state, std::u16string text) {
  const bool changed = take_text(edit, state, std::move(text), 0);
  state.undo.reset();
  state.typing = false;
  state.first_visible = 0;
  finish_change(edit, state, changed);
}

std::size_t room_for(const EditState& state) {
  const std::size_t kept = state.text.size() - (state.selection_end() - state.selection_start());
  return state.limit > kept ? state.limit - kept : 0;
}

// EM_REPLACESEL: what does not fit under the limit is cut, never between the halves of a pair.
void replace_selection(WindowHandle edit, EditState& state, std::u16string_view insert, bool can_undo) {
  const std::size_t room = room_for(state);
  const bool cut = insert.size() > room;
  if (cut) {
    std::size_t keep = room;
    if (keep > 0 && is_high_surrogate(insert[keep - 1])) --keep;
    insert = insert.substr(0, keep);
  }
  const bool changed = undoable_change(edit, state, state.selection_start(), state.selection_end(), insert, false);
  if (!can_undo) state.undo.reset();
  show_change(edit, state);
  if (cut) notify_parent(edit, kEnMaxText);
  if (changed) notify_parent(edit, kEnChange);
}

// A typed character goes in whole or not at all.
void type_units(WindowHandle edit, EditState& state, std::u16string_view units, std::size_t needs) {
  if (needs > room_for(state)) {
    state.dropping_low_surrogate = is_high_surrogate(units.front());
    notify_parent(edit, kEnMaxText);
    return;
  }
  finish_change(edit, state,
                undoable_change(edit, state, state.selection_start(), state.selection_end(), units, true));
}

void erase_selection_or(WindowHandle edit, EditState& state, std::size_t from, std::size_t to) {
  if (state.anchor != state.caret) {
    from = state.selection_start();
    to = state.selection_end();
  }
  if (from == to) return;
  finish_change(edit, state, undoable_change(edit, state, from, to, u"", false));
}

void on_char(WindowHandle edit, EditState& state, char16_t unit) {
  if ((control_style(edit) & kEsReadOnly) != 0) return;
  if (std::exchange(state.dropping_low_surrogate, false) && is_low_surrogate(unit)) return;
  const bool multiline = (control_style(edit) & kEsMultiline) != 0;
  if (unit == u'\b') {
    erase_selection_or(edit, state, unit_before(state.text, state.caret), state.caret);
  } else if (unit == u'\r' || unit == u'\n') {
    if (multiline) type_units(edit, state, u"\r\n", 2);
  } else if (unit >= 0x20 && unit != 0x7F) {
    const char16_t typed[1] = {unit};
    type_units(edit, state, std::u16string_view(typed, 1), is_high_surrogate(unit) ? 2 : 1);
  }
}

void place_caret(WindowHandle edit, EditState& state, std::size_t position, bool extend) {
  {
    std::lock_guard lock(state.guard);
    state.caret = std::min(position, state.text.size());
    if (!extend) state.anchor = state.caret;
  }
  state.typing = false;
  show_change(edit, state);
}

bool on_key_down(WindowHandle edit, EditState& state, std::uint32_t key) {
  const bool shift = (get_key_state(kVkShift) & 0x8000) != 0;
  const bool control = (get_key_state(kVkControl) & 0x8000) != 0;
  const EditView view = view_of(edit, state);
  const auto lines = lines_of(state, view);
  const EditLine& line = lines[line_of(lines, state.caret)];
  const bool selected = state.anchor != state.caret;
  switch (key) {
    case kVkLeft:
      // Without Shift a selection collapses to its side instead of the caret moving.
      place_caret(edit, state, selected && !shift ? state.selection_start() : unit_before(state.text, state.caret),
                  shift);
      return true;
    case kVkRight:
      place_caret(edit, state, selected && !shift ? state.selection_end() : unit_after(state.text, state.caret),
                  shift);
      return true;
    case kHomeKey:
      place_caret(edit, state, control ? 0 : line.start, shift);
      return true;
    case kEndKey:
      place_caret(edit, state, control ? state.text.size() : line.end, shift);
      return true;
    case kVkDelete:
      if (!view.read_only) erase_selection_or(edit, state, state.caret, unit_after(state.text, state.caret));
      return true;
    case 'A':
      if (!control) return false;
      {
        std::lock_guard lock(state.guard);
        state.anchor = 0;
      }
      place_caret(edit, state, state.text.size(), true);
      return true;
    default:
      return false;
  }
}

// The position nearest a client point, in the line under it.
std::size_t position_at(WindowHandle edit, const EditState& state, WindowPoint point) {
  const EditView view = view_of(edit, state);
  const auto lines = lines_of(state, view);
  std::size_t index = 0;
  if (view.multiline) {
    const std::int32_t row = point.y < view.format.top ? -1 : (point.y - view.format.top) / view.line_height;
    const auto wanted = static_cast<std::int64_t>(state.first_visible) + row;
    const auto last = static_cast<std::int64_t>(lines.size()) - 1;
    index = static_cast<std::size_t>(std::clamp<std::int64_t>(wanted, 0, last));
  }
  const EditLine span = shown_span(state, view, lines, index);
  const std::size_t column = column_at(view, count_characters(state.text, span.start, span.end), point.x);
  return advance_characters(state.text, span.start, span.end, column);
}

// The selected text onto the clipboard, owned by the edit; nothing without a selection.
bool copy_selection(WindowHandle edit, const EditState& state) {
  if (state.anchor == state.caret || !open_clipboard(edit)) return false;
  const std::size_t start = state.selection_start();
  const bool set = empty_clipboard() && set_clipboard_text(state.text.substr(start, state.selection_end() - start));
  (void)close_clipboard();
  return set;
}

void paste(WindowHandle edit, EditState& state) {
  if (!open_clipboard(edit)) return;
  std::u16string text = clipboard_text().value_or(u"");
  (void)close_clipboard();
  if ((control_style(edit) & kEsMultiline) == 0) text = text.substr(0, text.find_first_of(u"\r\n"));
  if (!text.empty()) replace_selection(edit, state, text, true);
}

void clear_selection(WindowHandle edit, EditState& state) {
  if (state.anchor == state.caret) return;
  finish_change(edit, state, undoable_change(edit, state, state.selection_start(), state.selection_end(), u"", false));
}

// The text before the last change comes back, and what it replaced becomes the next undo.
bool undo(WindowHandle edit, EditState& state) {
  if (!state.undo) return false;
  EditUndo back = std::move(*state.undo);
  state.undo = EditUndo{state.text, state.anchor, state.caret};
  state.typing = false;
  const bool changed = take_text(edit, state, std::move(back.text), back.caret);
  {
    std::lock_guard lock(state.guard);
    state.anchor = std::min(back.anchor, state.text.size());
  }
  finish_change(edit, state, changed);
  return true;
}

// EM_SCROLL's command as lines: one, or a page of the lines shown; none for another command.
std::optional<std::int64_t> scroll_command_lines(const EditView& view, std::uintptr_t command) {
  const auto page = static_cast<std::int64_t>(shown_lines(view));
  switch (command) {
    case kSbLineUp:
      return -1;
    case kSbLineDown:
      return 1;
    case kSbPageUp:
      return -page;
    case kSbPageDown:
      return page;
    default:
      return std::nullopt;
  }
}

// EM_SETSEL takes its numbers as ints: a start of -1 drops the selection where the caret is; any
// other number below 0 or past the text means the end of the text.
void set_selection(WindowHandle edit, EditState& state, std::uintptr_t wparam, std::intptr_t lparam) {
  const auto start = static_cast<std::int32_t>(static_cast<std::uint32_t>(wparam));
  const auto end = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uintptr_t>(lparam)));
  const std::size_t length = state.text.size();
  const auto clamp = [&](std::int32_t v) {
    return v < 0 || static_cast<std::size_t>(v) > length ? length : static_cast<std::size_t>(v);
  };
  if (start == -1) {
    place_caret(edit, state, state.caret, false);
    return;
  }
  {
    std::lock_guard lock(state.guard);
    state.anchor = clamp(start);
  }
  place_caret(edit, state, clamp(end), true);
}

std::intptr_t get_selection(const EditState& state, std::uintptr_t wparam, std::intptr_t lparam) {
  const std::size_t start = state.selection_start();
  const std::size_t end = state.selection_end();
  if (auto* out = reinterpret_cast<std::uint32_t*>(wparam)) *out = static_cast<std::uint32_t>(start);
  if (auto* out = reinterpret_cast<std::uint32_t*>(lparam)) *out = static_cast<std::uint32_t>(end);
  if (start > 0xFFFF || end > 0xFFFF) return -1;
  return static_cast<std::intptr_t>(start | (end << 16));
}

std::intptr_t on_create(WindowHandle edit, std::uintptr_t wparam, std::intptr_t lparam) {
  const auto state = edits().make(edit);
  const auto* create = reinterpret_cast<const CreateStruct*>(lparam);
  if (create != nullptr) (void)take_text(edit, *state, utf8_to_utf16(create->title), 0);
  return def_window_proc(edit, kWmNcCreate, wparam, lparam);
}

std::intptr_t on_focus(WindowHandle edit, EditState& state, bool gained) {
  {
    std::lock_guard lock(state.guard);
    state.focused = gained;
  }
  if (!gained) destroy_caret();
  show_change(edit, state);
  notify_parent(edit, gained ? kEnSetFocus : kEnKillFocus);
  return 0;
}

std::intptr_t edit_message(WindowHandle edit, EditState& state, std::uint32_t message, std::uintptr_t wparam,
                           std::intptr_t lparam) {
  switch (message) {
    case kWmSetText: {
      const char* text = reinterpret_cast<const char*>(lparam);
      set_whole_text(edit, state, utf8_to_utf16(text != nullptr ? text : ""));
      return 1;
    }
    case kWmChar:
      on_char(edit, state, static_cast<char16_t>(wparam));
      return 0;
    case kWmKeyDown:
      if (on_key_down(edit, state, static_cast<std::uint32_t>(wparam))) return 0;
      return def_window_proc(edit, message, wparam, lparam);
    case kWmLButtonDown:
      if (get_focus() != edit) (void)set_focus(edit);
      place_caret(edit, state, position_at(edit, state, {lparam_x(lparam), lparam_y(lparam)}),
                  (get_key_state(kVkShift) & 0x8000) != 0);
      return 0;
    case kWmSetFocus:
    case kWmKillFocus:
      return on_focus(edit, state, message == kWmSetFocus);
    case kWmSetFont:
      state.font = FontHandle{static_cast<std::uint64_t>(wparam)};
      follow_caret(edit, state);
      if (lparam != 0) show_change(edit, state);
      return 0;
    case kWmGetFont:
      return static_cast<std::intptr_t>(state.font.value);
    case kWmSize:
      follow_caret(edit, state);
      return def_window_proc(edit, message, wparam, lparam);
    case kWmEnable:
      show_change(edit, state);
      return 0;
    case kWmPaint: {
      const PaintStruct paint = begin_paint(edit);
      draw_edit(edit, state, paint.dc);
      end_paint(edit, paint);
      return 0;
    }
    case kEmGetSel:
      return get_selection(state, wparam, lparam);
    case kEmSetSel:
      set_selection(edit, state, wparam, lparam);
      return 0;
    case kEmReplaceSel: {
      const auto* text = reinterpret_cast<const char16_t*>(lparam);
      replace_selection(edit, state, text != nullptr ? std::u16string_view(text) : std::u16string_view(),
                        wparam != 0);
      return 0;
    }
    case kWmCopy:
      (void)copy_selection(edit, state);
      return 0;
    case kWmCut:
    case kWmClear:
      if ((control_style(edit) & kEsReadOnly) != 0) return 0;
      if (message == kWmClear || copy_selection(edit, state)) clear_selection(edit, state);
      return 0;
    case kWmPaste:
      if ((control_style(edit) & kEsReadOnly) == 0) paste(edit, state);
      return 0;
    case kWmUndo:
    case kEmUndo:
      // A single-line edit answers TRUE even with nothing to undo.
      return undo(edit, state) || (control_style(edit) & kEsMultiline) == 0 ? 1 : 0;
    case kEmCanUndo:
      return state.undo ? 1 : 0;
    case kEmLineScroll:
      if ((control_style(edit) & kEsMultiline) == 0) return 0;
      scroll_lines(edit, state, static_cast<std::int32_t>(lparam));
      return 1;
    case kEmScroll: {
      const EditView view = view_of(edit, state);
      const auto lines = view.multiline ? scroll_command_lines(view, wparam) : std::nullopt;
      if (!lines) return 0;
      scroll_lines(edit, state, *lines);
      return static_cast<std::intptr_t>((std::uint32_t{1} << 16) | static_cast<std::uint16_t>(*lines));
    }
    case kEmScrollCaret:
      scroll_to_caret(edit, state);
      return 1;
    case kEmSetLimitText:
      if (wparam != 0) {
        state.limit = static_cast<std::size_t>(wparam);
      } else {
        state.limit = (control_style(edit) & kEsMultiline) != 0 ? kEditMostMultiLine : kEditMostSingleLine;
      }
      return 0;
    case kEmGetLimitText:
      return static_cast<std::intptr_t>(state.limit);
    case kEmGetRect:
      if (auto* rect = reinterpret_cast<WindowRect*>(lparam)) *rect = view_of(edit, state).format;
      return 0;
    case kEmSetRect: {
      const auto* rect = reinterpret_cast<const WindowRect*>(lparam);
      state.format = rect != nullptr ? std::optional(*rect) : std::nullopt;
      show_change(edit, state);
      return 0;
    }
    case kEmGetLineCount:
      return static_cast<std::intptr_t>(lines_of(state, view_of(edit, state)).size());
    case kEmGetFirstVisibleLine:
      return static_cast<std::intptr_t>(state.first_visible);
    default:
      return def_window_proc(edit, message, wparam, lparam);
  }
}

}  // namespace

std::intptr_t edit_procedure(WindowHandle edit, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == kWmNcCreate) return on_create(edit, wparam, lparam);
  const auto state = edits().find(edit);
  if (message == kWmNcDestroy) {
    edits().drop(edit);
    return def_window_proc(edit, message, wparam, lparam);
  }
  if (!state) return def_window_proc(edit, message, wparam, lparam);
  return edit_message(edit, *state, message, wparam, lparam);
}

}  // namespace window_system

using namespace window_system;

std::u16string edit_text(WindowHandle edit) {
  const auto state = edits().find(edit);
  if (!state) return {};
  std::lock_guard lock(state->guard);
  return state->text;
}

bool set_edit_text(WindowHandle edit, std::u16string_view text) {
  const auto record = find_window(edit);
  if (!record || !edits().find(edit)) return false;
  const auto done = run_on_thread(
      record->queue,
      [edit, text = std::u16string(text)]() -> std::intptr_t {
        const auto state = edits().find(edit);
        if (!state) return 0;
        set_whole_text(edit, *state, text);
        return 1;
      },
      kWaitForOwner);
  return done.value_or(0) == 1;
}

std::optional<std::intptr_t> edit_background_brush(WindowHandle edit) {
  const auto state = edits().find(edit);
  if (!state) return std::nullopt;
  std::lock_guard lock(state->guard);
  return state->brush;
}

bool edit_has_focus(WindowHandle edit) {
  const auto state = edits().find(edit);
  if (!state) return false;
  std::lock_guard lock(state->guard);
  return state->focused;
}

}  // namespace tavn
