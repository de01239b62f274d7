// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/trace_json.h"

#include <bit>
#include <cstdint>

namespace tavn {

void append_f64_bits_json(std::string& out, double value) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto bits = std::bit_cast<std::uint64_t>(value);
  char digits[18];
  digits[0] = '"';
  for (int i = 0; i < 16; ++i) digits[1 + i] = kHex[(bits >> (60 - 4 * i)) & 0x0f];
  digits[17] = '"';
  out.append(digits, sizeof digits);
}

}  // namespace tavn
