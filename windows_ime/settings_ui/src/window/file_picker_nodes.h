// SPDX-License-Identifier: Apache-2.0
#pragma once
// The open file picker as screen readers see it: the card as a window named by the picker's title
// with the folder as its help, one list item per entry in view, then Up, Cancel and Open or Save.
// While the picker is open these stand in for the page.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_catalog/ui_strings.h"
#include "uia/accessible_node.h"
#include "window/file_picker_layout.h"
#include "window/file_picker_model.h"

namespace tavn::settings_window {

// The keyboard focus is on the selected entry, unless the path field has it (the field speaks for
// itself). origin_x, origin_y: the client area's top-left corner in screen pixels.
std::vector<settings_uia::AccessibleNode> file_picker_nodes(const FilePicker& picker, const FilePickerLayout& layout,
                                                            float scale, const UiTables& texts, bool field_has_focus,
                                                            double origin_x, double origin_y);

std::string picker_entry_node_id(std::size_t index);
// The entry index of a "picker.entry.<index>" id; none for any other id.
std::optional<std::size_t> picker_entry_of_node(std::string_view id);
// The button of "picker.up", "picker.cancel" or "picker.accept"; none for any other id.
PickerButton picker_button_of_node(std::string_view id);

}  // namespace tavn::settings_window
