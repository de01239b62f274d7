// SPDX-License-Identifier: Apache-2.0
#include "window/file_picker_model.h"

#include <algorithm>

namespace tavn::settings_window {
namespace {

using settings_platform::PathKind;

std::string folder_text(const std::filesystem::path& folder) {
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text.push_back('/');
  return text;
}

// Without "." parts and a trailing "/", so that one folder has one spelling.
std::filesystem::path normal_folder(const std::filesystem::path& folder) {
  std::filesystem::path normal = folder.lexically_normal();
  if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
  return normal;
}

void decide(FilePicker& picker, PickerDecision decision) { picker.decision = std::move(decision); }

std::vector<std::filesystem::path> toggled_files(const FilePicker& picker) {
  std::vector<std::filesystem::path> paths;
  for (std::size_t i = 0; i < picker.entries.size() && i < picker.toggled.size(); ++i) {
    if (!picker.toggled[i] || picker.entries[i].folder) continue;
    // The listing is as old as the folder's last visit: a file removed since is not chosen.
    std::filesystem::path path = picker.folder / picker.entries[i].name;
    if (settings_platform::path_kind(path) == PathKind::regular_file) paths.push_back(std::move(path));
  }
  return paths;
}

// A save's name without an extension gets the default one; a leading "." is no extension.
std::filesystem::path with_default_extension(std::filesystem::path path, std::string_view extension) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (!extension.empty() && (dot == std::string::npos || dot == 0)) path += "." + std::string(extension);
  return path;
}

void accept_save(FilePicker& picker, const std::filesystem::path& target) {
  const std::filesystem::path path = with_default_extension(target, picker.request.default_extension);
  if (settings_platform::path_kind(path.parent_path()) != PathKind::folder) return;
  switch (settings_platform::path_kind(path)) {
    case PathKind::missing: decide(picker, picker_decision::Answer{{path}}); return;
    case PathKind::regular_file: decide(picker, picker_decision::AskOverwrite{path}); return;
    case PathKind::folder: enter_folder(picker, path); return;
    case PathKind::other: return;
  }
}

}  // namespace

std::string_view path_field_name(std::string_view path_text) {
  const std::size_t slash = path_text.rfind('/');
  return slash == std::string_view::npos ? path_text : path_text.substr(slash + 1);
}

std::filesystem::path path_field_target(const FilePicker& picker) {
  const std::filesystem::path typed(picker.path_text);
  return typed.is_absolute() ? typed : picker.folder / typed;
}

FilePicker open_file_picker(const settings_platform::FileDialogRequest& request) {
  FilePicker picker;
  picker.request = request;
  enter_folder(picker, request.folder.empty() ? std::filesystem::path(".") : request.folder);
  picker.path_text = folder_text(picker.folder) + request.file_name;
  return picker;
}

void enter_folder(FilePicker& picker, const std::filesystem::path& folder) {
  picker.folder = normal_folder(folder);
  picker.entries = picker_entries(picker.folder, picker.request.filter_patterns);
  picker.toggled.assign(picker.entries.size(), false);
  picker.selected.reset();
  picker.first_shown = 0;
  const std::string kept = picker.request.save ? std::string(path_field_name(picker.path_text)) : std::string();
  picker.path_text = folder_text(picker.folder) + kept;
}

bool go_up(FilePicker& picker) {
  const std::filesystem::path parent = picker.folder.parent_path();
  if (parent.empty() || parent == picker.folder) return false;
  const std::string left = picker.folder.filename().string();
  enter_folder(picker, parent);
  // The folder just left stays in view, selected.
  const auto it = std::ranges::find_if(picker.entries, [&](const FolderEntry& e) { return e.folder && e.name == left; });
  if (it != picker.entries.end()) picker.selected = static_cast<std::size_t>(it - picker.entries.begin());
  return true;
}

void select_entry(FilePicker& picker, std::size_t index) {
  if (index >= picker.entries.size()) return;
  picker.selected = index;
  const FolderEntry& entry = picker.entries[index];
  if (!entry.folder) picker.path_text = folder_text(picker.folder) + entry.name;
}

void take_typed_path(FilePicker& picker, std::string typed) {
  if (typed == picker.path_text) return;
  picker.path_text = std::move(typed);
  picker.selected.reset();
}

void move_selection(FilePicker& picker, int step) {
  if (picker.entries.empty()) return;
  const auto last = static_cast<long long>(picker.entries.size()) - 1;
  const long long from = picker.selected ? static_cast<long long>(*picker.selected) : (step > 0 ? -1 : last + 1);
  select_entry(picker, static_cast<std::size_t>(std::clamp(from + step, 0LL, last)));
}

bool toggle_entry(FilePicker& picker, std::size_t index) {
  if (!picker.request.multiple || index >= picker.entries.size() || picker.entries[index].folder) return false;
  picker.toggled.resize(picker.entries.size(), false);
  picker.toggled[index] = !picker.toggled[index];
  return true;
}

void open_entry(FilePicker& picker, std::size_t index) {
  if (index >= picker.entries.size()) return;
  if (picker.entries[index].folder) {
    enter_folder(picker, picker.folder / picker.entries[index].name);
    return;
  }
  select_entry(picker, index);
  accept_path(picker);
}

void accept_path(FilePicker& picker) {
  if (picker.request.multiple && !picker.request.save) {
    std::vector<std::filesystem::path> paths = toggled_files(picker);
    if (!paths.empty()) {
      decide(picker, picker_decision::Answer{std::move(paths)});
      return;
    }
  }
  const std::filesystem::path target = path_field_target(picker);
  const PathKind kind = settings_platform::path_kind(target);
  if (kind == PathKind::folder) {
    // A folder typed or chosen is gone into, never answered.
    if (normal_folder(target) != picker.folder) enter_folder(picker, target);
    return;
  }
  if (path_field_name(picker.path_text).empty()) return;
  if (picker.request.save) {
    accept_save(picker, target);
  } else if (kind == PathKind::regular_file) {
    decide(picker, picker_decision::Answer{{target}});
  }
}

void cancel_picker(FilePicker& picker) { decide(picker, picker_decision::Cancel{}); }

std::string_view picker_button_text_key(const FilePicker& picker, PickerButton button) {
  switch (button) {
    case PickerButton::up: return "ui.folder_up";
    case PickerButton::cancel: return "ui.cancel";
    case PickerButton::accept: return picker.request.save ? "ui.save" : "ui.open";
    case PickerButton::none: break;
  }
  return {};
}

}  // namespace tavn::settings_window
