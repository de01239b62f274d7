// SPDX-License-Identifier: Apache-2.0
#include "session/typed_case.h"

#include "ime_core/base/utf8.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

bool is_upper_letter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c < 0x110000 && is_uppercase(c)); }

bool is_letter(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c < 0x110000 && is_alphabetic(c));
}

}  // namespace

std::string match_typed_case(Language language, std::string_view typed, std::string_view row) {
  if (language != Language::MnCyrl) return std::string(row);
  std::string_view rest = typed;
  if (rest.empty() || !is_upper_letter(take_code_point(rest))) return std::string(row);

  std::size_t letters = 0;
  bool all_upper = true;
  for (rest = typed; !rest.empty();) {
    const char32_t c = take_code_point(rest);
    if (c == kNoCodePoint || !is_letter(c)) continue;
    ++letters;
    all_upper = all_upper && is_upper_letter(c);
  }
  if (letters >= 2 && all_upper) return to_upper_full(row);
  if (row.empty()) return {};
  const std::size_t first = char_length_at(row);
  return to_upper_full(row.substr(0, first)) + std::string(row.substr(first));
}

}  // namespace tavn
