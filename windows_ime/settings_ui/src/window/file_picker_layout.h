// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the file picker lies in the client area: a card centred over the window with the title,
// the path field, the list of entries and, along the bottom, Up at the start and Cancel and Open
// or Save at the end. Client pixels; the same at every font.
#include <cstddef>
#include <optional>

#include "layout/page_layout.h"
#include "window/file_picker_model.h"

namespace tavn::settings_window {

struct FilePickerLayout {
  settings_layout::Rect card;
  float title_size = 0.0F;
  float title_x = 0.0F;
  float title_baseline = 0.0F;
  settings_layout::Rect path_field;
  settings_layout::Rect list;
  float row_height = 0.0F;
  std::size_t visible_rows = 0;
  settings_layout::Rect up_button;
  settings_layout::Rect cancel_button;
  settings_layout::Rect accept_button;
  float label_size = 0.0F;
  friend bool operator==(const FilePickerLayout&, const FilePickerLayout&) = default;
};

FilePickerLayout file_picker_layout(float client_width, float client_height, float scale);

// The line of the row-th entry in view, just inside the list's border.
settings_layout::Rect picker_row_rect(const FilePickerLayout& layout, std::size_t row, float scale);

// The entry shown under the point, else none.
std::optional<std::size_t> picker_entry_at(const FilePickerLayout& layout, const FilePicker& picker, float x, float y);
PickerButton picker_button_at(const FilePickerLayout& layout, float x, float y);

// Scrolls the list so that the selected entry is in view.
void keep_selection_in_view(FilePicker& picker, std::size_t visible_rows);

}  // namespace tavn::settings_window
