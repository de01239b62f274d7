// SPDX-License-Identifier: Apache-2.0
#pragma once
// The control actions that open the batch OCR window: alone, or with files for the account the
// client has signed in. Their answers carry the interface language's text of what went wrong.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "ipc/messages.h"
#include "ui/batch_ocr/batch_ocr_open_request.h"

namespace tavn {

class SettingsStore;

// Hands a request to the batch OCR window; true when it reached a live window or started one.
using BatchOcrWindowEntry = std::function<bool(BatchOcrOpenRequest)>;

// The service's entry: the window's own thread, opened over the store.
BatchOcrWindowEntry batch_ocr_window_entry(std::shared_ptr<SettingsStore> store);

// The paths handed to the window for the signed-in account, when that account is account_id's;
// otherwise the paths are dropped and the answer is false. Else the entry's answer.
bool open_batch_ocr(const SettingsStore& store, const BatchOcrWindowEntry& window, std::uint64_t account_id,
                    std::span<const std::filesystem::path> paths);

// OpenBatchOcr: the window shown for no account.
response::ControlAck open_batch_ocr_action(const SettingsStore& store, const BatchOcrWindowEntry& window);

// How ImportBatchOcrFiles hands its checked paths on (open_batch_ocr over the service's entry).
using BatchOcrImport = std::function<bool(std::uint64_t account_id, std::span<const std::filesystem::path> paths)>;

// ImportBatchOcrFiles: the account taken again from its file and compared with the client's
// first, then the paths tested, then the import asked for.
response::ControlAck import_batch_ocr_action(SettingsStore& store, const control_action::ImportBatchOcrFiles& action,
                                             const BatchOcrImport& import);

}  // namespace tavn
