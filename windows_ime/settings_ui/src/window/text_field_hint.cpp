// SPDX-License-Identifier: Apache-2.0
// The procedure every text field is subclassed with: the row's hint drawn into an empty field,
// the wheel scrolling a multi-line field by lines, a repaint when the focus comes or goes.
#include <optional>
#include <string>

#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "ui/text_edit.h"
#include "window/text_field_windows.h"
#include "window/text_fields.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

struct FieldHint {
  std::string text;
  Color colour;
};

// The hint of the field's row, in the colour the page draws hints in; none while another handler
// holds the state, or when the row has none.
std::optional<FieldHint> hint_of(WindowHandle field) {
  std::optional<SharedStateView> state = window_state_cell().try_shared();
  if (!state || !*state) return std::nullopt;
  const SettingsWindowState& s = *state->get();
  const TextField* entry = text_field_of_window(s, field);
  if (entry == nullptr) return std::nullopt;
  const settings_model::PageRow* row = current_page_row(s, entry->row);
  if (row == nullptr || row->id != entry->row_id || row->hint.empty()) return std::nullopt;
  return FieldHint{row->hint, s.palette.text_muted};
}

bool is_multiline(WindowHandle field) {
  return (static_cast<std::uint32_t>(get_window_long(field, WindowLong::Style)) & kEsMultiline) != 0;
}

}  // namespace

std::intptr_t text_field_subclass_proc(WindowHandle field, std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam, std::uintptr_t id, std::uintptr_t) {
  if (message == kWmNcDestroy) {
    (void)remove_window_subclass(field, id);
    return def_subclass_proc(field, message, wparam, lparam);
  }
  if (message == kWmMouseWheel && is_multiline(field)) {
    const auto delta = static_cast<std::int16_t>((wparam >> 16) & 0xFFFFU);
    if (const std::int32_t lines = text_field_wheel_lines(delta); lines != 0) {
      (void)send_message(field, kEmLineScroll, 0, lines);
    }
    return 0;
  }
  const std::intptr_t result = def_subclass_proc(field, message, wparam, lparam);
  if (message == kWmSetFocus || message == kWmKillFocus) {
    (void)invalidate_rect(field, std::nullopt, true);
  } else if (message == kWmPaint) {
    // Only an empty field shows its hint; draw_edit_hint looks at the text itself.
    if (const std::optional<FieldHint> hint = hint_of(field)) draw_edit_hint(field, hint->text, hint->colour);
  }
  return result;
}

}  // namespace tavn::settings_window
