// SPDX-License-Identifier: Apache-2.0
#pragma once
// Pieces shared by the realtime trace lines: a binary64 written as its bits, so that a reader
// sees exactly the score that decided, not a rounded print of it.
#include <string>

namespace tavn {

// "<sixteen lower-case hexadecimal digits>", quotes included.
void append_f64_bits_json(std::string& out, double value);

}  // namespace tavn
