// SPDX-License-Identifier: Apache-2.0
#pragma once
// Texts around the phrase editor hand-over and the translation page: the phrase text a later start
// forwards, the page's language list, the result's display lines and the recents file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::settings_shell {

// The phrase text of an "edit-phrase:" request that another process sent: 1 to 40 bytes of
// printable ASCII without space after the prefix, else nothing.
std::optional<std::string> edit_phrase_text(std::string_view request);

// The translation page's languages in their list order; the source choice puts one more option
// before them.
inline constexpr std::string_view kTranslationLanguages[] = {"zh", "mvf", "mn_cyrl", "en", "ru"};

// The position of a code in kTranslationLanguages (exact, case-sensitive), else nothing.
std::optional<std::size_t> translation_language_index(std::string_view code);

// Display widths in hundredths of a CJK character: whole numbers, so a line that fills the width
// exactly is not pushed over it by rounding.
inline constexpr int kNarrowCharWidth = 55;   // a code point below 128
inline constexpr int kWideCharWidth = 100;    // any other, and a byte that begins no character
inline constexpr int kTranslationLineWidth = 3400;
inline constexpr std::size_t kTranslationMaxLines = 14;
inline constexpr std::string_view kTranslationMoreMark = "…";

// The lines the translation page shows for a result: split at line feeds (a carriage return before
// one goes with it; a final line feed starts no line), each wrapped at kTranslationLineWidth, at
// most kTranslationMaxLines with "…" after the last when more were cut. No lines for "".
std::vector<std::string> split_translation_lines(std::string_view text);

// translate_recent.json in the data root.
std::filesystem::path translate_recent_path();

}  // namespace tavn::settings_shell
