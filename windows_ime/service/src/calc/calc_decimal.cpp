#include "calc/calc_decimal.h"

#include <array>
#include <limits>

namespace tavn {
namespace {

using U128 = unsigned __int128;

constexpr int kMaxPower = 38;  // 10^38 is the largest power of ten below 2^127

constexpr std::array<U128, kMaxPower + 1> make_powers() {
  std::array<U128, kMaxPower + 1> powers{};
  U128 p = 1;
  for (int i = 0; i <= kMaxPower; ++i) {
    powers[static_cast<std::size_t>(i)] = p;
    p *= 10;
  }
  return powers;
}
constexpr std::array<U128, kMaxPower + 1> kPowers = make_powers();

U128 magnitude(__int128 m) { return m < 0 ? U128(0) - static_cast<U128>(m) : static_cast<U128>(m); }

int digit_count(U128 m) {
  int digits = 1;
  while (digits <= kMaxPower && m >= kPowers[static_cast<std::size_t>(digits)]) ++digits;
  return digits;
}

bool raise_exponent(std::int32_t& exponent) {
  if (exponent == std::numeric_limits<std::int32_t>::max()) return false;
  ++exponent;
  return true;
}

// m / 10, the removed digit rounding half away from zero.
__int128 drop_digit_rounded(__int128 m) {
  const __int128 quotient = m / 10;
  const __int128 removed = m % 10;
  if (removed >= 5) return quotient + 1;
  if (removed <= -5) return quotient - 1;
  return quotient;
}

bool checked_exponent_sum(std::int32_t a, std::int32_t b, std::int32_t& out) {
  return !__builtin_add_overflow(a, b, &out);
}

}  // namespace

std::optional<CalcDecimal> calc_normalise(__int128 mantissa, std::int32_t exponent) {
  if (mantissa == 0) return CalcDecimal{};
  while (digit_count(magnitude(mantissa)) > 17) {
    mantissa /= 10;
    if (!raise_exponent(exponent)) return std::nullopt;
  }
  // A carry out of the rounding (9...95 -> 10...0) can make 17 digits again.
  while (digit_count(magnitude(mantissa)) == 17) {
    mantissa = drop_digit_rounded(mantissa);
    if (!raise_exponent(exponent)) return std::nullopt;
  }
  while (mantissa % 10 == 0) {
    mantissa /= 10;
    if (!raise_exponent(exponent)) return std::nullopt;
  }
  return CalcDecimal{mantissa, exponent};
}

std::optional<CalcDecimal> calc_add(CalcDecimal a, CalcDecimal b) {
  const CalcDecimal& high = a.exponent >= b.exponent ? a : b;
  const CalcDecimal& low = a.exponent >= b.exponent ? b : a;
  if (high.mantissa == 0) return low;
  const std::int64_t d = static_cast<std::int64_t>(high.exponent) - low.exponent;
  // The smaller operand lies wholly below the 16 digits the result keeps.
  if (d > 40) return high;
  if (d > kMaxPower) return std::nullopt;
  __int128 scaled = 0;
  if (__builtin_mul_overflow(high.mantissa, static_cast<__int128>(kPowers[static_cast<std::size_t>(d)]), &scaled)) {
    return std::nullopt;
  }
  __int128 sum = 0;
  if (__builtin_add_overflow(scaled, low.mantissa, &sum)) return std::nullopt;
  return calc_normalise(sum, low.exponent);
}

std::optional<CalcDecimal> calc_negate(CalcDecimal a) {
  if (a.mantissa == std::numeric_limits<__int128>::min()) return std::nullopt;
  return CalcDecimal{-a.mantissa, a.exponent};
}

std::optional<CalcDecimal> calc_subtract(CalcDecimal a, CalcDecimal b) {
  const std::optional<CalcDecimal> negated = calc_negate(b);
  if (!negated) return std::nullopt;
  return calc_add(a, *negated);
}

std::optional<CalcDecimal> calc_multiply(CalcDecimal a, CalcDecimal b) {
  __int128 product = 0;
  std::int32_t exponent = 0;
  if (__builtin_mul_overflow(a.mantissa, b.mantissa, &product)) return std::nullopt;
  if (!checked_exponent_sum(a.exponent, b.exponent, exponent)) return std::nullopt;
  return calc_normalise(product, exponent);
}

std::optional<CalcDecimal> calc_divide(CalcDecimal a, CalcDecimal b) {
  if (b.mantissa == 0) return std::nullopt;
  if (a.mantissa == 0) return CalcDecimal{};
  __int128 scaled = 0;
  if (__builtin_mul_overflow(a.mantissa, static_cast<__int128>(kPowers[17]), &scaled)) return std::nullopt;
  if (scaled == std::numeric_limits<__int128>::min() && b.mantissa == -1) return std::nullopt;
  __int128 quotient = scaled / b.mantissa;
  const __int128 remainder = scaled % b.mantissa;
  if (magnitude(remainder) * 2 >= magnitude(b.mantissa)) {
    const bool negative = (a.mantissa < 0) != (b.mantissa < 0);
    quotient += negative ? -1 : 1;
  }
  std::int32_t exponent = 0;
  if (__builtin_sub_overflow(a.exponent, b.exponent, &exponent)) return std::nullopt;
  if (__builtin_sub_overflow(exponent, 17, &exponent)) return std::nullopt;
  return calc_normalise(quotient, exponent);
}

std::optional<CalcDecimal> calc_percent(CalcDecimal a) {
  if (a.mantissa == 0) return CalcDecimal{};
  std::int32_t exponent = 0;
  if (__builtin_sub_overflow(a.exponent, 2, &exponent)) return std::nullopt;
  return CalcDecimal{a.mantissa, exponent};
}

std::string calc_result_text(CalcDecimal value) {
  if (value.mantissa == 0) return "0";
  const bool negative = value.mantissa < 0;
  U128 digits = magnitude(value.mantissa);
  std::int64_t exponent = value.exponent;
  const std::int64_t leading = digit_count(digits) - 1 + exponent;

  // One removed digit at a time, each rounding half away from zero, as a person rounds on paper.
  const auto drop_digit = [&] {
    const U128 removed = digits % 10;
    digits /= 10;
    if (removed >= 5) ++digits;
    ++exponent;
  };
  const auto strip_zeros = [&] {
    while (digits % 10 == 0) {
      digits /= 10;
      ++exponent;
    }
  };
  const auto decimal = [](U128 m) {
    std::string text;
    do {
      text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
      m /= 10;
    } while (m != 0);
    return text;
  };

  std::string text = negative ? "-" : "";
  if (leading >= -10 && leading <= 14) {
    while (exponent < -10) drop_digit();
    strip_zeros();
    const std::string body = decimal(digits);
    const std::int64_t count = static_cast<std::int64_t>(body.size());
    if (exponent >= 0) {
      text += body;
      text.append(static_cast<std::size_t>(exponent), '0');
    } else if (-exponent < count) {
      text += body.substr(0, static_cast<std::size_t>(count + exponent));
      text += '.';
      text += body.substr(static_cast<std::size_t>(count + exponent));
    } else {
      text += "0.";
      text.append(static_cast<std::size_t>(-exponent - count), '0');
      text += body;
    }
    return text;
  }
  while (digit_count(digits) > 10) drop_digit();
  strip_zeros();
  const std::string body = decimal(digits);
  const std::int64_t shown = static_cast<std::int64_t>(body.size()) - 1 + exponent;
  text += body.substr(0, 1);
  if (body.size() > 1) {
    text += '.';
    text += body.substr(1);
  }
  text += 'E';
  text += std::to_string(shown);
  return text;
}

}  // namespace tavn
