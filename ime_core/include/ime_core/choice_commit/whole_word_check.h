// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two steps between a validated choice and the weight solve: the target of a chosen word that
// the user words or the lexicon know, read as one native arc over a query's whole input, and the
// solve over the targets of all equivalent queries of one choice as a transaction on the view's
// choice table. Both run on the model-writer thread.
#include <span>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/choice_learning/choice_solve.h"
#include "ime_core/choice_learning/correction_outcome.h"
#include "ime_core/choice_projection/projection_budget.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/realtime_query_record.h"

namespace tavn {

// The sealed whole record of the word read as `reading` over all of the view's keys. The word
// needs a user word of that reading (in the rows the lattice numbers user arcs by) or a lexicon
// word the reading lists; the arc must carry the same kind of id.
Result<NativeChoice> check_registered_word(const EngineHandle& view, const RealtimeQuery& query,
                                           std::string_view word, std::string_view reading);

// Runs the weight solve on the targets (the query as typed first). The view's choice table keeps
// the solve's changes only when it finishes; a failed or infeasible fit leaves it as it was.
CorrectionOutcome learn_from_correction(EngineHandle& view, std::span<const CorrectionTarget> targets,
                                        std::string_view owner, ProjectionBudget& budget,
                                        const ChoiceDecoder* decoder = nullptr);

}  // namespace tavn
