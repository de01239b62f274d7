// SPDX-License-Identifier: Apache-2.0
#pragma once
// The file picker's keys: Enter opens the selected folder or answers with the path field, Esc
// cancels, Up and Down move the selection, Backspace with an empty name goes up a folder, and
// Space toggles the selected file of a multiple choice. Every other key is the path field's.
#include <cstdint>

#include "window/file_picker_model.h"

namespace tavn::settings_window {

// in_path_field: the key was pressed in the path field, where Space is typed. True when the
// picker took the key (the field then never sees it).
bool picker_key_down(FilePicker& picker, std::uint32_t virtual_key, bool in_path_field);

}  // namespace tavn::settings_window
