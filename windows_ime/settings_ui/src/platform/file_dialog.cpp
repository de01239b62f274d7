// SPDX-License-Identifier: Apache-2.0
#include "platform/file_dialog.h"

#include <mutex>
#include <utility>

namespace tavn::settings_platform {
namespace {

struct InstalledDialog {
  std::mutex mutex;
  std::shared_ptr<FileDialog> dialog;
};

InstalledDialog& installed() {
  static InstalledDialog instance;
  return instance;
}

}  // namespace

std::shared_ptr<FileDialog> set_file_dialog(std::shared_ptr<FileDialog> dialog) {
  InstalledDialog& slot = installed();
  std::lock_guard lock(slot.mutex);
  return std::exchange(slot.dialog, std::move(dialog));
}

FileDialogAnswer choose_with_file_dialog(const FileDialogRequest& request) {
  std::shared_ptr<FileDialog> dialog;
  {
    InstalledDialog& slot = installed();
    std::lock_guard lock(slot.mutex);
    dialog = slot.dialog;
  }
  // Not held while the dialog runs: its modal loop may install another for a nested choice.
  if (!dialog) return std::nullopt;
  return dialog->choose(request);
}

}  // namespace tavn::settings_platform
