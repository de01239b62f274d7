#include "inline_calc/inline_calc.h"

#include <algorithm>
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
bool is_wide_digit(char32_t c) { return c >= U'\uFF10' && c <= U'\uFF19'; }
bool is_any_digit(char32_t c) { return is_ascii_digit(c) || is_wide_digit(c); }

// ％ （ ） ＊ ＋ － ． ／ ＝: the full-width signs that stand for their ASCII forms.
bool is_wide_sign(char32_t c) {
  switch (c) {
    case U'\uFF05': case U'\uFF08': case U'\uFF09': case U'\uFF0A': case U'\uFF0B':
    case U'\uFF0D': case U'\uFF0E': case U'\uFF0F': case U'\uFF1D':
      return true;
    default:
      return false;
  }
}

bool is_expression_sign(char32_t c) {
  switch (c) {
    case U'+': case U'-': case U'*': case U'/': case U'%': case U'.': case U'(': case U')': case U'=':
    case U' ': case kMinus: case kTimes: case kDivide:
      return true;
    default:
      return is_wide_sign(c);
  }
}

bool is_operator(char32_t c) {
  return c == U'%' || c == U'*' || c == U'+' || c == U'-' || c == U'/' || c == kMinus || c == kTimes ||
         c == kDivide;
}

// The character of an expression that ends at byte end (end > 0), and where it starts; none for
// any other character, which the scan stops at. Every character an expression holds is ASCII,
// "×" or "÷" (C3 97, C3 B7), "−" (E2 88 92) or a full-width form (EF BC xx), so the bytes are
// matched as they stand: a lead byte is never a continuation byte, so a match is a character.
char32_t expression_char_before(std::string_view text, std::size_t end, std::size_t& start) {
  const auto byte = [&](std::size_t back) { return static_cast<unsigned char>(text[end - back]); };
  if (byte(1) < 0x80) {
    start = end - 1;
    return byte(1);
  }
  char32_t c = kNoCodePoint;
  if (end >= 2 && byte(2) == 0xC3 && (byte(1) == 0x97 || byte(1) == 0xB7)) {
    start = end - 2;
    c = 0xC0 + (byte(1) & 0x3F);
  } else if (end >= 3 && byte(3) == 0xE2 && byte(2) == 0x88 && byte(1) == 0x92) {
    start = end - 3;
    c = kMinus;
  } else if (end >= 3 && byte(3) == 0xEF && byte(2) == 0xBC && byte(1) >= 0x80 && byte(1) <= 0xBF) {
    start = end - 3;
    c = 0xFF00 + (byte(1) & 0x3F);
  }
  return is_any_digit(c) || is_expression_sign(c) ? c : kNoCodePoint;
}

struct Scan {
  std::u32string chars;  // the accepted characters in their ASCII forms, last first
  std::size_t start = 0;  // byte offset of the first accepted character
  char32_t stop = kNoCodePoint;  // the character before it, when there is one
  std::ptrdiff_t balance = 0;  // "(" less ")"
};

// Back from the end over the characters an expression holds.
Scan scan_expression(std::string_view text) {
  Scan scan;
  scan.chars.reserve(std::min<std::size_t>(text.size(), 2 * kMaxExpressionChars));
  std::size_t pos = text.size();
  while (pos > 0) {
    std::size_t start = 0;
    const char32_t c = expression_char_before(text, pos, start);
    bool accepted = c != kNoCodePoint && (is_any_digit(c) || is_expression_sign(c));
    if (c == U'e' || c == U'E') {
      std::size_t before = 0;
      accepted = start > 0 && is_any_digit(expression_char_before(text, start, before));
    }
    if (!accepted) {
      // Only an ASCII stop matters to the boundary rule.
      scan.stop = c;
      break;
    }
    const char32_t ascii = is_wide_digit(c) || is_wide_sign(c) ? c - 0xFEE0 : c;
    scan.balance += ascii == U'(' ? 1 : ascii == U')' ? -1 : 0;
    scan.chars.push_back(ascii);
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

  // Display form: the signs the candidate shows.
  for (char32_t& c : chars) {
    if (c == U'*') c = kTimes;
    else if (c == U'-') c = kMinus;
    else if (c == U'/') c = kDivide;
  }
  const std::optional<CalcDecimal> value = calc_value(std::move(chars));
  if (!value) return std::nullopt;
  return InlineCalc{std::string(expression), calc_result_text(*value)};
}

}  // namespace tavn
