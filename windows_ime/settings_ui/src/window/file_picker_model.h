// SPDX-License-Identifier: Apache-2.0
#pragma once
// The in-window file picker's state: the request, the folder shown and its entries, the selected
// entry, the entries toggled for a multiple choice, the path field's text, and the decision the
// user has come to. Changed only by the picker's keys, pointer and buttons.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/file_dialog.h"
#include "window/file_picker_listing.h"

namespace tavn::settings_window {

namespace picker_decision {
struct Answer {
  std::vector<std::filesystem::path> paths;
  friend bool operator==(const Answer&, const Answer&) = default;
};
struct Cancel {
  friend bool operator==(const Cancel&, const Cancel&) = default;
};
// A save over an existing file, to be asked about first.
struct AskOverwrite {
  std::filesystem::path path;
  friend bool operator==(const AskOverwrite&, const AskOverwrite&) = default;
};
}  // namespace picker_decision
using PickerDecision = std::variant<picker_decision::Answer, picker_decision::Cancel, picker_decision::AskOverwrite>;

// The buttons, in their order along the bottom.
enum class PickerButton : std::uint8_t { up, cancel, accept, none };

struct FilePicker {
  settings_platform::FileDialogRequest request;
  std::filesystem::path folder;
  std::vector<FolderEntry> entries;
  std::optional<std::size_t> selected;
  std::vector<bool> toggled;  // by entry, for a multiple choice
  std::string path_text;      // the path field's text
  std::size_t first_shown = 0;  // the first entry in view
  PickerButton pressed = PickerButton::none;
  std::optional<PickerDecision> decision;
  friend bool operator==(const FilePicker&, const FilePicker&) = default;
};

// The catalog key of the button's label: "ui.folder_up", "ui.cancel", and "ui.save" or "ui.open".
std::string_view picker_button_text_key(const FilePicker& picker, PickerButton button);

// The picker at the request's folder, the path field holding the folder joined with the proposed
// name.
FilePicker open_file_picker(const settings_platform::FileDialogRequest& request);

// Shows another folder: its entries, nothing selected; the path field keeps a save's name.
void enter_folder(FilePicker& picker, const std::filesystem::path& folder);
// The folder above; false at the root.
bool go_up(FilePicker& picker);
// Selects an entry; a file's path goes into the path field.
void select_entry(FilePicker& picker, std::size_t index);
// The path field's text as the user left it; a text typed since the last look drops the list's
// selection, so that Enter takes what was typed rather than a folder selected before.
void take_typed_path(FilePicker& picker, std::string typed);
void move_selection(FilePicker& picker, int step);
// Multiple choice only: the entry toggled in or out (files only).
bool toggle_entry(FilePicker& picker, std::size_t index);
// Opens the entry: a folder is entered, a file answered as the path field's text would be.
void open_entry(FilePicker& picker, std::size_t index);
// The path field's text judged: an existing folder is entered; an open takes an existing regular
// file (or the toggled files); a save takes a name in an existing folder, given the default
// extension when it has none, and asks first when the file exists. Anything else leaves the
// picker open, undecided.
void accept_path(FilePicker& picker);
void cancel_picker(FilePicker& picker);

// The name part of the path field: what follows its last "/".
std::string_view path_field_name(std::string_view path_text);
// The path field's text as a path: a relative text lies in the folder shown.
std::filesystem::path path_field_target(const FilePicker& picker);

}  // namespace tavn::settings_window
