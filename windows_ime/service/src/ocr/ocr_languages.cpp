// SPDX-License-Identifier: Apache-2.0
#include "ocr/ocr_languages.h"

#include <utility>

namespace tavn {
namespace {

// Answers three separate questions about a language code: whether OCR offers it, which tag the
// cloud takes and which tag the kit takes. The lists differ, so a tag here does not make a
// language available: "ug" has one but no descriptor.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kWireTags = {{
    {"zh", "zh"},
    {"en", "en"},
    {"latin", "en"},
    {"mvf", "mw"},
    {"mn_cyrl", "mn"},
    {"bo", "zw"},
    {"ug", "ww"},
    {"kk", "kk"},
    {"kk_arab", "hw"},
}};

}  // namespace

std::optional<OcrLanguageDescriptor> ocr_language_descriptor(std::string_view code) {
  const std::string_view looked_up = code == "latin" ? std::string_view("en") : code;
  for (const OcrLanguageDescriptor& language : kOcrLanguages) {
    if (language.code == looked_up) return language;
  }
  return std::nullopt;
}

// For an unlisted code the result views the caller's own string and must not outlive it.
std::string_view ocr_language_tag(std::string_view code) {
  for (const auto& [known, tag] : kWireTags) {
    if (known == code) return tag;
  }
  return code;
}

// Accepts the kit's own tags too, so "mw" stays "mw".
std::expected<std::string_view, ApiError> local_ocr_language(std::string_view code) {
  if (code == "mn_cyrl" || code == "mn") return "mn";
  if (code == "mvf" || code == "mw") return "mw";
  return std::unexpected(ApiError{ApiError::Kind::CatalogText, std::string(kLanguageUnavailableKey), 0});
}

}  // namespace tavn
