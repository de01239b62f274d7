// SPDX-License-Identifier: Apache-2.0
#pragma once
// Binary64 as text: the shortest digits that read back to the same value, laid out without an
// exponent (1.2345678901234567e19 is "12345678901234567000", 1e-7 is "0.0000001"). Negative
// values and negative zero carry a minus sign. Non-finite values are "NaN", "inf" and "-inf";
// callers whose format cannot hold them check before writing.
#include <string>

namespace tavn {

// Integral values without a decimal point: 1.0 is "1", -0.0 is "-0".
std::string f64_text(double v);

// Integral values end in ".0": 1.0 is "1.0", 1e21 is "1000000000000000000000.0".
std::string f64_text_with_point(double v);

void append_f64_text(std::string& out, double v, bool with_point);

}  // namespace tavn
