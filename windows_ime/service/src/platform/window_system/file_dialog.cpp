// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/file_dialog.h"

#include <deque>
#include <mutex>
#include <utility>

#include "platform/window_system/utf_text.h"

namespace tavn {
namespace {

using Answer = std::optional<std::vector<std::filesystem::path>>;

struct DialogScript {
  std::mutex mutex;
  std::deque<Answer> answers;
  std::optional<FileDialogParams> last;
};

DialogScript& dialog_script() {
  static DialogScript instance;
  return instance;
}

// As CommDlgExtendedError, each thread sees its own last dialog's failure.
thread_local std::uint32_t last_dialog_error = 0;

std::u16string path_units(const std::filesystem::path& path) { return window_system::utf8_to_utf16(path.string()); }

// Records the dialog and takes the next scripted answer; an unscripted dialog is cancelled.
Answer show_dialog(const FileDialogParams& params) {
  DialogScript& script = dialog_script();
  std::lock_guard lock(script.mutex);
  script.last = params;
  if (script.answers.empty()) return std::nullopt;
  Answer answer = std::move(script.answers.front());
  script.answers.pop_front();
  if (answer && answer->empty()) return std::nullopt;
  return answer;
}

// What the dialog writes into the caller's buffer, every terminating NUL included.
std::u16string chosen_units(const std::vector<std::filesystem::path>& paths, bool multiple) {
  std::u16string units;
  if (paths.size() == 1 || !multiple) {
    units = path_units(paths.front());
    units.push_back(u'\0');
    if (multiple) units.push_back(u'\0');
    return units;
  }
  // Several files of one folder: the folder, then each name.
  units = path_units(paths.front().parent_path());
  units.push_back(u'\0');
  for (const std::filesystem::path& path : paths) {
    units += path_units(path.filename());
    units.push_back(u'\0');
  }
  units.push_back(u'\0');
  return units;
}

bool fill_buffer(FileDialogParams& params, const std::u16string& units) {
  std::vector<char16_t>& buffer = params.file_buffer;
  if (units.size() > buffer.size()) {
    // The real dialog puts the size it needed in the buffer's first unit.
    if (!buffer.empty()) buffer[0] = static_cast<char16_t>(units.size() > 0xFFFF ? 0xFFFF : units.size());
    last_dialog_error = kFnErrBufferTooSmall;
    return false;
  }
  std::copy(units.begin(), units.end(), buffer.begin());
  return true;
}

}  // namespace

bool get_open_file_name(FileDialogParams& params) {
  last_dialog_error = 0;
  const Answer answer = show_dialog(params);
  if (!answer) return false;
  return fill_buffer(params, chosen_units(*answer, (params.flags & kOfnAllowMultiSelect) != 0));
}

bool get_save_file_name(FileDialogParams& params) {
  last_dialog_error = 0;
  const Answer answer = show_dialog(params);
  if (!answer) return false;
  std::filesystem::path path = answer->front();
  if (!params.default_extension.empty() && !path.has_extension()) {
    path += "." + window_system::utf16_to_utf8(params.default_extension);
  }
  return fill_buffer(params, chosen_units({path}, false));
}

std::uint32_t comm_dlg_extended_error() { return last_dialog_error; }

void script_file_dialog(std::optional<std::vector<std::filesystem::path>> answer) {
  DialogScript& script = dialog_script();
  std::lock_guard lock(script.mutex);
  script.answers.push_back(std::move(answer));
}

std::optional<FileDialogParams> last_file_dialog() {
  DialogScript& script = dialog_script();
  std::lock_guard lock(script.mutex);
  return script.last;
}

}  // namespace tavn
