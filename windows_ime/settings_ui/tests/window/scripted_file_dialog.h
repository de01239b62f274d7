// SPDX-License-Identifier: Apache-2.0
#pragma once
// A file dialog for tests, installed for the fixture's life: it keeps every request it was asked
// and answers each with the next scripted answer (a list of paths, a cancel, or a failure, which
// the program sees as a cancel); with the script used up it cancels.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/file_dialog.h"

namespace tavn::settings_window::testing {

class ScriptedFileDialog : public settings_platform::FileDialog {
 public:
  settings_platform::FileDialogAnswer choose(const settings_platform::FileDialogRequest& request) override {
    requests.push_back(request);
    if (next_answer >= answers.size()) return std::nullopt;
    return answers[next_answer++];
  }

  void answer(std::vector<std::filesystem::path> paths) { answers.emplace_back(std::move(paths)); }
  void answer(const std::filesystem::path& path) { answer(std::vector<std::filesystem::path>{path}); }
  void cancel() { answers.emplace_back(std::nullopt); }
  // The dialog could not be shown: the same none a cancel gives.
  void fail() { answers.emplace_back(std::nullopt); }

  // The answers not given yet.
  std::size_t unused_answers() const { return answers.size() - next_answer; }

  std::vector<settings_platform::FileDialogRequest> requests;
  std::vector<settings_platform::FileDialogAnswer> answers;
  std::size_t next_answer = 0;
};

// Installs a scripted dialog and puts back the one it replaced.
class ScopedScriptedFileDialog {
 public:
  ScopedScriptedFileDialog()
      : dialog_(std::make_shared<ScriptedFileDialog>()), previous_(settings_platform::set_file_dialog(dialog_)) {}
  ~ScopedScriptedFileDialog() { (void)settings_platform::set_file_dialog(previous_); }
  ScopedScriptedFileDialog(const ScopedScriptedFileDialog&) = delete;
  ScopedScriptedFileDialog& operator=(const ScopedScriptedFileDialog&) = delete;

  ScriptedFileDialog& operator*() const { return *dialog_; }
  ScriptedFileDialog* operator->() const { return dialog_.get(); }

 private:
  std::shared_ptr<ScriptedFileDialog> dialog_;
  std::shared_ptr<settings_platform::FileDialog> previous_;
};

}  // namespace tavn::settings_window::testing
