// SPDX-License-Identifier: Apache-2.0
#pragma once
// The languages screen and file OCR knows: the five the translation window lists, the tags the
// cloud endpoint takes for every language code, and the two the local kit reads.
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "net/api_error.h"

namespace tavn {

inline constexpr std::string_view kLanguageUnavailableKey = "ocr.local.language_unavailable";

struct OcrLanguageDescriptor {
  std::string_view code;
  std::string_view name;
  std::string_view tag;
  std::uint8_t first_flag = 0;
  std::uint8_t second_flag = 0;
};

// In the translation window's order (its indexes 1 to 5).
inline constexpr std::array<OcrLanguageDescriptor, 5> kOcrLanguages = {{
    {"zh", "中文", "zh", 0, 0},
    {"mvf", "传统蒙古文", "mw", 0, 1},
    {"mn_cyrl", "西里尔蒙古文", "mn", 0, 0},
    {"en", "英文", "en", 0, 0},
    {"ru", "俄文", "ru", 0, 0},
}};

// The entry of code ("latin" finds "en"); none for any other code.
std::optional<OcrLanguageDescriptor> ocr_language_descriptor(std::string_view code);

// The tag the cloud endpoint takes for code; a code it has no tag for goes as it is.
std::string_view ocr_language_tag(std::string_view code);

// "mn" or "mw", the kit's two; any other code is CatalogText "ocr.local.language_unavailable".
std::expected<std::string_view, ApiError> local_ocr_language(std::string_view code);

}  // namespace tavn
