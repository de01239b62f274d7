// SPDX-License-Identifier: Apache-2.0
#pragma once
// The open and save dialogs the settings program asks through: a request in the program's own
// terms, answered with the paths the user chose. The program answers with a picker drawn inside its
// window; tests and developer tools install one of their own.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/message_loop.h"

namespace tavn::settings_platform {

struct FileDialogRequest {
  WindowHandle owner;
  std::string title;
  std::string filter_name;        // shown beside the patterns, e.g. "TSV (*.tsv)"
  std::string filter_patterns;    // ";"-separated, e.g. "*.png;*.jpg"
  std::string default_extension;  // without the dot; added to a saved name that has none
  std::filesystem::path folder;   // where the dialog starts
  std::string file_name;          // the proposed name
  bool save = false;              // a save asks before replacing an existing file
  bool multiple = false;          // open only: several files may be chosen
  friend bool operator==(const FileDialogRequest&, const FileDialogRequest&) = default;
};

// The chosen paths (exactly one unless multiple); none when cancelled or when the dialog failed.
using FileDialogAnswer = std::optional<std::vector<std::filesystem::path>>;

class FileDialog {
 public:
  virtual ~FileDialog() = default;
  // Window thread; returns when the user has answered.
  virtual FileDialogAnswer choose(const FileDialogRequest& request) = 0;
};

// The process's dialog; returns the one it replaces. With none installed every choice is
// cancelled.
std::shared_ptr<FileDialog> set_file_dialog(std::shared_ptr<FileDialog> dialog);
FileDialogAnswer choose_with_file_dialog(const FileDialogRequest& request);

}  // namespace tavn::settings_platform
