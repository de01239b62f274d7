// SPDX-License-Identifier: Apache-2.0
#include "emoji/emoji_keyword.h"

#include <unicode/ustring.h>

#include <cstdint>
#include <vector>

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// ICU's root-locale lower-case mapping (context-sensitive final sigma included); ill-formed UTF-8
// comes back as it was.
std::string to_lower_root(std::string text) {
  bool ascii = true;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t units = 0;
  u_strFromUTF8(nullptr, 0, &units, text.data(), static_cast<std::int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return text;
  std::vector<UChar> source(static_cast<std::size_t>(units) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8(source.data(), static_cast<std::int32_t>(source.size()), &units, text.data(),
                static_cast<std::int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return text;
  // Full lower-case mappings at most triple the length of a text (U+0130 doubles it).
  std::vector<UChar> lower(static_cast<std::size_t>(units) * 3 + 1);
  const std::int32_t lower_units =
      u_strToLower(lower.data(), static_cast<std::int32_t>(lower.size()), source.data(), units, "", &status);
  if (U_FAILURE(status)) return text;
  std::int32_t bytes = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &bytes, lower.data(), lower_units, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return text;
  std::string out(static_cast<std::size_t>(bytes), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), bytes, &bytes, lower.data(), lower_units, &status);
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return text;
  return out;
}

}  // namespace

std::string replace_chars_with_space(std::string_view text, char32_t first, char32_t second) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::string_view bytes;
    const char32_t c = take_code_point(text, bytes);
    if (c != kNoCodePoint && (c == first || c == second)) {
      out.push_back(' ');
    } else {
      out.append(bytes);
    }
  }
  return out;
}

bool is_keyword_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string normalize_keyword(std::string_view text) {
  const std::string spaced = replace_chars_with_space(text, U'|', U'\x01');
  std::string joined;
  joined.reserve(spaced.size());
  std::string_view rest = spaced;
  bool gap = false;
  while (!rest.empty()) {
    std::string_view bytes;
    const char32_t c = take_code_point(rest, bytes);
    if (c != kNoCodePoint && is_keyword_space(c)) {
      gap = !joined.empty();
      continue;
    }
    if (gap) joined.push_back(' ');
    gap = false;
    joined.append(bytes);
  }
  return to_lower_root(std::move(joined));
}

}  // namespace tavn
