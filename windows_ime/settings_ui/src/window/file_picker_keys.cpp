// SPDX-License-Identifier: Apache-2.0
#include "window/file_picker_keys.h"

#include "platform/window_system/window_types.h"

namespace tavn::settings_window {

bool picker_key_down(FilePicker& picker, std::uint32_t virtual_key, bool in_path_field) {
  switch (virtual_key) {
    case kVkReturn:
      if (picker.selected && *picker.selected < picker.entries.size() && picker.entries[*picker.selected].folder) {
        open_entry(picker, *picker.selected);
      } else {
        accept_path(picker);
      }
      return true;
    case kVkEscape: cancel_picker(picker); return true;
    case kVkUp: move_selection(picker, -1); return true;
    case kVkDown: move_selection(picker, 1); return true;
    case kVkBack:
      if (!path_field_name(picker.path_text).empty()) return false;
      (void)go_up(picker);
      return true;
    case kVkSpace:
      if (in_path_field || !picker.request.multiple || !picker.selected) return false;
      (void)toggle_entry(picker, *picker.selected);
      return true;
    default: return false;
  }
}

}  // namespace tavn::settings_window
