// SPDX-License-Identifier: Apache-2.0
#pragma once
// The control actions of translation and recognition: text translated, a screenshot or an image
// file recognised.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ipc/messages.h"

namespace tavn {

class SettingsStore;
struct OfflineRuntime;

// What the recognition actions reach beyond the store: the offline runtime (the published one)
// and the folder whose files a client hands over for the service to delete (the data tmp folder).
struct OcrActionEnv {
  std::shared_ptr<OfflineRuntime> runtime;
  std::filesystem::path tmp_dir;
};
OcrActionEnv system_ocr_action_env();

// The translated text and its source, or ok false with the error text.
response::ControlResult translate_action(SettingsStore& store, std::string_view text, std::string_view source,
                                         std::string_view target);

// A screenshot the client saved in the tmp folder as offline-screenshot-<digits and dashes>.png,
// recognised with the local OCR kit for the account and API base the client names; the file stays.
response::ControlResult screenshot_ocr_action(SettingsStore& store, std::string_view file_name,
                                              std::string_view lang, std::string_view api_base,
                                              std::uint64_t account_id, const OcrActionEnv& env = system_ocr_action_env());

// An image file (at most 24 MiB) recognised locally when the OCR kit serves the language or the
// image is a page of a document, else by the cloud. Afterwards the file is deleted when it lies
// in the tmp folder, whatever the outcome; any other file is the user's and stays.
response::ControlResult ocr_file_action(SettingsStore& store, std::string_view path, std::string_view lang,
                                        const std::optional<std::string>& file_key,
                                        const OcrActionEnv& env = system_ocr_action_env());

}  // namespace tavn
