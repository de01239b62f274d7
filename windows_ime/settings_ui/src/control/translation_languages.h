// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation page's languages: the fixed table (shared with the image recognition requests),
// how the two choice rows' stored indexes read as codes, and the source that "auto" stands for
// when a document or image is recognised.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavn::settings_control {

struct TranslationLanguage {
  std::string_view code;
  std::string_view chinese_name;
  std::string_view wire_tag;
};

inline constexpr std::array<TranslationLanguage, 5> kTranslationLanguageTable{{
    {"zh", "中文", "zh"},
    {"mvf", "传统蒙古文", "mw"},
    {"mn_cyrl", "西里尔蒙古文", "mn"},
    {"en", "英文", "en"},
    {"ru", "俄文", "ru"},
}};

inline constexpr std::string_view kAutoSourceCode = "auto";

// The table row of a code; "latin" finds en, any other code outside the table none.
std::optional<std::size_t> translation_language_row(std::string_view code);

// What a code is sent as: its row's tag, "auto" for "auto" and for a code without a row.
std::string_view translation_wire_tag(std::string_view code);

// The stored index of the source row: 0 ("auto") when none is stored.
std::uint64_t translation_source_choice(std::optional<std::uint64_t> stored);
// The stored index of the target row: 1 (mvf) when none is stored.
std::uint64_t translation_target_choice(std::optional<std::uint64_t> stored);

// The source's code: the row of indexes 1 to 5, "auto" for any other.
std::string translation_source_code(std::optional<std::uint64_t> stored_source);
// The target's code: the row of indexes 0 to 4, zh above them, mvf when none is stored.
std::string translation_target_code(std::optional<std::uint64_t> stored_target);

// The language recognition and document opening assume: the chosen source, or for "auto" mvf when
// the target is zh and zh for every other target.
std::string effective_translation_source(std::optional<std::uint64_t> stored_source,
                                         std::optional<std::uint64_t> stored_target);

}  // namespace tavn::settings_control
