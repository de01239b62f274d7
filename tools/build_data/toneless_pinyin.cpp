// SPDX-License-Identifier: Apache-2.0
#include "build_data/toneless_pinyin.h"

#include "ime_core/base/utf8.h"

namespace tavn::builddata {

namespace {

// The toneless letter of a non-ASCII pinyin letter, 0 for a combining mark (dropped), or -1.
int base_letter(char32_t c) {
  if (c >= 0x0300 && c <= 0x036F) return 0;  // tone written as a combining mark, as in "ê̄"
  switch (c) {
    case U'à': case U'á': case U'ǎ': case U'ā':
    case U'À': case U'Á': case U'Ǎ': case U'Ā':
      return 'a';
    case U'è': case U'é': case U'ě': case U'ē': case U'ê': case U'ế': case U'ề':
    case U'È': case U'É': case U'Ě': case U'Ē': case U'Ê': case U'Ế': case U'Ề':
      return 'e';
    case U'ì': case U'í': case U'ǐ': case U'ī':
    case U'Ì': case U'Í': case U'Ǐ': case U'Ī':
      return 'i';
    case U'ò': case U'ó': case U'ǒ': case U'ō':
    case U'Ò': case U'Ó': case U'Ǒ': case U'Ō':
      return 'o';
    case U'ù': case U'ú': case U'ǔ': case U'ū':
    case U'Ù': case U'Ú': case U'Ǔ': case U'Ū':
      return 'u';
    case U'ü': case U'ǘ': case U'ǚ': case U'ǜ': case U'ǖ':
    case U'Ü': case U'Ǘ': case U'Ǚ': case U'Ǜ': case U'Ǖ':
      return 'v';
    case U'ń': case U'ň': case U'ǹ':
      return 'n';
    case U'ḿ':
      return 'm';
    default:
      // Distinct from the 0 of a combining mark: a mark is skipped, while -1 makes the caller
      // reject the whole text.
      return -1;
  }
}

}  // namespace

// Works one code point at a time, so "ńg" gives "ng", and "ê̄" gives "e" because its separate mark
// adds nothing.
std::optional<std::string> strip_pinyin_tones(std::string_view toned) {
  // Checked once up front, so the loop decodes only well-formed text.
  if (!is_valid_utf8(toned)) return std::nullopt;
  std::string out;
  while (!toned.empty()) {
    const char32_t c = next_code_point(toned);
    if (c >= U'a' && c <= U'z') {
      out += static_cast<char>(c);
    } else if (c >= U'A' && c <= U'Z') {
      out += static_cast<char>(c - U'A' + U'a');
    } else if (const int letter = base_letter(c); letter > 0) {
      // A letter of 0 matches neither this branch nor the next, which is how combining marks are
      // dropped.
      out += static_cast<char>(letter);
    } else if (letter < 0) {
      return std::nullopt;
    }
  }
  // Text made up only of combining marks passes the loop but leaves no letters.
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::string> inventory_syllable(const SyllableInventory& inventory, std::string_view toneless) {
  const auto syllables = inventory.syllables_for_key(ChineseInputLayout::letters, toneless);
  // Requiring exactly one match also guarantees that front() has an element; "m", for example,
  // types no syllable and gives nullopt.
  if (syllables.size() != 1) return std::nullopt;
  return inventory.syllables[syllables.front()];
}

}  // namespace tavn::builddata
