// SPDX-License-Identifier: Apache-2.0
#include "ime_core/base/f64_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace tavn {

void append_f64_text(std::string& out, double v, bool with_point) {
  if (std::isnan(v)) {
    out.append("NaN");
    return;
  }
  if (std::signbit(v)) out.push_back('-');
  v = std::fabs(v);
  if (std::isinf(v)) {
    out.append("inf");
    return;
  }

  // Shortest round-trip digits in scientific form ("d.ddde+XX"); fixed form would print the
  // exact binary value of large integers instead of the shortest digits.
  char sci[32];
  auto [end, ec] = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
  (void)ec;  // 32 bytes always hold the shortest form of a binary64
  char digits[20];
  int count = 0;
  const char* p = sci;
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  // p is at 'e', followed by the exponent's sign and at least two digits.
  bool negative_exponent = p[1] == '-';
  int exponent = 0;
  for (p += 2; p != end; ++p) exponent = exponent * 10 + (*p - '0');
  if (negative_exponent) exponent = -exponent;
  int before_point = exponent + 1;  // digits left of the decimal point

  if (before_point <= 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-before_point), '0');
    out.append(digits, static_cast<std::size_t>(count));
  } else if (before_point >= count) {
    out.append(digits, static_cast<std::size_t>(count));
    out.append(static_cast<std::size_t>(before_point - count), '0');
    if (with_point) out.append(".0");
  } else {
    out.append(digits, static_cast<std::size_t>(before_point));
    out.push_back('.');
    out.append(digits + before_point, static_cast<std::size_t>(count - before_point));
  }
}

std::string f64_text(double v) {
  std::string out;
  append_f64_text(out, v, false);
  return out;
}

std::string f64_text_with_point(double v) {
  std::string out;
  append_f64_text(out, v, true);
  return out;
}

}  // namespace tavn
