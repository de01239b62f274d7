// SPDX-License-Identifier: Apache-2.0
#pragma once
// The arithmetic expression that ends the text before the caret ('12*3', '１２＋３', '3×4=', '50%')
// and its value, for the calculation row of the candidate list.
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

struct InlineCalc {
  std::string expression;  // as typed, from its first non-space character to the end of the text
  std::string result;      // the result text of the calculator
};

// None when the text does not end in an expression the calculator evaluates.
std::optional<InlineCalc> inline_calc(std::string_view text);

// Dates, telephone numbers, codes with dashes and numbers with a leading zero ('2024-01-15',
// '010-1234-5678', '100-200', '007+1'), which are typed as they are, not calculated. normal_form
// has ASCII digits and signs.
bool looks_like_number_code(std::u32string_view normal_form);

}  // namespace tavn
