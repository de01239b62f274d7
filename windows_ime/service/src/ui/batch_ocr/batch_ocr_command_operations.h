// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the batch OCR window's commands hand their work to: the job operations, the text output and
// the settings program. The window calls them through this table so a test can stand in for one
// and see what the window asked of it; by default each entry is the real operation.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ocr/batch/batch_state.h"
#include "platform/window_system/message_loop.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

struct BatchOcrCommandOperations {
  std::function<void(BatchOcrWindow&)> choose_files;
  std::function<Result<void>(const std::shared_ptr<BatchHandle>&, std::vector<std::filesystem::path>)> import_paths;
  std::function<Result<void>(BatchHandle&, std::uint64_t, int)> move_page;
  std::function<Result<void>(BatchHandle&, std::uint64_t)> remove_page;
  std::function<void(BatchOcrWindow&)> language_menu;
  std::function<Result<void>(const std::shared_ptr<BatchHandle>&)> start_recognition;
  std::function<void(BatchOcrWindow&)> confirm_overlay;
  std::function<void(BatchOcrWindow&)> put_off_until_sign_in;
  std::function<std::string(BatchHandle&)> collect_text;
  std::function<std::optional<std::filesystem::path>(WindowHandle, std::string_view, std::string_view, std::string_view)>
      choose_export_path;
  std::function<void(const std::vector<std::string>&)> settings_page;
};

// The real operations.
BatchOcrCommandOperations real_batch_ocr_command_operations();

// The table the window uses now.
BatchOcrCommandOperations& batch_ocr_command_operations();

}  // namespace tavn
