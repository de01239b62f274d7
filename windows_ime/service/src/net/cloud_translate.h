#pragma once
// Translation through the cloud service, and the Chinese names of language codes the AI and
// speech requests put into their prompts.
#include <expected>
#include <string>
#include <string_view>

#include "net/api_client.h"

namespace tavn {

inline constexpr std::string_view kTranslatePath = "/api/v1/ai/translate";
inline constexpr std::string_view kCloudSource = "cloud";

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

// The Chinese name of a language code, or the code itself (matched exactly).
std::string language_display_name(std::string_view code);

}  // namespace tavn
