// SPDX-License-Identifier: Apache-2.0
#include "ime_core/terminal_score/terminal_score.h"

#include <cmath>

namespace tavn {

// Applies the terms to x in slot order, failing at the first nonfinite step; 1.0 with +2 and then
// -0.5 gives 2.5.
Result<double> apply_terminal_score(const TerminalTerms& terms, double x) {
  for (std::size_t i = 0; i < terms.count && i < terms.slots.size(); ++i) {
    const TerminalTerm& term = terms.slots[i];
    x = term.subtract ? x - term.value : x + term.value;
    if (!std::isfinite(x)) return fail("domain_error: nonfinite operation/certificate");
  }
  return x;
}

}  // namespace tavn
