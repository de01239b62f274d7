// SPDX-License-Identifier: Apache-2.0
#pragma once
// The exact fit of the choice weights to a user's choice: for every equivalent query (target) the
// chosen path must beat every competing complete path the decoder scores by a margin of 1,
// measured in exact rationals. Competitors that do not become cuts on the change of the weights;
// the nearest weights that satisfy every cut so far are projected exactly, rounded to binary64,
// committed as the writer's signed contribution and decoded with again, until a pass over the
// targets finds no new cut. Every binary64 score taken from the decoder is recomputed bit for bit
// and its rounding error bounded exactly. Runs on the model-writer thread.
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/choice_learning/correction_outcome.h"
#include "ime_core/choice_learning/solve_decoder.h"
#include "ime_core/choice_projection/projection_budget.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/user_model/choice_model.h"
#include "ime_core/user_model/exact_rational.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/retained_path.h"

namespace tavn {

// One equivalent query of a choice and the sealed record that must win it. The view's keys are
// the caller's text, which outlives the solve.
struct CorrectionTarget {
  RealtimeQuery view;
  NativeChoice record;
};

// A competitor of a target: the target's index and the competitor path's identity text.
struct CertifiedCutKey {
  std::uint64_t target = 0;
  std::string identity;
  friend auto operator<=>(const CertifiedCutKey&, const CertifiedCutKey&) = default;
};

// Per feature the target path's count minus the competitor's; no zero entries.
using CutRow = std::map<ChoiceFeature, std::int64_t>;

// row . (x - x0) >= rhs, x0 being the anchor weights.
struct CertifiedCut {
  RetainedPath path;  // the competitor as it violated the margin
  CutRow row;
  Rat rhs;
};

using ExactWeights = std::map<ChoiceFeature, Rat>;

// The working state of one solve, owned by its caller.
struct ChoiceSolveArgs {
  std::span<const CorrectionTarget> targets;  // the query as typed first
  ProjectionBudget* budget = nullptr;
  EngineHandle* engine = nullptr;  // the writer's candidate view: its choice table is the live one
  const ChoiceDecoder* decoder = nullptr;
  std::uint64_t decodes = 0;
  std::vector<std::uint8_t> needs_learning;                // per target
  std::vector<std::optional<RetainedPath>> positive_slots;  // per target: its path as first seen
  ExactWeights anchor_weights;  // the snapshot's weight of every feature met, never changed
  ChoiceModel snapshot;         // the choice table before the solve
  ExactWeights current_point;   // the exact weights of the last projection's coordinates
  std::map<CertifiedCutKey, CertifiedCut> certified_cut_map;
  std::uint64_t projections = 0;
  std::string writer;  // the committing owner's writer identity
  ChoiceActors base;   // the snapshot's writers
};

// Fresh working state: counters at 0, one cleared flag and empty slot per target, the snapshot and
// its writers copied from the engine's live choice table.
ChoiceSolveArgs new_choice_solve_args(std::span<const CorrectionTarget> targets, ProjectionBudget& budget,
                                      EngineHandle& engine, const ChoiceDecoder& decoder, std::string writer);

// Changes the working state and the engine's live choice table (once per projection). The caller
// puts the snapshot back unless the outcome is done.
CorrectionOutcome solve_choice_weights(ChoiceSolveArgs& args);

// One pass over the targets; true when it certified a new cut.
Result<bool> run_target_pass(ChoiceSolveArgs& args);

// Projects every certified cut, rounds the point and installs it as the live choice table; the
// failure ends the solve.
std::expected<void, CorrectionFailure> project_and_commit(ChoiceSolveArgs& args);

}  // namespace tavn
