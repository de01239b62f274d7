// SPDX-License-Identifier: Apache-2.0
#pragma once
// The terminal terms applied to a path score.
#include "ime_core/base/result.h"
#include "ime_core/terminal_score/terminal_terms.h"

namespace tavn {

// x with the terms added or subtracted in slot order; a non-finite value after any term fails
// with "domain_error: nonfinite operation/certificate". With no terms x comes back as it is.
Result<double> apply_terminal_score(const TerminalTerms& terms, double x);

}  // namespace tavn
