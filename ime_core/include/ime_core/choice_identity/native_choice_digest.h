#pragma once
// The identity digest that binds a native choice to the query it was published for.
#include "ime_core/base/result.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn {

// The query's identifying fields: what a bound choice keeps of the query.
CanonicalQuery canonical_query_copy(const RealtimeQuery& query);

// Binds the query's identifying fields and stores the SHA-256 of the canonical JSON. A choice
// already bound fails with "native choice query was already bound" and stays as it was.
Result<void> native_choice_digest(NativeChoice& choice, const RealtimeQuery& query);

// Whether the choice is bound and its canonical JSON still hashes to the stored digest.
bool native_choice_digest_matches(const NativeChoice& choice);

}  // namespace tavn
