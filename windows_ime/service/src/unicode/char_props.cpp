// SPDX-License-Identifier: Apache-2.0
#include "unicode/char_props.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace tavn {

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

bool is_breaking_white_space(char32_t c) {
  return c != 0x00A0 && c != 0x2007 && c != 0x202F && is_white_space(c);
}

bool is_alphabetic(char32_t c) { return u_isUAlphabetic(static_cast<UChar32>(c)) != 0; }

bool is_uppercase(char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)) != 0; }

bool is_numeric(char32_t c) {
  const std::int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::string to_upper_full(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t units = 0;
  u_strFromUTF8(nullptr, 0, &units, text.data(), static_cast<std::int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
  std::vector<UChar> source(static_cast<std::size_t>(units) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8(source.data(), static_cast<std::int32_t>(source.size()), &units, text.data(),
                static_cast<std::int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  // Full mappings at most triple the length of a text.
  std::vector<UChar> upper(static_cast<std::size_t>(units) * 3 + 1);
  const std::int32_t upper_units = u_strToUpper(upper.data(), static_cast<std::int32_t>(upper.size()), source.data(),
                                                units, "", &status);
  if (U_FAILURE(status)) return std::string(text);
  std::int32_t bytes = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &bytes, upper.data(), upper_units, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), bytes, &bytes, upper.data(), upper_units, &status);
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return std::string(text);
  return out;
}

}  // namespace tavn
