// SPDX-License-Identifier: Apache-2.0
#include "net_records/clipboard_text.h"

#include "ime_core/base/utf8.h"

namespace tavn {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::string> clipboard_unicode_text(std::u16string_view units) {
  units = units.substr(0, units.find(u'\0'));
  if (units.empty()) return std::nullopt;
  std::string text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (is_high_surrogate(unit) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
      append_utf8(text, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      append_utf8(text, kReplacement);
    } else {
      append_utf8(text, unit);
    }
  }
  return text;
}

}  // namespace tavn
