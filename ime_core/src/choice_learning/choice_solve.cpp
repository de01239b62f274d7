// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_learning/choice_solve.h"

#include <algorithm>
#include <utility>

#include "ime_core/choice_learning/choice_table.h"

namespace tavn {

// Drives the learning of choice weights for a set of targets. Each round tests the targets; if a
// new cut was certified, the weights are projected and committed and the round repeats, until a
// round adds no cut. One argument struct carries cuts, anchors, the current point and counters
// between rounds. It holds plain pointers to the budget, engine and decoder, so those must outlive
// the solve.
ChoiceSolveArgs new_choice_solve_args(std::span<const CorrectionTarget> targets, ProjectionBudget& budget,
                                      EngineHandle& engine, const ChoiceDecoder& decoder, std::string writer) {
  ChoiceSolveArgs args;
  args.targets = targets;
  args.budget = &budget;
  args.engine = &engine;
  args.decoder = &decoder;
  args.needs_learning.assign(targets.size(), 0);
  args.positive_slots.assign(targets.size(), std::nullopt);
  args.snapshot = view_choice_table(engine);
  args.base = args.snapshot.actors;
  args.writer = std::move(writer);
  return args;
}

CorrectionOutcome solve_choice_weights(ChoiceSolveArgs& args) {
  args.needs_learning.resize(args.targets.size(), 0);
  args.positive_slots.resize(args.targets.size());
  while (!args.targets.empty()) {
    auto pass = run_target_pass(args);
    if (!pass) return std::unexpected(CorrectionFailure{std::move(pass.error())});
    // No new cut means the weights in force already satisfy the targets, so there is nothing to
    // project.
    if (!*pass) break;
    if (auto projected = project_and_commit(args); !projected) return std::unexpected(std::move(projected.error()));
  }
  // The clock may have run out after the last test of the last pass.
  if (auto timed = projection_time_check(*args.budget); !timed) {
    return std::unexpected(CorrectionFailure{std::move(timed.error())});
  }
  SolveSummary summary;
  summary.decodes = args.decodes;
  summary.projections = args.projections;
  summary.certified_cuts = args.certified_cut_map.size();
  summary.learned = std::ranges::any_of(args.needs_learning, [](std::uint8_t flag) { return flag == 1; });
  // Compared with the table taken at setup, not with the last round's.
  summary.changed = !(view_choice_table(*args.engine) == args.snapshot);
  return summary;
}

}  // namespace tavn
