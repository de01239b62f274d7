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

class Parser {
 public:
  explicit Parser(std::u32string_view text) : text_(text) {}

  std::optional<CalcDecimal> expression() {
    std::optional<CalcDecimal> value = sum();
    if (!value) return std::nullopt;
    skip_spaces();
    if (pos_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  std::optional<CalcDecimal> sum() {
    std::optional<CalcDecimal> value = product();
    while (value) {
      const char32_t op = peek_token();
      if (op == U'+') {
        ++pos_;
        const std::optional<CalcDecimal> right = product();
        value = right ? calc_add(*value, *right) : std::nullopt;
      } else if (op == U'-' || op == kMinus) {
        ++pos_;
        const std::optional<CalcDecimal> right = product();
        value = right ? calc_subtract(*value, *right) : std::nullopt;
      } else {
        break;
      }
    }
    return value;
  }

  std::optional<CalcDecimal> product() {
    std::optional<CalcDecimal> value = factor();
    while (value) {
      const char32_t op = peek_token();
      if (op == kTimes) {
        ++pos_;
        const std::optional<CalcDecimal> right = factor();
        value = right ? calc_multiply(*value, *right) : std::nullopt;
      } else if (op == kDivide) {
        ++pos_;
        const std::optional<CalcDecimal> right = factor();
        value = right ? calc_divide(*value, *right) : std::nullopt;
      } else {
        break;
      }
    }
    return value;
  }

  std::optional<CalcDecimal> factor() {
    if (++depth_ > kMaxDepth) return std::nullopt;
    while (peek_token() == U'+') ++pos_;
    std::optional<CalcDecimal> value;
    const char32_t c = peek_token();
    if (c == U'-' || c == kMinus) {
      ++pos_;
      value = factor();
      if (value) value = calc_negate(*value);
    } else {
      value = primary();
    }
    --depth_;
    return value;
  }

  std::optional<CalcDecimal> primary() {
    std::optional<CalcDecimal> value;
    if (peek_token() == U'(') {
      ++pos_;
      value = sum();
      if (!value || peek_token() != U')') return std::nullopt;
      ++pos_;
    } else {
      value = number();
    }
    while (value && peek_token() == U'%') {
      ++pos_;
      value = calc_percent(*value);
    }
    return value;
  }

  std::optional<CalcDecimal> number() {
    __int128 mantissa = 0;
    int taken = 0;               // significant digits in the mantissa
    std::int64_t exponent = 0;   // digits dropped, less digits after the point
    bool any = false;
    bool point = false;
    while (pos_ < text_.size()) {
      const char32_t c = text_[pos_];
      if (c == U'.') {
        if (point) return std::nullopt;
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
      ++pos_;
    }
    if (!any) return std::nullopt;
    if (exponent < std::numeric_limits<std::int32_t>::min() || exponent > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    std::optional<CalcDecimal> value = calc_normalise(mantissa, static_cast<std::int32_t>(exponent));
    if (!value) return std::nullopt;
    if (pos_ < text_.size() && (text_[pos_] == U'e' || text_[pos_] == U'E')) {
      ++pos_;
      const std::optional<std::int32_t> power = exponent_digits();
      if (!power) return std::nullopt;
      if (value->mantissa != 0 && __builtin_add_overflow(value->exponent, *power, &value->exponent)) {
        return std::nullopt;
      }
    }
    return value;
  }

  // The signed power after "e": at least one digit, a 32-bit value, at most 999 either way.
  std::optional<std::int32_t> exponent_digits() {
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == U'+' || text_[pos_] == U'-' || text_[pos_] == kMinus)) {
      negative = text_[pos_] != U'+';
      ++pos_;
    }
    std::int32_t power = 0;
    bool any = false;
    while (pos_ < text_.size() && is_digit(text_[pos_])) {
      const std::int32_t digit = static_cast<std::int32_t>(text_[pos_] - U'0');
      if (__builtin_mul_overflow(power, 10, &power) ||
          __builtin_add_overflow(power, negative ? -digit : digit, &power)) {
        return std::nullopt;
      }
      any = true;
      ++pos_;
    }
    if (!any || power > 999 || power < -999) return std::nullopt;
    return power;
  }

  char32_t peek_token() {
    skip_spaces();
    return pos_ < text_.size() ? text_[pos_] : U'\0';
  }

  void skip_spaces() {
    while (pos_ < text_.size() && text_[pos_] == U' ') ++pos_;
  }

  std::u32string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

bool is_dangling(char32_t c) {
  return c == U'(' || c == U'+' || c == U'-' || c == U'.' || c == kTimes || c == kDivide || c == kMinus;
}

}  // namespace

std::optional<CalcDecimal> calc_value(std::string_view expression) {
  std::string_view rest = trim_unicode_white_space(expression);
  std::u32string text;
  text.reserve(rest.size() + 8);
  while (!rest.empty()) {
    const char32_t c = take_code_point(rest);
    if (c == kNoCodePoint) return std::nullopt;
    text.push_back(c);
  }
  if (text.empty()) return std::nullopt;
  while (!text.empty() && is_dangling(text.back())) {
    text.pop_back();
    while (!text.empty() && text.back() == U' ') text.pop_back();
  }
  if (text.empty()) return std::nullopt;
  std::ptrdiff_t open = 0;
  for (const char32_t c : text) open += c == U'(' ? 1 : c == U')' ? -1 : 0;
  if (open > 0) text.append(static_cast<std::size_t>(open), U')');
  return Parser(text).expression();
}

std::optional<std::string> calc_evaluate(std::string_view expression) {
  const std::optional<CalcDecimal> value = calc_value(expression);
  if (!value) return std::nullopt;
  return calc_result_text(*value);
}

}  // namespace tavn
