// SPDX-License-Identifier: Apache-2.0
#include "keymap/layout_rules.h"

#include "ime_core/base/utf8.h"
#include "keymap/key_codes.h"
#include "keymap/key_names.h"

namespace tavn {

std::optional<char32_t> mirrored_bracket(char32_t c) {
  constexpr std::u32string_view kBrackets = U"()[]{}<>";
  const std::size_t at = kBrackets.find(c);
  if (at == std::u32string_view::npos) return std::nullopt;
  return kBrackets[at ^ 1];
}

std::optional<std::string_view> layout_rule(const KeyLayout& layout, std::uint32_t vk, std::uint32_t scan,
                                            std::uint32_t mods) {
  const LayoutLevel* level = layout_level(layout, vk, scan, mods);
  if (level == nullptr || !level->is_text()) return std::nullopt;
  return std::string_view(level->text);
}

std::optional<std::string> mirror_rule(const KeyLayout& layout, std::uint32_t vk, std::uint32_t scan,
                                       std::uint32_t mods) {
  if (!layout.mirror_ascii_punct() || !has_no_command_modifiers(mods)) return std::nullopt;
  if (layout.by_scan(scan) != nullptr || layout.by_vk(vk) != nullptr) return std::nullopt;
  const std::optional<char32_t> typed = us_layout_char(vk, scan, mods);
  if (!typed) return std::nullopt;
  const std::optional<char32_t> mirrored = mirrored_bracket(*typed);
  if (!mirrored) return std::nullopt;
  std::string text;
  append_utf8(text, *mirrored);
  return text;
}

}  // namespace tavn
