// SPDX-License-Identifier: Apache-2.0
#include "text_catalog/ui_strings.h"

#include <initializer_list>
#include <mutex>

#include "ime_core/base/poison_lock.h"
#include "ime_core/json/json.h"
#include "platform/ui_language.h"

namespace tavn {
namespace {

// Turns the embedded documents into tables once and answers text lookups from them. A UiLanguage
// becomes a code, the code a pair of pointers to static tables, and a lookup tries the chosen
// table, then zh, then gives back the key. The tables do not change once built, so lookups in them
// take no lock; the process-wide language has its own mutex. A code without a table gets the empty
// one here, so ui_string_tables never hands out a null pointer.
const UiStringTable& fallback_table() {
  static const UiStringTable table{"zh", "中文", false, {}};
  return table;
}


const UiStringTable& table_or_fallback(const UiStrings& strings, std::string_view code) {
  auto found = strings.find(code);
  return found != strings.end() ? found->second : fallback_table();
}

}  // namespace

UiStringTable parse_ui_string_table(std::string_view code, std::string_view document) {
  UiStringTable table{std::string(code), std::string(code), false, {}};
  std::size_t start = 0;
  while (start < document.size() && is_json_space(document[start])) ++start;
  // An empty document, or one that opens with anything but a brace, keeps the empty table whose
  // native name is the code.
  if (start >= document.size() || document[start] != '{') return table;
  auto parsed = parse_json(document.substr(start));
  if (!parsed || !parsed->is_object()) return table;
  for (const JsonMember& member : parsed->members) {
    // Keys with a leading underscore describe the table and never become entries, so a lookup
    // cannot return them as text.
    if (member.key.starts_with("_")) {
      if (member.key == "_native" && member.value.is_string()) table.native = member.value.text;
      if (member.key == "_rtl" && member.value.is_bool()) table.rtl = member.value.boolean;
      continue;
    }
    // A value that is not a string is left out, so its key falls through to zh.
    if (member.value.is_string()) table.entries.insert_or_assign(member.key, member.value.text);
  }
  return table;
}

const UiStrings& load_ui_string_tables() {
  static const UiStrings strings = [] {
    UiStrings built;
    for (const auto& [code, document] : ui_catalog_documents()) {
      built.insert_or_assign(std::string(code), parse_ui_string_table(code, document));
    }
    return built;
  }();
  return strings;
}

std::string_view ui_code_for_windows_language(std::uint16_t id) {
  switch (id) {
    case 0x003F: case 0x043F:  // Kazakh
    case 0x0051: case 0x0451:  // Tibetan
    case 0x0080: case 0x0480:  // Uyghur
    case 0x0850: case 0x0C50:  // Mongolian, traditional script
      // The bo, ug and kk_arab tables are therefore reached by an explicit setting, not by
      // following the system.
      return "zh";
    case 0x0450:  // Mongolian, Cyrillic
      return "mn_cyrl";
    default:
      // The low ten bits hold the primary language: 0x0409 and 0x0809 both leave 0x09 and give en,
      // while 0x0804 leaves 0x04 and gives zh.
      return (id & 0x3FF) == 0x09 ? "en" : "zh";
  }
}

UiTables ui_string_tables(UiLanguage language, std::uint16_t system_language) {
  // A value outside the enumeration leaves this empty; no table has that code, so the texts come
  // from zh.
  std::string_view code;
  switch (language) {
    case UiLanguage::Zh: code = "zh"; break;
    case UiLanguage::En: code = "en"; break;
    case UiLanguage::Bo: code = "bo"; break;
    case UiLanguage::MnCyrl: code = "mn_cyrl"; break;
    case UiLanguage::Ug: code = "ug"; break;
    case UiLanguage::KkArab: code = "kk_arab"; break;
    case UiLanguage::System: code = ui_code_for_windows_language(system_language); break;
  }
  const UiStrings& strings = load_ui_string_tables();
  return {&table_or_fallback(strings, code), &table_or_fallback(strings, "zh")};
}

UiTables ui_string_tables(UiLanguage language) {
  // Windows is asked only for System; for the other values the 0 is not looked at.
  return ui_string_tables(language, language == UiLanguage::System ? user_default_ui_language() : 0);
}

PoisonMutex<UiLanguage>& process_ui_language_lock() {
  static PoisonMutex<UiLanguage> language{UiLanguage::System};
  return language;
}

void set_process_ui_language(UiLanguage language) {
  if (auto held = process_ui_language_lock().lock()) **held = language;
}

UiLanguage process_ui_language() {
  auto held = process_ui_language_lock().lock();
  return held ? **held : UiLanguage::System;  // a broken lock follows the system
}

UiTables current_ui_string_tables() { return ui_string_tables(process_ui_language()); }

std::optional<std::string_view> lookup_text(const UiStringTable& table, std::string_view key) {
  auto found = table.entries.find(key);
  if (found == table.entries.end()) return std::nullopt;
  // The view points into the table's own string, which must outlive it.
  return std::string_view(found->second);
}

std::optional<std::string_view> lookup_text(const UiStringTable* current, const UiStringTable* fallback,
                                            std::string_view key) {
  for (const UiStringTable* table : {current, fallback}) {
    if (table == nullptr) continue;
    if (auto text = lookup_text(*table, key)) return text;
  }
  return std::nullopt;
}

std::string_view ui_text(const UiTables& tables, std::string_view key) {
  // When neither table has the key, the result views the caller's characters and is valid only as
  // long as they are.
  return lookup_text(tables.table, tables.fallback, key).value_or(key);
}

std::string localized_text(const UiTables& tables, std::string_view key) { return std::string(ui_text(tables, key)); }

std::string language_label(const UiTables& tables, Language language) {
  // A value from outside the enumeration (a stored byte, a cast) must not index past the codes.
  const bool known = static_cast<std::size_t>(language) < kLanguageCodes.size();
  return localized_text(tables, "lang." + std::string(language_code(known ? language : Language::Bo)));
}

std::string fill_placeholders(std::string_view text, const std::vector<std::string>& values) {
  std::string out(text);
  for (const std::string& value : values) {
    // The leftmost placeholder of the text as it stands now, a value filled before included.
    const std::size_t at = out.find("{}");
    // Surplus values are ignored, and surplus placeholders stay in the text.
    if (at == std::string::npos) break;
    // With "{}/{}" and the values "2" and "9", the text becomes "2/{}" and then "2/9".
    out.replace(at, 2, value);
  }
  return out;
}

Language current_input_language(const Settings& settings) {
  if (settings.input_language == "mvf") return Language::Mvf;
  if (settings.input_language == "mn_cyrl") return Language::MnCyrl;
  return Language::Zh;
}

}  // namespace tavn

namespace tavn {

// The caller names the language; the process-wide one is not consulted.
std::string catalog_text(UiLanguage language, std::string_view key) {
  return localized_text(ui_string_tables(language), key);
}

}  // namespace tavn
