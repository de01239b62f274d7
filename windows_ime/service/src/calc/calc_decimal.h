// SPDX-License-Identifier: Apache-2.0
#pragma once
// The calculator's numbers: a decimal mantissa and a power of ten, kept to 16 significant digits,
// so that 0.1 + 0.2 is 0.3 and no binary rounding ever shows in a result. Every operation is
// checked: an overflow of the mantissa or of the exponent is no result.
#include <cstdint>
#include <optional>
#include <string>

namespace tavn {

struct CalcDecimal {
  __int128 mantissa = 0;
  std::int32_t exponent = 0;  // value = mantissa * 10^exponent

  bool operator==(const CalcDecimal&) const = default;
};

// To at most 16 significant digits (digits past the seventeenth are cut, the seventeenth rounds
// half away from zero), without trailing zeros, zero as (0, 0); none when the exponent overflows.
std::optional<CalcDecimal> calc_normalise(__int128 mantissa, std::int32_t exponent);

std::optional<CalcDecimal> calc_add(CalcDecimal a, CalcDecimal b);
std::optional<CalcDecimal> calc_subtract(CalcDecimal a, CalcDecimal b);
std::optional<CalcDecimal> calc_multiply(CalcDecimal a, CalcDecimal b);
std::optional<CalcDecimal> calc_divide(CalcDecimal a, CalcDecimal b);  // none for a zero divisor
std::optional<CalcDecimal> calc_negate(CalcDecimal a);
// a / 100^1, the percent sign.
std::optional<CalcDecimal> calc_percent(CalcDecimal a);

// The value as the candidate shows it: plain with at most 10 decimals while the leading digit
// stands between 10^-10 and 10^14, else "{mantissa}E{exponent}" with at most 10 digits.
std::string calc_result_text(CalcDecimal value);

}  // namespace tavn
