// SPDX-License-Identifier: Apache-2.0
#pragma once
// Stands in for every operation the batch OCR window's commands hand work to, for as long as it
// lives: each call is written down as a line ("move 2 -1", "settings --page account"), and the
// answers are the ones the test sets.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/batch_ocr/batch_ocr_command_operations.h"

namespace tavn::testdata {

class RecordedOperations {
 public:
  RecordedOperations() : saved_(std::exchange(batch_ocr_command_operations(), recorder())) {}
  ~RecordedOperations() { batch_ocr_command_operations() = std::move(saved_); }
  RecordedOperations(const RecordedOperations&) = delete;
  RecordedOperations& operator=(const RecordedOperations&) = delete;

  std::vector<std::string> calls;
  Result<void> answer;                               // of import, move, remove and start
  std::string text;                                  // the job's recognised text
  std::optional<std::filesystem::path> export_path;  // none: the dialog is cancelled

 private:
  void note(std::string line) { calls.push_back(std::move(line)); }

  BatchOcrCommandOperations recorder() {
    BatchOcrCommandOperations r;
    r.choose_files = [this](BatchOcrWindow&) { note("choose_files"); };
    r.import_paths = [this](const std::shared_ptr<BatchHandle>&, std::vector<std::filesystem::path> paths) {
      std::string line = "import";
      for (const auto& path : paths) line += " " + path.string();
      note(line);
      return answer;
    };
    r.move_page = [this](BatchHandle&, std::uint64_t index, int step) {
      note("move " + std::to_string(index) + " " + std::to_string(step));
      return answer;
    };
    r.remove_page = [this](BatchHandle&, std::uint64_t index) {
      note("remove " + std::to_string(index));
      return answer;
    };
    r.language_menu = [this](BatchOcrWindow&) { note("language_menu"); };
    r.start_recognition = [this](const std::shared_ptr<BatchHandle>&) {
      note("start");
      return answer;
    };
    r.confirm_overlay = [this](BatchOcrWindow&) { note("confirm"); };
    r.put_off_until_sign_in = [this](BatchOcrWindow&) { note("put_off_until_sign_in"); };
    r.collect_text = [this](BatchHandle&) {
      note("collect");
      return text;
    };
    r.choose_export_path = [this](WindowHandle, std::string_view title, std::string_view filter,
                                  std::string_view name) {
      note("export " + std::string(title) + "|" + std::string(filter) + "|" + std::string(name));
      return export_path;
    };
    r.settings_page = [this](const std::vector<std::string>& arguments) {
      std::string line = "settings";
      for (const auto& argument : arguments) line += " " + argument;
      note(line);
    };
    return r;
  }

  BatchOcrCommandOperations saved_;
};

}  // namespace tavn::testdata
