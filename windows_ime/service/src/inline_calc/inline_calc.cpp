// SPDX-License-Identifier: Apache-2.0
#include "inline_calc/inline_calc.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "calc/calc.h"
#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

constexpr char32_t kMinus = U'\u2212';
constexpr char32_t kTimes = U'\u00D7';
constexpr char32_t kDivide = U'\u00F7';
constexpr std::size_t kMaxExpressionChars = 256;

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_operator(char32_t c) {
  return c == U'%' || c == U'*' || c == U'+' || c == U'-' || c == U'/' || c == kMinus || c == kTimes ||
         c == kDivide;
}

// The ASCII characters an expression holds ("e" and "E" only after a digit, checked apart).
constexpr std::array<bool, 128> make_expression_ascii() {
  std::array<bool, 128> table{};
  for (char c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = true;
  for (const char c : std::string_view("+-*/%.()= ")) table[static_cast<std::size_t>(c)] = true;
  return table;
}
constexpr std::array<bool, 128> kExpressionAscii = make_expression_ascii();

// The full-width forms U+FF00..U+FF3F (EF BC 80..BF) that stand for their ASCII counterparts, by
// the low six bits of their last byte: the digits and the signs % ( ) * + - . / =.
constexpr std::array<bool, 64> make_wide_forms() {
  std::array<bool, 64> table{};
  for (std::size_t i = 0x10; i <= 0x19; ++i) table[i] = true;
  for (const std::size_t i : {0x05, 0x08, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x1D}) table[i] = true;
  return table;
}
constexpr std::array<bool, 64> kWideForms = make_wide_forms();

// The character of an expression that ends at byte end with a byte above ASCII, in its normal
// form (ASCII for a full-width form), and where it starts; none for any other character, at which
// the scan stops. "×" and "÷" are C3 97 and C3 B7, "−" E2 88 92, the full-width forms EF BC xx: the
// bytes are matched as they stand, and as a lead byte is never a continuation byte, a match is a
// whole character.
char32_t wide_char_before(std::string_view text, std::size_t end, std::size_t& start) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data()) + end;  // one past the last byte
  const unsigned char last = at[-1];
  if (end >= 3 && at[-3] == 0xEF && at[-2] == 0xBC && last <= 0xBF && kWideForms[last & 0x3F]) {
    start = end - 3;
    return 0x20 + (last & 0x3F);  // U+FF00 + n stands for U+0020 + n
  }
  if (end >= 2 && at[-2] == 0xC3 && (last == 0x97 || last == 0xB7)) {
    start = end - 2;
    return last == 0x97 ? kTimes : kDivide;
  }
  if (end >= 3 && at[-3] == 0xE2 && at[-2] == 0x88 && last == 0x92) {
    start = end - 3;
    return kMinus;
  }
  return kNoCodePoint;
}

// Whether the character that ends at byte end is an ASCII or a full-width digit.
bool digit_before(std::string_view text, std::size_t end) {
  if (end == 0) return false;
  const unsigned char last = static_cast<unsigned char>(text[end - 1]);
  if (last < 0x80) return last >= '0' && last <= '9';
  std::size_t start = 0;
  return is_ascii_digit(wide_char_before(text, end, start));
}

struct Scan {
  std::u32string chars;  // the accepted characters in their normal forms, last first
  std::size_t start = 0;  // byte offset of the first accepted character
  char32_t stop = kNoCodePoint;  // the character before it, when there is one
  std::ptrdiff_t balance = 0;  // "(" less ")"
};

// Back from the end over the characters an expression holds.
Scan scan_expression(std::string_view text) {
  Scan scan;
  std::size_t pos = text.size();
  while (pos > 0) {
    std::size_t start = pos - 1;
    const unsigned char last = static_cast<unsigned char>(text[pos - 1]);
    char32_t c = last;
    bool accepted = false;
    if (last < 0x80) {
      accepted = kExpressionAscii[last] || ((c == U'e' || c == U'E') && digit_before(text, start));
    } else {
      c = wide_char_before(text, pos, start);
      accepted = c != kNoCodePoint;
    }
    if (!accepted) {
      // Only an ASCII stop matters to the boundary rule.
      scan.stop = c;
      break;
    }
    // Room for the whole text once something is taken, never for prose alone.
    if (scan.chars.empty()) scan.chars.reserve(std::min<std::size_t>(pos, 2 * kMaxExpressionChars));
    scan.balance += c == U'(' ? 1 : c == U')' ? -1 : 0;
    scan.chars.push_back(c);
    pos = start;
  }
  scan.start = pos;
  return scan;
}

