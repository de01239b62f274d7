// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text catalog: one table of texts per interface language, parsed once from the documents
// built into the program, and the lookup that falls back to zh and then to the key itself.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/base/poison_lock.h"
#include "language/language.h"
#include "settings/settings.h"
#include "settings/settings_values.h"

namespace tavn {

struct UiStringTable {
  std::string code;
  std::string native;
  bool rtl = false;
  std::map<std::string, std::string, std::less<>> entries;
};

using UiStrings = std::map<std::string, UiStringTable, std::less<>>;

struct UiTables {
  const UiStringTable* table = nullptr;
  const UiStringTable* fallback = nullptr;  // zh
};

// The documents in their order: zh, en, bo, mn_cyrl, ug, kk_arab.
const std::vector<std::pair<std::string_view, std::string_view>>& ui_catalog_documents();

// One document as a table; a document that does not parse gives an empty table (native = code).
UiStringTable parse_ui_string_table(std::string_view code, std::string_view document);

// Built on the first call (concurrent callers wait), read-only afterwards.
const UiStrings& load_ui_string_tables();

// The code a Windows language identifier resolves to when the setting follows the system.
std::string_view ui_code_for_windows_language(std::uint16_t language_id);

// The chosen language's table and the zh table; 0 (System) follows the user's interface language.
UiTables ui_string_tables(UiLanguage language);
// The same for a given system language, for tests.
UiTables ui_string_tables(UiLanguage language, std::uint16_t system_language);

// The process-wide interface language: System until a program sets it (the service never does).
// A lock left broken takes no new value and reads as System.
PoisonMutex<UiLanguage>& process_ui_language_lock();
void set_process_ui_language(UiLanguage language);
UiLanguage process_ui_language();
// ui_string_tables of the process-wide interface language.
UiTables current_ui_string_tables();

// The text in the table, else in the zh table, else the key itself.
std::string_view ui_text(const UiTables& tables, std::string_view key);
// The text in the table alone, or none.
std::optional<std::string_view> lookup_text(const UiStringTable& table, std::string_view key);
// The text in the current table, else in the default one, else none (the caller shows the key);
// an absent table holds nothing.
std::optional<std::string_view> lookup_text(const UiStringTable* current, const UiStringTable* fallback,
                                            std::string_view key);
// ui_text as an owned string.
std::string localized_text(const UiTables& tables, std::string_view key);

// "lang.<code>" of the language.
std::string language_label(const UiTables& tables, Language language);

// Fills the placeholders "{}" in order, one leftmost placeholder per value.
std::string fill_placeholders(std::string_view text, const std::vector<std::string>& values);

// The input language setting as a language: mvf and mn_cyrl as named, anything else zh.
Language current_input_language(const Settings& settings);

}  // namespace tavn

namespace tavn {

// The catalog as the UI handle's text lookup.
std::string catalog_text(UiLanguage language, std::string_view key);

}  // namespace tavn
