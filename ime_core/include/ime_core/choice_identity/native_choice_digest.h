// SPDX-License-Identifier: Apache-2.0
#pragma once
// The identity digest that binds a native choice to the query it was published for.
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn {

// The query's identifying fields: what a bound choice keeps of the query.
CanonicalQuery canonical_query_copy(const RealtimeQuery& query);

// Binds the query's identifying fields and stores the SHA-256 of the canonical JSON. A choice
// already bound fails with "native choice query was already bound" and stays as it was.
Result<void> native_choice_digest(NativeChoice& choice, const RealtimeQuery& query);

// The SHA-256 of the choice's canonical JSON as it now stands.
Sha256Digest choice_canonical_digest(const NativeChoice& choice);

// Whether the choice is bound and its canonical JSON still hashes to the stored digest.
bool native_choice_digest_matches(const NativeChoice& choice);

// A deep copy that keeps the seal: texts and lists copied, the input-trace lists shared.
NativeChoice query_record_clone(const NativeChoice& choice);

// Whether the choice is bound to this query: layout, fuzzy mask, traditional, the key bytes and
// every context text in order. The query's single-character mode is not part of it.
bool bound_query_equals(const NativeChoice& choice, const RealtimeQuery& query);

// The record order of competing choices, stable: the larger ranking score first in the total
// order of binary64 (so +0.0 before -0.0), equal scores by identity text ascending.
void sort_choice_records(std::vector<NativeChoice>& choices);

}  // namespace tavn