bool blocks_expression(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || is_ascii_digit(c) || c == U'_';
}

// The number code test's pieces: split at every operator, space and parenthesis.
bool splits_number(char32_t c) { return is_operator(c) || c == U' ' || c == U'(' || c == U')'; }

bool is_dash_number_code(std::u32string_view s) {
  std::size_t parts = 0;
  std::size_t lengths[4] = {0, 0, 0, 0};
  bool all_long = true;     // every part three digits or more
  bool later_phone = true;  // every part after the first three or four digits long
  std::size_t begin = 0;
  while (true) {
    const std::size_t dash = s.find(U'-', begin);
    const std::u32string_view part = s.substr(begin, dash == std::u32string_view::npos ? std::u32string_view::npos : dash - begin);
    if (part.empty() || !std::all_of(part.begin(), part.end(), is_ascii_digit)) return false;
    if (parts < 4) lengths[parts] = part.size();
    all_long = all_long && part.size() >= 3;
    if (parts > 0) later_phone = later_phone && (part.size() == 3 || part.size() == 4);
    ++parts;
    if (dash == std::u32string_view::npos) break;
    begin = dash + 1;
  }
  if (parts < 2) return false;
  const auto short_part = [](std::size_t l) { return l >= 1 && l <= 2; };
  const bool date = (parts == 2 && (lengths[0] == 4 || short_part(lengths[0])) && short_part(lengths[1])) ||
                    (parts == 3 && lengths[0] == 4 && short_part(lengths[1]) && short_part(lengths[2]));
  const bool phone = parts <= 4 && lengths[0] >= 2 && lengths[0] <= 4 && later_phone;
  return date || phone || all_long;
}

bool has_leading_zero_number(std::u32string_view s) {
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == U'0' && (i == 0 || splits_number(s[i - 1])) && is_ascii_digit(s[i + 1])) return true;
  }
  return false;
}

}  // namespace

bool looks_like_number_code(std::u32string_view normal_form) {
  return is_dash_number_code(normal_form) || has_leading_zero_number(normal_form);
}

std::optional<InlineCalc> inline_calc(std::string_view text) {
  Scan scan = scan_expression(text);
  std::u32string& chars = scan.chars;
  // 'x1+2' is part of a name, not a sum; 'x 1+2' and '价1+2' are sums.
  if (scan.start > 0 && !chars.empty() && chars.back() != U' ' && blocks_expression(scan.stop)) return std::nullopt;

  // Leading white space goes; the scan took only ASCII spaces, so no other white space remains.
  std::size_t spaces = 0;
  while (!chars.empty() && chars.back() == U' ') {
    chars.pop_back();
    ++spaces;
  }
  if (chars.empty() || chars.front() == U' ' || chars.size() > kMaxExpressionChars) return std::nullopt;
  std::reverse(chars.begin(), chars.end());
  const std::string_view expression = text.substr(scan.start + spaces);

  // Normal form: ASCII for the full-width digits and signs (taken so by the scan), one final "="
  // dropped.
  if (chars.back() == U'=') chars.pop_back();
  if (chars.empty()) return std::nullopt;

  if (!std::any_of(chars.begin() + 1, chars.end(), is_operator)) return std::nullopt;
  if (looks_like_number_code(chars)) return std::nullopt;

  std::u32string_view trimmed = chars;
  while (!trimmed.empty() && trimmed.back() == U' ') trimmed.remove_suffix(1);
  if (trimmed.empty()) return std::nullopt;
  const char32_t last = trimmed.back();
  if ((is_operator(last) && last != U'%') || last == U'(' || last == U'.') return std::nullopt;
  if (scan.balance != 0) return std::nullopt;

  // The value of the display form (the signs the candidate shows), read from the normal form:
  // the checks above leave calc_value nothing to prepare but the trailing spaces.
  const std::optional<CalcDecimal> value = calc_value_of_typed(trimmed);
  if (!value) return std::nullopt;
  return InlineCalc{std::string(expression), calc_result_text(*value)};
}

}  // namespace tavn
