#pragma once
// The terminal terms applied to a path score, and the identity digest that binds a native choice
// to the query it was published for.
#include "ime_core/base/result.h"
#include "ime_core/realtime_product/realtime_query_record.h"
#include "ime_core/terminal_score/terminal_terms.h"
#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn {

// x with the terms added or subtracted in slot order; a non-finite value after any term fails
// with "domain_error: nonfinite operation/certificate". With no terms x comes back as it is.
Result<double> apply_terminal_score(const TerminalTerms& terms, double x);

// Binds the query's identifying fields and stores the SHA-256 of the canonical JSON. A choice
// already bound fails with "native choice query was already bound" and stays as it was.
Result<void> native_choice_digest(NativeChoice& choice, const RealtimeQuery& query);

// Whether the choice is bound and its canonical JSON still hashes to the stored digest.
bool native_choice_digest_matches(const NativeChoice& choice);

}  // namespace tavn
