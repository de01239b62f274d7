// SPDX-License-Identifier: Apache-2.0
#include "window/file_picker_pointer.h"

#include <algorithm>
#include <utility>

namespace tavn::settings_window {

bool picker_press(FilePicker& picker, const FilePickerLayout& layout, float x, float y) {
  if (const std::optional<std::size_t> entry = picker_entry_at(layout, picker, x, y)) {
    select_entry(picker, *entry);
    (void)toggle_entry(picker, *entry);
    return true;
  }
  const PickerButton button = picker_button_at(layout, x, y);
  return std::exchange(picker.pressed, button) != button;
}

bool picker_release(FilePicker& picker, const FilePickerLayout& layout, float x, float y) {
  // Clears the hold before anything else, so a release away from the button ends it too; that
  // still returns true, because the button no longer looks pressed.
  const PickerButton held = std::exchange(picker.pressed, PickerButton::none);
  if (held == PickerButton::none) return false;
  if (picker_button_at(layout, x, y) != held) return true;
  press_picker_button(picker, held);
  return true;
}

void press_picker_button(FilePicker& picker, PickerButton button) {
  switch (button) {
    case PickerButton::up: (void)go_up(picker); break;
    case PickerButton::cancel: cancel_picker(picker); break;
    case PickerButton::accept: accept_path(picker); break;
    case PickerButton::none: break;
  }
}

bool picker_double_click(FilePicker& picker, const FilePickerLayout& layout, float x, float y) {
  const std::optional<std::size_t> entry = picker_entry_at(layout, picker, x, y);
  if (!entry) return false;
  open_entry_as_double_click(picker, *entry);
  return true;
}

void open_entry_as_double_click(FilePicker& picker, std::size_t index) {
  if (index >= picker.entries.size()) return;
  // The press before it toggled the file; a double click answers with it among the toggled ones,
  // never without it.
  if (picker.request.multiple && !picker.entries[index].folder) {
    // toggled may be shorter than entries; growing it keeps the earlier choices and makes the
    // write below valid.
    picker.toggled.resize(picker.entries.size(), false);
    picker.toggled[index] = true;
  }
  open_entry(picker, index);
}

bool picker_wheel(FilePicker& picker, const FilePickerLayout& layout, std::int32_t delta) {
  const std::size_t rows = layout.visible_rows;
  // The furthest first entry that still fills the list: 20 entries in 8 rows give 12. The
  // comparison keeps the unsigned subtraction from wrapping when everything fits.
  const std::size_t last_first = picker.entries.size() > rows ? picker.entries.size() - rows : 0;
  const long long step = -3LL * delta / 120;
  // A partial notch still moves one entry: a delta of 120 gives -3, but 30 gives -90 / 120, which
  // truncates to 0 and becomes -1.
  const long long moved = std::clamp(static_cast<long long>(picker.first_shown) + (step == 0 ? (delta > 0 ? -1 : 1) : step),
                                     0LL, static_cast<long long>(last_first));
  return std::exchange(picker.first_shown, static_cast<std::size_t>(moved)) != static_cast<std::size_t>(moved);
}

}  // namespace tavn::settings_window
