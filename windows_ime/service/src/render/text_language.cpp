// SPDX-License-Identifier: Apache-2.0
#include "render/text_language.h"

#include <array>
#include <optional>

#include "ime_core/base/utf8.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

struct ScriptBlock {
  char32_t first;
  char32_t last;
  Language language;
};

// Both ends of a block are included and the blocks do not overlap, so their order does not affect
// the result.
constexpr std::array<ScriptBlock, 7> kScriptBlocks = {{
    {0x0600, 0x06FF, Language::Ug},
    {0x0750, 0x077F, Language::Ug},
    {0xFB50, 0xFDFF, Language::Ug},
    {0xFE70, 0xFEFF, Language::Ug},
    {0x0F00, 0x0FFF, Language::Bo},
    {0x1800, 0x18AF, Language::Mvf},
    {0x0400, 0x04FF, Language::MnCyrl},
}};

// Codes must match exactly; any other code, an empty one included, gives Zh.
Language language_of_interface(std::string_view ui_code) {
  if (ui_code == "bo") return Language::Bo;
  if (ui_code == "ug") return Language::Ug;
  if (ui_code == "en") return Language::Latin;
  if (ui_code == "mn_cyrl") return Language::MnCyrl;
  if (ui_code == "kk_arab") return Language::KkArab;
  return Language::Zh;
}

}  // namespace

std::optional<Language> script_language(char32_t c) {
  for (const ScriptBlock& block : kScriptBlocks) {
    if (c >= block.first && c <= block.last) return block.language;
  }
  return std::nullopt;
}

Language guess_text_language(std::string_view text, std::string_view ui_code) {
  while (!text.empty()) {
    // Each call takes one character off the front of the text, so digits, spaces and Latin or
    // Chinese letters are passed over until a telling one is found. "12 " followed by a Tibetan
    // letter gives Bo.
    if (const auto language = script_language(take_code_point(text))) return *language;
  }
  return language_of_interface(ui_code);
}

Language guess_text_language(std::string_view text) {
  const UiTables tables = current_ui_string_tables();
  // With no string table the code is taken as "zh", so the table pointer is never read when null.
  return guess_text_language(text, tables.table != nullptr ? std::string_view(tables.table->code) : "zh");
}

}  // namespace tavn
