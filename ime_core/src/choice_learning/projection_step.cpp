// SPDX-License-Identifier: Apache-2.0
// The end of a pass that certified new cuts: the nearest weights to the anchors that satisfy every
// cut so far, rounded to binary64 and written into a fresh copy of the snapshot as the writer's
// contribution, which becomes the live choice table.
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "ime_core/choice_learning/choice_solve.h"
#include "ime_core/choice_learning/choice_table.h"
#include "ime_core/choice_learning/signed_weight_commit.h"
#include "ime_core/choice_projection/kkt_projection.h"
#include "ime_core/user_model/binary64_rounding.h"
#include "ime_core/user_model/signed_writer.h"

namespace tavn {
namespace {

std::unexpected<CorrectionFailure> failed(std::string text) {
  return std::unexpected(CorrectionFailure{std::move(text)});
}

}  // namespace

std::expected<void, CorrectionFailure> project_and_commit(ChoiceSolveArgs& args) {
  std::set<ChoiceFeature> features;
  for (const auto& [key, cut] : args.certified_cut_map) {
    for (const auto& [feature, coefficient] : cut.row) features.insert(feature);
  }
  const std::vector<ChoiceFeature> coordinates(features.begin(), features.end());
  std::vector<Cut> cuts;
  cuts.reserve(args.certified_cut_map.size());
  for (const auto& [key, cut] : args.certified_cut_map) {
    Cut dense{std::vector<std::int64_t>(coordinates.size(), 0), cut.rhs};
    // Both walk features in order, so each row entry is found by moving forward.
    std::size_t j = 0;
    for (const auto& [feature, coefficient] : cut.row) {
      while (coordinates[j] != feature) ++j;
      dense.a[j] = coefficient;
    }
    cuts.push_back(std::move(dense));
  }

  ++args.projections;
  auto outcome = project_with_kkt(cuts, coordinates.size(), *args.budget);
  if (!outcome) return failed(std::move(outcome.error()));
  if (auto* ray = std::get_if<FarkasRay>(&*outcome)) {
    return std::unexpected(CorrectionFailure{InfeasibleCertificate{coordinates, std::move(cuts), std::move(*ray)}});
  }
  const std::vector<Rat>& point = std::get<KktProjection>(*outcome).point;

  args.current_point.clear();
  std::map<ChoiceFeature, double> rounded;
  for (std::size_t j = 0; j < coordinates.size() && j < point.size(); ++j) {
    const auto anchor = args.anchor_weights.find(coordinates[j]);
    Rat x = anchor == args.anchor_weights.end() ? point[j] : rat_add_sub(anchor->second, point[j], false);
    auto weight = round_to_binary64(x);
    if (!weight) return failed(std::move(weight.error()));
    rounded.emplace(coordinates[j], *weight);
    args.current_point.emplace(coordinates[j], std::move(x));
  }

  ChoiceModel working = args.snapshot;
  if (auto committed = commit_signed_weights(working, args.writer, args.base, rounded); !committed) {
    return failed(signed_evidence_error_text(committed.error()));
  }
  user_layer_table(*args.engine) = std::move(working);
  return {};
}

}  // namespace tavn
