// SPDX-License-Identifier: Apache-2.0
#pragma once
// Translation through the cloud service, for the Translate action and the translation window;
// a successful reply counts as the last recognition's source, as OCR's do.
#include <expected>
#include <string>
#include <string_view>

#include "net/api_client.h"
#include "net/result_source.h"

namespace tavn {

inline constexpr std::string_view kTranslatePath = "/api/v1/ai/translate";

struct Translation {
  std::string text;
  std::string source;  // "cloud"
  friend bool operator==(const Translation&, const Translation&) = default;
};

// The text as it is sent: bounded (ai_selection_text), traditional Mongolian in Menksoft codes
// turned into Unicode, and free variation selectors and joiners dropped from runs that hold a
// Mongolian letter.
std::expected<std::string, ApiError> translation_request_text(std::string_view text);

// Drops U+180B..U+180D, U+180F, U+200C and U+200D from each run of U+1800..U+18AF, U+200C and
// U+200D that holds a Mongolian letter (U+1820..U+18AA); everything else stays as it is.
std::string clean_mongolian_runs(std::string_view text);

// The translation of text from source ("auto" or a code) into target, both sent as given.
std::expected<Translation, ApiError> cloud_translate(const ApiClient& client, std::string_view text,
                                                     std::string_view source, std::string_view target);

}  // namespace tavn
