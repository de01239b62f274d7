// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the offline OCR package lives under the data root, and the start-up clean-up of what older
// packages left there (speech and translation models, downloads of an older format).
#include <array>
#include <filesystem>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

inline constexpr std::string_view kRetiredModelCleanupFailed = "Retired model cleanup: ";

// Only paths; building it makes nothing on disk.
struct OfflineLayout {
  std::filesystem::path root;       // <data root>/tavn
  std::filesystem::path manifest;   // <root>/manifest.json
  std::filesystem::path pkg;        // <root>/pkg: the installed package files
  std::filesystem::path downloads;  // <root>/downloads: the archive and its partial files
  bool operator==(const OfflineLayout&) const = default;
};

OfflineLayout offline_layout_under(const std::filesystem::path& data_root);

// The languages of the offline OCR package, in the order they are shown, each with the model
// folder below <pkg>/data/ocr-data that the package installs for it.
struct OfflineLanguage {
  std::string_view code;
  std::string_view model_folder;
};
inline constexpr std::array<OfflineLanguage, 2> kOfflineLanguages = {{{"mn_cyrl", "mon_o"}, {"mvf", "mon_i"}}};

// Whether code is one of them (exact bytes).
constexpr bool is_offline_language(std::string_view code) {
  for (const OfflineLanguage& language : kOfflineLanguages) {
    if (language.code == code) return true;
  }
  return false;
}

// <root>/ocr-only-v1: once there, the downloads folder is known to be of the OCR-only format.
std::filesystem::path ocr_only_marker(const OfflineLayout& layout);

// Removes <pkg>/data/asr-data and nmt-data, then (without the marker) the old downloads, then
// makes downloads (0700) and writes the marker empty. Stops at the first step that fails and
// answers the OS text.
Result<void> clean_retired_models(const OfflineLayout& layout);

}  // namespace tavn
