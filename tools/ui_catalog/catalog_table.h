// SPDX-License-Identifier: Apache-2.0
#pragma once
// The interface texts' one table (texts.tsv: a key and its text in each interface language, one
// row a key) and the documents made from it: one JSON object a language, every key in the table's
// order, and the report of the cells that still wait for a translator.
#include <array>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::ui_catalog {

inline constexpr std::size_t kLanguages = 6;
// The documents' order; zh is the language every other one falls back to.
inline constexpr std::array<std::string_view, kLanguages> kCodes = {"zh", "en", "bo", "mn_cyrl", "ug", "kk_arab"};
inline constexpr std::array<std::string_view, kLanguages> kNativeNames = {
    "中文", "English", "བོད་ཡིག", "Монгол", "ئۇيغۇرچە", "قازاقشا"};
inline constexpr std::array<bool, kLanguages> kRightToLeft = {false, false, false, false, true, true};

struct CatalogRow {
  std::string key;
  std::array<std::string, kLanguages> texts;  // unescaped; empty: not translated yet
};

// Rows in order. The first line is the header; cells escape a line break as \n, a tab as \t and a
// backslash as \\. Errors name the line: a wrong cell count, a key that is not dot-separated ASCII
// segments, a key twice, an empty zh or en text, a translation whose "{}" count differs from zh's.
std::expected<std::vector<CatalogRow>, std::string> parse_catalog_table(std::string_view tsv);

// The document of language i: the four metadata members, then every key with its text (zh's
// where the language has none), two-space indentation, one member a line, a trailing newline.
std::string catalog_document(const std::vector<CatalogRow>& rows, std::size_t language);

// For translators: each language's keys that show zh for now.
std::string untranslated_report(const std::vector<CatalogRow>& rows);

}  // namespace tavn::ui_catalog
