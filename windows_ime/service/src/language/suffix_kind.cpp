// SPDX-License-Identifier: Apache-2.0
#include "language/suffix_kind.h"

#include <string>

#include "ime_core/base/utf8.h"
#include "language/case_suffix.h"

namespace tavn {
namespace {

constexpr std::string_view kSuffixConnector = "\u202F";
constexpr std::size_t kLongestForm = 5;

}  // namespace

// The cases are the digits of the suffix picker, whose forms are one table.
std::optional<std::uint32_t> mongolian_suffix_kind(std::string_view text) {
  if (!text.starts_with(kSuffixConnector)) return std::nullopt;
  std::string_view rest = text.substr(kSuffixConnector.size());
  char32_t letters[kLongestForm];
  std::size_t count = 0;
  while (!rest.empty()) {
    const char32_t c = take_code_point(rest);
    if (c == kNoCodePoint || count == kLongestForm) return std::nullopt;
    letters[count++] = c;
  }
  const std::u32string_view form(letters, count);
  for (std::uint32_t digit = 1; digit <= 9; ++digit) {
    for (const std::u32string_view candidate : case_suffix_forms(digit)) {
      if (candidate == form) return digit;
    }
  }
  return std::nullopt;
}

}  // namespace tavn
