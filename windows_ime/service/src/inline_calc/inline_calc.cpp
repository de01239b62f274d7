#include "inline_calc/inline_calc.h"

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

// The character that ends at byte end (end > 0), and where it starts.
char32_t char_before(std::string_view text, std::size_t end, std::size_t& start) {
  start = end - 1;
  while (start > 0 && end - start < 4 && !is_char_boundary(text, start)) --start;
  std::string_view piece = text.substr(start, end - start);
  const char32_t c = take_code_point(piece);
  if (c == kNoCodePoint || !piece.empty()) {
    start = end - 1;  // a stray byte stands for itself and is accepted by nothing
    return kNoCodePoint;
  }
  return c;
}

// Where the expression begins: after the last character, scanning back from the end, that no
// expression holds; stop is that character, none when the whole text was taken.
std::size_t expression_start(std::string_view text, char32_t& stop) {
  std::size_t pos = text.size();
  stop = kNoCodePoint;
  while (pos > 0) {
    std::size_t start = 0;
    const char32_t c = char_before(text, pos, start);
    bool accepted = is_any_digit(c) || is_expression_sign(c);
    if (c == U'e' || c == U'E') {
      std::size_t before = 0;
      accepted = start > 0 && is_any_digit(char_before(text, start, before));
    }
    if (!accepted) {
      stop = c;
      return pos;
    }
    pos = start;
  }
  return 0;
}

bool blocks_expression(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || is_ascii_digit(c) || c == U'_';
}

// The number code test's pieces: split at every operator, space and parenthesis.
bool splits_number(char32_t c) { return is_operator(c) || c == U' ' || c == U'(' || c == U')'; }

bool is_dash_number_code(std::string_view s) {
  std::size_t parts = 0;
  std::size_t lengths[4] = {0, 0, 0, 0};
  bool all_long = true;     // every part three digits or more
  bool later_phone = true;  // every part after the first three or four digits long
  std::size_t begin = 0;
  while (true) {
    const std::size_t dash = s.find('-', begin);
    const std::string_view part = s.substr(begin, dash == std::string_view::npos ? std::string_view::npos : dash - begin);
    if (part.empty()) return false;
    for (const char c : part) {
      if (c < '0' || c > '9') return false;
    }
    if (parts < 4) lengths[parts] = part.size();
    all_long = all_long && part.size() >= 3;
    if (parts > 0) later_phone = later_phone && (part.size() == 3 || part.size() == 4);
    ++parts;
    if (dash == std::string_view::npos) break;
    begin = dash + 1;
  }
  if (parts < 2) return false;
  const auto short_part = [](std::size_t l) { return l >= 1 && l <= 2; };
  const bool date = (parts == 2 && (lengths[0] == 4 || short_part(lengths[0])) && short_part(lengths[1])) ||
                    (parts == 3 && lengths[0] == 4 && short_part(lengths[1]) && short_part(lengths[2]));
  const bool phone = parts <= 4 && lengths[0] >= 2 && lengths[0] <= 4 && later_phone;
  return date || phone || all_long;
}

bool has_leading_zero_number(std::string_view s) {
  bool piece_start = true;
  std::string_view rest = s;
  while (!rest.empty()) {
    const char32_t c = take_code_point(rest);
    if (splits_number(c)) {
      piece_start = true;
      continue;
    }
    if (piece_start && c == U'0' && !rest.empty() && rest[0] >= '0' && rest[0] <= '9') return true;
    piece_start = false;
  }
  return false;
}

}  // namespace

bool looks_like_number_code(std::string_view normal_form) {
  return is_dash_number_code(normal_form) || has_leading_zero_number(normal_form);
}

std::optional<InlineCalc> inline_calc(std::string_view text) {
  char32_t stop = kNoCodePoint;
  const std::size_t start = expression_start(text, stop);
  std::string_view tail = text.substr(start);
  // 'x1+2' is part of a name, not a sum; 'x 1+2' and '价1+2' are sums.
  if (start > 0 && !tail.empty() && tail[0] != ' ' && blocks_expression(stop)) return std::nullopt;

  // Leading white space goes; the scan took only ASCII spaces, so no other white space remains.
  while (!tail.empty() && tail[0] == ' ') tail.remove_prefix(1);
  if (tail.empty() || tail.back() == ' ') return std::nullopt;
  if (count_chars(tail) > kMaxExpressionChars) return std::nullopt;

  // Normal form: ASCII for the full-width digits and signs, one final "=" dropped.
  std::string normal;
  normal.reserve(tail.size());
  for (std::string_view rest = tail; !rest.empty();) {
    std::string_view bytes;
    char32_t c = take_code_point(rest, bytes);
    if (is_wide_digit(c) || is_wide_sign(c)) c -= 0xFEE0;
    if (c < 0x80) {
      normal.push_back(static_cast<char>(c));
    } else {
      normal.append(bytes);
    }
  }
  if (!normal.empty() && normal.back() == '=') normal.pop_back();
  if (normal.empty()) return std::nullopt;

  bool operator_after_first = false;
  {
    std::string_view rest = normal;
    take_code_point(rest);
    while (!rest.empty() && !operator_after_first) operator_after_first = is_operator(take_code_point(rest));
  }
  if (!operator_after_first) return std::nullopt;
  if (looks_like_number_code(normal)) return std::nullopt;

  std::string_view trimmed = normal;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  if (trimmed.empty()) return std::nullopt;
  {
    std::size_t last_start = 0;
    const char32_t last = char_before(trimmed, trimmed.size(), last_start);
    if ((is_operator(last) && last != U'%') || last == U'(' || last == U'.') return std::nullopt;
  }
  std::ptrdiff_t balance = 0;
  for (const char c : normal) balance += c == '(' ? 1 : c == ')' ? -1 : 0;
  if (balance != 0) return std::nullopt;

  // Display form: the signs the candidate shows.
  std::string display;
  display.reserve(normal.size() + 16);
  for (const char c : normal) {
    if (c == '*') {
      display += "\u00D7";
    } else if (c == '-') {
      display += "\u2212";
    } else if (c == '/') {
      display += "\u00F7";
    } else {
      display.push_back(c);
    }
  }
  std::optional<std::string> result = calc_evaluate(display);
  if (!result) return std::nullopt;
  return InlineCalc{std::string(tail), std::move(*result)};
}

}  // namespace tavn
