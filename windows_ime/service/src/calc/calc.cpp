// SPDX-License-Identifier: Apache-2.0
#include "calc/calc.h"

#include <cstdint>
#include <limits>
#include <string>

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

constexpr char32_t kMinus = U'\u2212';
constexpr char32_t kTimes = U'\u00D7';
constexpr char32_t kDivide = U'\u00F7';

// Nesting beyond this is refused before it can exhaust the stack; an expression the calculator is
// offered is at most 256 characters, so none of those reaches it.
constexpr int kMaxDepth = 300;

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

constexpr std::uint64_t kSixteenDigitsEnd = 10'000'000'000'000'000ULL;

// Each step writes its value into out and says whether it succeeded; values travel by
// reference, not in optionals, as this runs for every typed character.
class Parser {
 public:
  Parser(std::u32string_view text, bool ascii_signs)
      : text_(text), times_(ascii_signs ? U'*' : kTimes), divide_(ascii_signs ? U'/' : kDivide) {}

  std::optional<CalcDecimal> expression() {
    CalcDecimal value;
    if (!sum(value)) return std::nullopt;
    skip_spaces();
    if (pos_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  static bool take(std::optional<CalcDecimal> result, CalcDecimal& out) {
    if (!result) return false;
    out = *result;
    return true;
  }

  bool sum(CalcDecimal& out) {
    if (!product(out)) return false;
    while (true) {
      const char32_t op = peek_token();
      if (op != U'+' && op != U'-' && op != kMinus) return true;
      ++pos_;
      CalcDecimal right;
      if (!product(right)) return false;
      if (!take(op == U'+' ? calc_add(out, right) : calc_subtract(out, right), out)) return false;
    }
  }

  bool product(CalcDecimal& out) {
    if (!factor(out)) return false;
    while (true) {
      const char32_t op = peek_token();
      if (op != kTimes && op != kDivide && op != times_ && op != divide_) return true;
      ++pos_;
      CalcDecimal right;
      if (!factor(right)) return false;
      const bool times = op == kTimes || op == times_;
      if (!take(times ? calc_multiply(out, right) : calc_divide(out, right), out)) return false;
    }
  }

  bool factor(CalcDecimal& out) {
    if (++depth_ > kMaxDepth) return false;
    while (peek_token() == U'+') ++pos_;
    bool ok = false;
    const char32_t c = peek_token();
    if (c == U'-' || c == kMinus) {
      ++pos_;
      ok = factor(out) && take(calc_negate(out), out);
    } else {
      ok = primary(out);
    }
    --depth_;
    return ok;
  }

  bool primary(CalcDecimal& out) {
    if (peek_token() == U'(') {
      ++pos_;
      if (!sum(out) || peek_token() != U')') return false;
      ++pos_;
    } else if (!number(out)) {
      return false;
    }
    while (peek_token() == U'%') {
      ++pos_;
      if (!take(calc_percent(out), out)) return false;
    }
    return true;
  }

  bool number(CalcDecimal& out) {
    std::uint64_t mantissa = 0;  // seventeen digits fit
    int taken = 0;               // significant digits in the mantissa
    std::int64_t exponent = 0;   // digits dropped, less digits after the point
    bool any = false;
    bool point = false;
    for (; pos_ < text_.size(); ++pos_) {
      const char32_t c = text_[pos_];
      if (c == U'.') {
        if (point) return false;
        point = true;
      } else if (is_digit(c)) {
        any = true;
        // Leading zeros carry no digit of the value, so they take no place among the 17.
        if (taken < 17 && (taken > 0 || c != U'0')) {
          mantissa = mantissa * 10 + (c - U'0');
          ++taken;
        } else if (taken >= 17) {
          ++exponent;
        }
        if (point) --exponent;
      } else {
        break;
      }
    }
    if (!any) return false;
    if (exponent < std::numeric_limits<std::int32_t>::min() || exponent > std::numeric_limits<std::int32_t>::max()) {
      return false;
    }
    if (mantissa < kSixteenDigitsEnd) {
      // Already within 16 digits: only trailing zeros to drop, and no exponent can overflow.
      if (mantissa == 0) {
        exponent = 0;
      } else {
        while (mantissa % 10 == 0) {
          mantissa /= 10;
          ++exponent;
        }
      }
      out = CalcDecimal{static_cast<__int128>(mantissa), static_cast<std::int32_t>(exponent)};
    } else if (!take(calc_normalise(static_cast<__int128>(mantissa), static_cast<std::int32_t>(exponent)), out)) {
      return false;
    }
    if (pos_ < text_.size() && (text_[pos_] == U'e' || text_[pos_] == U'E')) {
      ++pos_;
      std::int32_t power = 0;
      if (!exponent_digits(power)) return false;
      if (out.mantissa != 0 && __builtin_add_overflow(out.exponent, power, &out.exponent)) return false;
    }
    return true;
  }

  // The signed power after "e": at least one digit, a 32-bit value, at most 999 either way.
  bool exponent_digits(std::int32_t& power) {
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == U'+' || text_[pos_] == U'-' || text_[pos_] == kMinus)) {
      negative = text_[pos_] != U'+';
      ++pos_;
    }
    power = 0;
    bool any = false;
    for (; pos_ < text_.size() && is_digit(text_[pos_]); ++pos_) {
      const std::int32_t digit = static_cast<std::int32_t>(text_[pos_] - U'0');
      if (__builtin_mul_overflow(power, 10, &power) ||
          __builtin_add_overflow(power, negative ? -digit : digit, &power)) {
        return false;
      }
      any = true;
    }
    return any && power <= 999 && power >= -999;
  }

  char32_t peek_token() {
    skip_spaces();
    return pos_ < text_.size() ? text_[pos_] : U'\0';
  }

  void skip_spaces() {
    while (pos_ < text_.size() && text_[pos_] == U' ') ++pos_;
  }

  std::u32string_view text_;
  // The signs of multiplication and division besides "×" and "÷" (the same again when none).
  char32_t times_;
  char32_t divide_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

bool is_dangling(char32_t c) {
  return c == U'(' || c == U'+' || c == U'-' || c == U'.' || c == kTimes || c == kDivide || c == kMinus;
}

}  // namespace

std::optional<CalcDecimal> calc_value(std::u32string text) {
  std::size_t begin = 0;
  while (begin < text.size() && is_unicode_white_space(text[begin])) ++begin;
  text.erase(0, begin);
  while (!text.empty() && is_unicode_white_space(text.back())) text.pop_back();
  if (text.empty()) return std::nullopt;
  while (!text.empty() && is_dangling(text.back())) {
    text.pop_back();
    while (!text.empty() && text.back() == U' ') text.pop_back();
  }
  if (text.empty()) return std::nullopt;
  std::ptrdiff_t open = 0;
  for (const char32_t c : text) open += c == U'(' ? 1 : c == U')' ? -1 : 0;
  if (open > 0) text.append(static_cast<std::size_t>(open), U')');
  return Parser(text, false).expression();
}

std::optional<CalcDecimal> calc_value_of_typed(std::u32string_view expression) {
  return Parser(expression, true).expression();
}

std::optional<std::string> calc_evaluate(std::string_view expression) {
  std::u32string text;
  text.reserve(expression.size());
  while (!expression.empty()) {
    const char32_t c = take_code_point(expression);
    if (c == kNoCodePoint) return std::nullopt;
    text.push_back(c);
  }
  const std::optional<CalcDecimal> value = calc_value(std::move(text));
  if (!value) return std::nullopt;
  return calc_result_text(*value);
}

}  // namespace tavn
