// SPDX-License-Identifier: Apache-2.0
#include "window/file_picker_nodes.h"

#include <charconv>

#include "platform/window_system/accessibility_ids.h"
#include "uia/node_roles.h"

namespace tavn::settings_window {
namespace {

using settings_uia::AccessibleNode;

// The picker is flattened into one list of nodes: the card, the rows in view, then the buttons,
// with layout rectangles shifted by the window's origin. An entry's id carries its index in the
// whole folder, not its row on screen, so scrolling does not change it. The id parsers turn the
// same ids back into an index or a button when a request arrives. One button table serves both the
// list and the lookup, which keeps the two in step.
settings_uia::NodeBounds on_screen(const settings_layout::Rect& r, double origin_x, double origin_y) {
  return {origin_x + r.x, origin_y + r.y, r.width, r.height};
}

struct ButtonPlace {
  PickerButton button;
  std::string_view id;
  // A pointer to member, so the table can be constant while the rectangle is read from whichever
  // layout is passed in.
  const settings_layout::Rect FilePickerLayout::*rect;
};

constexpr ButtonPlace kButtons[] = {
    {PickerButton::up, settings_uia::kPickerUpId, &FilePickerLayout::up_button},
    {PickerButton::cancel, settings_uia::kPickerCancelId, &FilePickerLayout::cancel_button},
    {PickerButton::accept, settings_uia::kPickerAcceptId, &FilePickerLayout::accept_button},
};

}  // namespace

std::string picker_entry_node_id(std::size_t index) {
  return std::string(settings_uia::kPickerEntryPrefix) + std::to_string(index);
}

std::optional<std::size_t> picker_entry_of_node(std::string_view id) {
  if (!settings_uia::is_picker_entry(id)) return std::nullopt;
  const std::string_view digits = id.substr(settings_uia::kPickerEntryPrefix.size());
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // The whole remainder must be a number: after the prefix, "12" gives 12, while an empty text,
  // "12x", "-1" or a number too large for size_t gives none.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return index;
}

PickerButton picker_button_of_node(std::string_view id) {
  for (const ButtonPlace& place : kButtons) {
    if (place.id == id) return place.button;
  }
  return PickerButton::none;
}

std::vector<AccessibleNode> file_picker_nodes(const FilePicker& picker, const FilePickerLayout& layout, float scale,
                                              const UiTables& texts, bool field_has_focus, double origin_x,
                                              double origin_y) {
  std::vector<AccessibleNode> nodes;
  // This reference holds only until the next emplace_back, which may move the nodes, so the card
  // is filled in completely before the rows are added.
  AccessibleNode& card = nodes.emplace_back();
  card.id = settings_uia::kPickerDialogId;
  card.name = picker.request.title;
  card.help_text = picker.folder.string();
  card.bounds = on_screen(layout.card, origin_x, origin_y);
  card.control_type = kUiaWindowControlTypeId;

  for (std::size_t row = 0; row < layout.visible_rows; ++row) {
    const std::size_t index = picker.first_shown + row;
    // The view may reach past the last entry: with 10 entries, first_shown 8 and 5 rows, entries 8
    // and 9 are added and the loop stops at the third row.
    if (index >= picker.entries.size()) break;
    const FolderEntry& entry = picker.entries[index];
    const bool selected = picker.selected == index;
    const bool toggled = index < picker.toggled.size() && picker.toggled[index];
    AccessibleNode& node = nodes.emplace_back();
    node.id = picker_entry_node_id(index);
    node.name = entry.name;
    if (entry.folder) node.help_text = localized_text(texts, "a11y.folder");
    // A multiple choice's files say whether they are in it; the selected entry says so after.
    if (picker.request.multiple && !entry.folder) node.value = localized_text(texts, toggled ? "a11y.on" : "a11y.off");
    if (selected) {
      // The separator is added only after an on or off text; a selected folder, or a file of a
      // single choice, has the selected text alone.
      if (!node.value.empty()) node.value += " \xC2\xB7 ";  // " · "
      node.value += localized_text(texts, "a11y.selected");
    }
    node.bounds = on_screen(picker_row_rect(layout, row, scale), origin_x, origin_y);
    node.control_type = kUiaListItemControlTypeId;
    node.has_focus = selected && !field_has_focus;
  }

  for (const ButtonPlace& place : kButtons) {
    AccessibleNode& node = nodes.emplace_back();
    node.id = std::string(place.id);
    node.name = localized_text(texts, picker_button_text_key(picker, place.button));
    node.bounds = on_screen(layout.*place.rect, origin_x, origin_y);
    node.control_type = kUiaButtonControlTypeId;
  }
  return nodes;
}

}  // namespace tavn::settings_window
