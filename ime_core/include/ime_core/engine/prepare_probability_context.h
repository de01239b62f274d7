// SPDX-License-Identifier: Apache-2.0
#pragma once
// The probability context of a query, made from the prior rows of its last two context ids.
#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/probability_context.h"

namespace tavn {

// The pair row of (previous, last) becomes the context's own rule, the row of last (or, at the
// sentence start, the engine's initial prior) the shared lower-order context; `ids_valid` says
// that last is a known id, `previous_present` that previous is. The cache keeps the lower-order
// contexts of one query by last id. Fails with "cancelled" when the flag is set, or with the
// damage text of a damaged lexicon.
Result<ProbabilityContext> prepare_probability_context(const EngineHandle& view, bool previous_present,
                                                       std::uint32_t previous, bool ids_valid, std::uint32_t last,
                                                       LowerContextCache& cache, const CancelFlag* cancel = nullptr);

}  // namespace tavn
