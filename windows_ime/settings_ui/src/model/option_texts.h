// SPDX-License-Identifier: Apache-2.0
#pragma once
// The option lists several pages share: the interface-language drop-down's texts, the three
// input-language labels, a drop-down of three catalog options, the translation languages, where a
// language code stands in such a list, and which installed word packs have an update.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/language.h"
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

// Values 1 to 4: the native name of zh, en, bo or mn_cyrl ("?" when the catalog lacks it). Value
// 0: "choice.ui_language.system" and, in full-width brackets, the native name of the language the
// system identifier resolves to (0x0450 mn_cyrl, primary language English en, any other zh).
// Callers pass 0 to 4 only.
std::string ui_language_option_text(const UiTables& strings, std::uint8_t value, std::uint16_t system_ui_language);
// The same with the native names taken from the given catalog instead of the built-in one.
std::string ui_language_option_text(const UiTables& strings, const UiStrings& catalog, std::uint8_t value,
                                    std::uint16_t system_ui_language);

// The position of code in [first_code?] followed by the languages' codes, compared whole.
std::optional<std::size_t> language_option_index(std::optional<std::string_view> first_code,
                                                 std::span<const Language> languages, std::string_view code);

// "lang.mvf", "lang.mn_cyrl", "lang.zh".
std::array<std::string, 3> input_language_labels(const UiTables& strings);

// make_row of id as a Dropdown of the three keys' texts, in order.
PageRow three_choice_row(const UiTables& strings, std::string_view id, const std::array<std::string_view, 3>& keys);

// "tr.auto" first when with_automatic, then "ai.lang.<code>" of zh, mvf, mn_cyrl, en, ru.
std::vector<std::string> translation_language_options(const UiTables& strings, bool with_automatic);

// A word pack as the catalog offers it or as it is installed.
struct PackVersion {
  std::string id;
  std::string sha256;  // may be empty
  std::int64_t version = 0;
  friend bool operator==(const PackVersion&, const PackVersion&) = default;
};

// In catalog order, once each: the ids of catalog entries installed under the same id with a lower
// version, or with another checksum when the catalog's is not empty.
std::vector<std::string> updatable_pack_ids(std::span<const PackVersion> catalog, std::span<const PackVersion> installed);

}  // namespace tavn::settings_model
