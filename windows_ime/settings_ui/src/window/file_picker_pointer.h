// SPDX-License-Identifier: Apache-2.0
#pragma once
// The file picker's pointer: a press selects the entry under it (and toggles a file of a multiple
// choice) or holds a button, a release over the held button acts (Up, Cancel, Open or Save), a
// double click opens the entry, and the wheel scrolls the list. Each says whether anything changed.
#include <cstdint>

#include "window/file_picker_layout.h"
#include "window/file_picker_model.h"

namespace tavn::settings_window {

bool picker_press(FilePicker& picker, const FilePickerLayout& layout, float x, float y);
bool picker_release(FilePicker& picker, const FilePickerLayout& layout, float x, float y);
bool picker_double_click(FilePicker& picker, const FilePickerLayout& layout, float x, float y);
// What a double click on the entry does, wherever it came from.
void open_entry_as_double_click(FilePicker& picker, std::size_t index);
// What a release of the button does.
void press_picker_button(FilePicker& picker, PickerButton button);
// delta: the wheel's, 120 a notch away from the user; three entries a notch.
bool picker_wheel(FilePicker& picker, const FilePickerLayout& layout, std::int32_t delta);

}  // namespace tavn::settings_window
