// SPDX-License-Identifier: Apache-2.0
#include "model/option_texts.h"

#include <algorithm>
#include <utility>

#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

// The catalog language each interface-language value 1 to 4 names.
std::string_view ui_language_code(std::uint8_t value) {
  switch (value) {
    case 1: return "zh";
    case 2: return "en";
    case 3: return "bo";
    case 4: return "mn_cyrl";
    default: return {};
  }
}

// A language the catalog lacks, or whose table names nobody, still gets a visible mark.
std::string native_name(const UiStrings& catalog, std::string_view code) {
  const auto found = catalog.find(code);
  if (found == catalog.end() || found->second.native.empty()) return "?";
  return found->second.native;
}

}  // namespace

std::string ui_language_option_text(const UiTables& strings, const UiStrings& catalog, std::uint8_t value,
                                    std::uint16_t system_ui_language) {
  if (value != 0) return native_name(catalog, ui_language_code(value));
  std::string text = localized_text(strings, "choice.ui_language.system");
  text += "\uFF08";
  text += native_name(catalog, ui_code_for_windows_language(system_ui_language));
  text += "\uFF09";
  return text;
}

std::string ui_language_option_text(const UiTables& strings, std::uint8_t value, std::uint16_t system_ui_language) {
  return ui_language_option_text(strings, load_ui_string_tables(), value, system_ui_language);
}

std::optional<std::size_t> language_option_index(std::optional<std::string_view> first_code,
                                                 std::span<const Language> languages, std::string_view code) {
  std::size_t position = 0;
  if (first_code) {
    if (*first_code == code) return position;
    ++position;
  }
  for (const Language language : languages) {
    if (language_code(language) == code) return position;
    ++position;
  }
  return std::nullopt;
}

std::array<std::string, 3> input_language_labels(const UiTables& strings) {
  return {localized_text(strings, "lang.mvf"), localized_text(strings, "lang.mn_cyrl"),
          localized_text(strings, "lang.zh")};
}

PageRow three_choice_row(const UiTables& strings, std::string_view id, const std::array<std::string_view, 3>& keys) {
  row_kind::Dropdown dropdown;
  for (const std::string_view key : keys) dropdown.options.push_back(localized_text(strings, key));
  return make_row(strings, id, std::move(dropdown));
}

std::vector<std::string> translation_language_options(const UiTables& strings, bool with_automatic) {
  static constexpr std::array<std::string_view, 5> kKeys = {"ai.lang.zh", "ai.lang.mvf", "ai.lang.mn_cyrl",
                                                            "ai.lang.en", "ai.lang.ru"};
  std::vector<std::string> options;
  if (with_automatic) options.push_back(localized_text(strings, "tr.auto"));
  for (const std::string_view key : kKeys) options.push_back(localized_text(strings, key));
  return options;
}

std::vector<std::string> updatable_pack_ids(std::span<const PackVersion> catalog, std::span<const PackVersion> installed) {
  std::vector<std::string> ids;
  for (const PackVersion& offered : catalog) {
    const bool has_update = std::ranges::any_of(installed, [&](const PackVersion& local) {
      if (local.id != offered.id) return false;
      return local.version < offered.version || (!offered.sha256.empty() && offered.sha256 != local.sha256);
    });
    if (has_update) ids.push_back(offered.id);
  }
  return ids;
}

}  // namespace tavn::settings_model
