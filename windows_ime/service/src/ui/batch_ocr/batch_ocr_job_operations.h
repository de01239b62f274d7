// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the batch OCR window's commands do to the shared job: import documents, move and remove
// pages, change the recognition language, start recognising, confirm the card. Each runs on the
// window's thread and hands every long task to a thread of its own; a refusal is a message (a
// catalog key or a text) the window shows as a toast.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ocr/batch/batch_state.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// The file dialog, then import_batch_ocr_paths; shows its own toast.
void choose_batch_ocr_files(BatchOcrWindow& window);
Result<void> import_batch_ocr_paths(const std::shared_ptr<BatchHandle>& handle, std::vector<std::filesystem::path> paths);
// step: −1 or +1.
Result<void> move_page(BatchHandle& handle, std::uint64_t index, int step);
Result<void> remove_page(BatchHandle& handle, std::uint64_t index);
// The language menu at button 102; shows its own toast or card.
void open_language_menu(BatchOcrWindow& window);
Result<void> batch_ocr_language_picker(const std::shared_ptr<BatchHandle>& handle, std::string_view code);
Result<void> start_recognition(const std::shared_ptr<BatchHandle>& handle);
// Button 119: the removal or the language change the card asked about.
void confirm_overlay(BatchOcrWindow& window);

}  // namespace tavn
