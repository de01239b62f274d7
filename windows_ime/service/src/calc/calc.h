// SPDX-License-Identifier: Apache-2.0
#pragma once
// Evaluation of an arithmetic expression in the form the candidate shows it: "+", "-" or "−",
// "×", "÷", "%", parentheses and decimal numbers with an optional exponent.
#include <optional>
#include <string>
#include <string_view>

#include "calc/calc_decimal.h"

namespace tavn {

// The value of the expression (as code points): trailing operators, dots and open parentheses are
// dropped and open parentheses closed first; none on any syntax error, division by zero or overflow.
std::optional<CalcDecimal> calc_value(std::u32string expression);

// The value of a typed expression that needs none of that preparation (no white space at its
// ends, no dangling sign, parentheses balanced), read with "*" as "×", "/" as "÷" and "-" as "−":
// the same value as calc_value of its display form, without writing that form.
std::optional<CalcDecimal> calc_value_of_typed(std::u32string_view expression);

// The value of a UTF-8 expression written as the result text (calc_result_text).
std::optional<std::string> calc_evaluate(std::string_view expression);

}  // namespace tavn
