// SPDX-License-Identifier: Apache-2.0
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

// From the bit length: 1233 / 4096 is just below log10(2), so the estimate is the count or one less.
int digit_count(U128 m) {
  const std::uint64_t high = static_cast<std::uint64_t>(m >> 64);
  const int bits = high != 0 ? 128 - __builtin_clzll(high) : 64 - __builtin_clzll(static_cast<std::uint64_t>(m) | 1);
  const int estimate = (bits * 1233) >> 12;
  return m >= kPowers[static_cast<std::size_t>(estimate)] ? estimate + 1 : estimate;
}

// Both factors within 64 bits: their product fits in 128 bits without a check.
bool fits_in_64(__int128 m) {
  return m >= std::numeric_limits<std::int64_t>::min() && m <= std::numeric_limits<std::int64_t>::max();
}

int digit_count(std::uint64_t m) { return digit_count(static_cast<U128>(m)); }

}  // namespace

std::optional<CalcDecimal> calc_normalise(__int128 mantissa, std::int32_t exponent) {
  if (mantissa == 0) return CalcDecimal{};
  const bool negative = mantissa < 0;
  U128 wide = magnitude(mantissa);
  // Counted wide: the exponent only rises, so it overflows exactly when the end result does.
  std::int64_t power = exponent;
  // Cutting the digits past the seventeenth one by one is one truncating division.
  if ((wide >> 64) != 0) {
    const int cut = digit_count(wide) - 17;
    wide /= kPowers[static_cast<std::size_t>(cut)];
    power += cut;
  }
  std::uint64_t digits = static_cast<std::uint64_t>(wide);
  constexpr std::uint64_t kEighteenDigits = 100'000'000'000'000'000ULL;
  while (digits >= kEighteenDigits) {
    digits /= 10;
    ++power;
  }
  // Seventeen digits round once; a carry (9...95 -> 10...0) can make seventeen again.
  constexpr std::uint64_t kSeventeenDigits = 10'000'000'000'000'000ULL;
  while (digits >= kSeventeenDigits) {
    const std::uint64_t removed = digits % 10;
    digits = digits / 10 + (removed >= 5 ? 1 : 0);
    ++power;
  }
  while (digits % 10 == 0) {
    digits /= 10;
    ++power;
  }
  if (power > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  const __int128 value = static_cast<__int128>(digits);
  return CalcDecimal{negative ? -value : value, static_cast<std::int32_t>(power)};
}

std::optional<CalcDecimal> calc_add(CalcDecimal a, CalcDecimal b) {
  const CalcDecimal& high = a.exponent >= b.exponent ? a : b;
  const CalcDecimal& low = a.exponent >= b.exponent ? b : a;
  if (high.mantissa == 0) return low;
  const std::int64_t d = static_cast<std::int64_t>(high.exponent) - low.exponent;
  // The smaller operand lies wholly below the 16 digits the result keeps.
  if (d > 40) return high;
  if (d > kMaxPower) return std::nullopt;
  const U128 power = kPowers[static_cast<std::size_t>(d)];
  __int128 scaled = 0;
  if (fits_in_64(high.mantissa) && d <= 19) {
    // 64 by 64 bits stays below 2^127: no overflow to check.
    scaled = high.mantissa * static_cast<__int128>(power);
  } else if (__builtin_mul_overflow(high.mantissa, static_cast<__int128>(power), &scaled)) {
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
  if (fits_in_64(a.mantissa) && fits_in_64(b.mantissa)) {
    product = a.mantissa * b.mantissa;
  } else if (__builtin_mul_overflow(a.mantissa, b.mantissa, &product)) {
    return std::nullopt;
  }
  if (__builtin_add_overflow(a.exponent, b.exponent, &exponent)) return std::nullopt;
  return calc_normalise(product, exponent);
}

std::optional<CalcDecimal> calc_divide(CalcDecimal a, CalcDecimal b) {
  if (b.mantissa == 0) return std::nullopt;
  if (a.mantissa == 0) return CalcDecimal{};
  const U128 dividend = magnitude(a.mantissa);
  const U128 divisor = magnitude(b.mantissa);
  U128 scaled = 0;
  if (__builtin_mul_overflow(dividend, kPowers[17], &scaled) || scaled > magnitude(std::numeric_limits<__int128>::max())) {
    return std::nullopt;
  }
  // On magnitudes: truncation toward zero, then one step away from zero for a half or more.
  U128 quotient = 0;
  U128 remainder = 0;
  if ((divisor >> 64) == 0) {
    const std::uint64_t narrow = static_cast<std::uint64_t>(divisor);
    quotient = scaled / narrow;
    remainder = scaled - quotient * narrow;
  } else {
    quotient = scaled / divisor;
    remainder = scaled - quotient * divisor;
  }
  if (remainder * 2 >= divisor) ++quotient;
  std::int32_t exponent = 0;
  if (__builtin_sub_overflow(a.exponent, b.exponent, &exponent)) return std::nullopt;
  if (__builtin_sub_overflow(exponent, 17, &exponent)) return std::nullopt;
  const __int128 value = static_cast<__int128>(quotient);
  return calc_normalise((a.mantissa < 0) != (b.mantissa < 0) ? -value : value, exponent);
}

std::optional<CalcDecimal> calc_percent(CalcDecimal a) {
  if (a.mantissa == 0) return CalcDecimal{};
  std::int32_t exponent = 0;
  if (__builtin_sub_overflow(a.exponent, 2, &exponent)) return std::nullopt;
  return CalcDecimal{a.mantissa, exponent};
}

std::string calc_result_text(CalcDecimal value) {
  if (value.mantissa == 0) return "0";
  if (magnitude(value.mantissa) > std::numeric_limits<std::uint64_t>::max()) {
    // Not a value an operation gave: bring it to 16 digits first.
    const std::optional<CalcDecimal> normal = calc_normalise(value.mantissa, value.exponent);
    return normal ? calc_result_text(*normal) : "0";
  }
  const bool negative = value.mantissa < 0;
  std::uint64_t digits = static_cast<std::uint64_t>(magnitude(value.mantissa));
  std::int64_t exponent = value.exponent;
  const std::int64_t leading = digit_count(digits) - 1 + exponent;

  // One removed digit at a time, each rounding half away from zero, as a person rounds on paper.
  const auto drop_digit = [&] {
    const std::uint64_t removed = digits % 10;
    digits = digits / 10 + (removed >= 5 ? 1 : 0);
    ++exponent;
  };
  const auto strip_zeros = [&] {
    while (digits % 10 == 0) {
      digits /= 10;
      ++exponent;
    }
  };

  std::string text = negative ? "-" : "";
  if (leading >= -10 && leading <= 14) {
    while (exponent < -10) drop_digit();
    strip_zeros();
    const std::string body = std::to_string(digits);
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
  const std::string body = std::to_string(digits);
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
