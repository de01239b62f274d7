// SPDX-License-Identifier: Apache-2.0
// The weight solve on small zh engines, through the realtime decoder and the frozen replay: the
// fit, its certificates checked with the test's own arithmetic, and an infeasible pair of targets.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/choice_commit/realtime_solve_decoder.h"
#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/choice_learning/choice_solve.h"
#include "ime_core/choice_learning/choice_table.h"
#include "ime_core/choice_projection/kkt_projection.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/terminal_score/exact_path_score.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;

// Teaches the engine to rank a chosen candidate first and checks the result in exact rational
// arithmetic. A test takes records from a page, passes them as targets to the solve, and then
// reads the state left in the solve arguments: the certified cuts, the current point and the
// counters. A solved case must satisfy each cut with the smallest change of weights, while two
// contradicting targets must yield a certificate that no weights satisfy them. The arguments are
// replaced by the next solve, so they have to be inspected before it.
std::string failure_text(const CorrectionOutcome& outcome) {
  if (outcome) return "done";
  const auto* text = std::get_if<std::string>(&outcome.error().value);
  return text ? *text : "infeasible";
}

mpq_class exact(double x) { return mpq_class(x); }  // GMP takes a binary64 exactly

// Gives the weight a feature had before the solve, which is the anchor that changes are measured
// from. A word without an entry counts as 0.0, just as if it had been stored with no effect.
double snapshot_weight(const ChoiceModel& table, const ChoiceFeature& feature) {
  if (feature.is_pair()) return choice_pair_lookup(table, feature.word, *feature.next_word);
  const auto found = table.combined_words.find(feature.word);
  return found == table.combined_words.end() ? 0.0 : found->second;
}

class WeightSolveTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    // Each syllable has at least two single-character words besides the longer ones, so nihaowomen
    // has enough full readings for a test to pick the fourth.
    build({{kNihao, 30, {"ni'hao"}},
           {"拟好", 3, {"ni'hao"}},
           {kHao, 5, {"hao"}},
           {kNi, 4, {"ni"}},
           {"泥", 3, {"ni"}},
           {"号", 3, {"hao"}},
           {"我们", 20, {"wo'men"}},
           {"我", 10, {"wo"}},
           {"握", 2, {"wo"}},
           {"们", 2, {"men"}},
           {"门", 4, {"men"}}});
  }

  // The page's records in page order (absent ones too) for a page of nine.
  std::vector<std::optional<NativeChoice>> page(std::string_view keys) {
    RealtimeQuery query;
    query.keys = keys;
    query.desired_count = 9;
    auto product = realtime_query(handle_, query);
    EXPECT_TRUE(product) << product.error();
    return product ? product->native_choices : std::vector<std::optional<NativeChoice>>{};
  }

  static bool full(const std::optional<NativeChoice>& record, std::string_view keys) {
    // Empty entries, partial choices and records that read fewer keys than the page was asked for
    // do not count.
    return record && record->origin != ChoiceOrigin::partial && record->display.key_count == keys.size();
  }

  static RealtimeQuery view_of(std::string_view keys) {
    RealtimeQuery view;
    view.keys = keys;
    // A target is about the first place alone, so the view asks for one candidate and not for a
    // page.
    view.desired_count = 1;
    return view;
  }

  CorrectionOutcome solve(const std::vector<CorrectionTarget>& targets) {
    // Each solve starts with a new budget, so a second solve in the same test is not charged for
    // the first.
    budget_ = make_projection_budget(10'000, 100'000, steady_monotonic_clock());
    // The arguments are kept in a member because the tests read the cuts, slots and counters from
    // them after the solve has returned.
    args_ = std::make_unique<ChoiceSolveArgs>(
        new_choice_solve_args(targets, budget_, handle_, realtime_solve_decoder(), "writer-w"));
    return solve_choice_weights(*args_);
  }

  // Every certified cut holds at the current point, and that point is the smallest change from
  // the anchors that satisfies them: stationarity, dual feasibility and complementarity against
  // the multipliers of the projection run again on the same cuts.
  void expect_certified_optimum() {
    const ChoiceSolveArgs& args = *args_;
    // The ordered set gives every feature one coordinate, in the same order on each run, and
    // removes features shared by several cuts.
    std::set<ChoiceFeature> features;
    for (const auto& [key, cut] : args.certified_cut_map) {
      for (const auto& [feature, coefficient] : cut.row) features.insert(feature);
    }
    const std::vector<ChoiceFeature> order(features.begin(), features.end());
    // The point must have exactly the features that occur in the cuts, with none left over that no
    // cut mentions.
    ASSERT_EQ(order.size(), args.current_point.size());
    std::vector<mpq_class> y;  // x - x0
    for (const ChoiceFeature& feature : order) {
      // The subtraction is done on rationals, so the comparisons below need no tolerance.
      y.push_back(args.current_point.at(feature).value() - exact(snapshot_weight(args.snapshot, feature)));
    }
    std::vector<Cut> cuts;
    for (const auto& [key, cut] : args.certified_cut_map) {
      // A sparse row becomes a dense one with zeros for the features it lacks. Its right-hand side
      // bounds the change from the anchors, not the weights themselves, which is why it is
      // compared with y.
      Cut dense{std::vector<std::int64_t>(order.size(), 0), cut.rhs};
      mpq_class lhs = 0;
      for (const auto& [feature, coefficient] : cut.row) {
        // The search succeeds for every row, because the order was collected from these same rows.
        const std::size_t j = std::find(order.begin(), order.end(), feature) - order.begin();
        dense.a[j] = coefficient;
        lhs += y[j] * coefficient;
      }
      EXPECT_GE(lhs, cut.rhs.value()) << key.identity;
      cuts.push_back(std::move(dense));
    }
    ProjectionBudget again = make_projection_budget(10'000, 100'000, steady_monotonic_clock());
    auto projected = project_with_kkt(cuts, order.size(), again);
    ASSERT_TRUE(projected) << projected.error();
    // The projection can also end in something other than an optimum, so the alternative is
    // checked before its multipliers are used.
    const auto* kkt = std::get_if<KktProjection>(&*projected);
    ASSERT_NE(kkt, nullptr);
    std::vector<mpq_class> combination(order.size());
    for (std::size_t p = 0; p < kkt->active_cuts.size(); ++p) {
      const mpq_class& lambda = kkt->multipliers[p].value();
      EXPECT_GE(lambda, 0);
      // Active cuts are indices into the dense list, and the multiplier at the same place p
      // belongs to them.
      const Cut& cut = cuts[kkt->active_cuts[p]];
      mpq_class lhs = 0;
      for (std::size_t j = 0; j < order.size(); ++j) {
        combination[j] += lambda * cut.a[j];
        lhs += y[j] * cut.a[j];
      }
      // A cut that carries a multiplier has to hold with equality. One with slack could not be
      // what limits the change.
      EXPECT_EQ(lhs, cut.b.value()) << "active cut " << kkt->active_cuts[p] << " is not tight";
    }
    // The smallest change is a combination of the active normals. With a single cut of row (1, -1)
    // and bound 2, the multiplier is 1 and the change is (1, -1), which gives 1 + 1 = 2 and is
    // tight.
    for (std::size_t j = 0; j < order.size(); ++j) EXPECT_EQ(combination[j], y[j]) << "coordinate " << j;
  }

  // The budget is declared before the arguments that were made with it, so it is destroyed after
  // them.
  ProjectionBudget budget_;
  std::unique_ptr<ChoiceSolveArgs> args_;
};

TEST_F(WeightSolveTest, TheSecondThenTheFourthCandidateOfAPageIsLearned) {
  const std::string keys = "nihaowomen";
  // Both ranks run on the same engine, so the fourth candidate is picked from a page that already
  // reflects what was learned for the second.
  for (const std::size_t rank : {2u, 4u}) {
    SCOPED_TRACE(rank);
    const auto shown = page(keys);
    ASSERT_GE(shown.size(), rank);
    // The rank-th candidate that is a sentence or whole over all keys.
    std::size_t seen = 0;
    std::optional<NativeChoice> chosen;
    for (const auto& record : shown) {
      // The counter goes up for full readings alone, so partial choices between them do not shift
      // the rank.
      if (full(record, keys) && ++seen == rank) chosen = record;
    }
    ASSERT_TRUE(chosen);
    const std::vector<CorrectionTarget> targets{{view_of(keys), *chosen}};
    auto outcome = solve(targets);
    ASSERT_TRUE(outcome) << failure_text(outcome);
    EXPECT_TRUE(outcome->learned);
    EXPECT_TRUE(outcome->changed);
    EXPECT_GE(outcome->projections, 1u);
    // Each projection is followed by another decode that looks for a violated cut, and the last
    // decode finds none. One projection therefore means two decodes.
    EXPECT_EQ(outcome->decodes, outcome->projections + 1);  // one decode per pass
    EXPECT_EQ(outcome->certified_cuts, args_->certified_cut_map.size());
    EXPECT_EQ(args_->needs_learning, std::vector<std::uint8_t>{1});
    ASSERT_TRUE(args_->positive_slots[0]);
    // The reading that the solve pushes to the front is the very one chosen, by identity and not
    // just by text.
    EXPECT_EQ(args_->positive_slots[0]->identity, query_identity_digest(*chosen));
    expect_certified_optimum();

    const auto fresh = page(keys);
    ASSERT_FALSE(fresh.empty());
    ASSERT_TRUE(fresh.front());
    // A new page is decoded with the learned weights, which shows that the result reached the
    // engine and not just the arguments.
    EXPECT_EQ(fresh.front()->display.text, chosen->display.text);
    EXPECT_TRUE(view_choice_table(handle_).actors.contains("writer-w"));
  }
}

TEST_F(WeightSolveTest, ATargetAlreadyFirstTakesOneDecode) {
  const std::string keys = "nihaowomen";
  const auto shown = page(keys);
  ASSERT_TRUE(full(shown.front(), keys));
  const ChoiceModel before = view_choice_table(handle_);
  auto outcome = solve({{view_of(keys), *shown.front()}});
  ASSERT_TRUE(outcome) << failure_text(outcome);
  // One decode confirms the target, so there is no projection, no cut and no change. This agrees
  // with the rule of one decode more than projections.
  EXPECT_EQ(*outcome, (SolveSummary{1, 0, 0, false, false}));
  EXPECT_EQ(view_choice_table(handle_), before);
}

// A published view keeps the table it holds while the solve writes its own copy.
TEST_F(WeightSolveTest, APublishedViewKeepsItsTable) {
  const std::string keys = "nihaowomen";
  const auto shown = page(keys);
  std::optional<NativeChoice> second;
  // The search starts behind the front record, since a target that is already first would leave
  // the table as it was and prove nothing here.
  for (std::size_t i = 1; i < shown.size() && !second; ++i) {
    if (full(shown[i], keys)) second = shown[i];
  }
  ASSERT_TRUE(second);
  // The copy is taken before the solve, which writes through the fixture's own handle.
  const EngineHandle published = handle_;
  const ChoiceModel before = view_choice_table(published);
  auto outcome = solve({{view_of(keys), *second}});
  ASSERT_TRUE(outcome) << failure_text(outcome);
  EXPECT_EQ(view_choice_table(published), before);
  EXPECT_NE(view_choice_table(handle_), before);
}

TEST_F(WeightSolveTest, TwoTargetsOfOneQueryWithDifferentTextsAreInfeasible) {
  const std::string keys = "nihaowomen";
  std::vector<NativeChoice> candidates;
  for (const auto& record : page(keys)) {
    if (full(record, keys)) candidates.push_back(*record);
  }
  ASSERT_GE(candidates.size(), 2u);
  ASSERT_NE(candidates[0].display.text, candidates[1].display.text);
  // Each target demands the first place for its own text under the same query, and both cannot
  // have it.
  auto outcome = solve({{view_of(keys), candidates[1]}, {view_of(keys), candidates[0]}});
  ASSERT_FALSE(outcome);
  const auto* proof = std::get_if<InfeasibleCertificate>(&outcome.error().value);
  ASSERT_NE(proof, nullptr) << failure_text(outcome);

  // The fields are the certified rows' features in feature order.
  std::set<ChoiceFeature> features;
  for (const auto& [key, cut] : args_->certified_cut_map) {
    for (const auto& [feature, coefficient] : cut.row) features.insert(feature);
  }
  EXPECT_EQ(proof->fields, std::vector<ChoiceFeature>(features.begin(), features.end()));
  ASSERT_EQ(proof->cuts.size(), args_->certified_cut_map.size());
  // Cut k is the k-th certified cut in (target, identity) order.
  std::size_t k = 0;
  for (const auto& [key, cut] : args_->certified_cut_map) EXPECT_EQ(proof->cuts[k++].b, cut.rhs);

  // The ray: non-negative multipliers whose combination of the normals is zero while the combined
  // right-hand side is positive.
  mpq_class rhs = 0;
  // A weighted sum of the cuts must cancel on the left and stay positive on the right. For y1 - y2
  // >= 1 and y2 - y1 >= 1 with multipliers 1 and 1, the sum reads 0 >= 2, which no change
  // satisfies.
  std::vector<mpq_class> combination(proof->fields.size());
  ASSERT_FALSE(proof->ray.empty());
  for (const RayEntry& entry : proof->ray) {
    // The entry's index is checked before it is used to pick a cut.
    ASSERT_LT(entry.cut, proof->cuts.size());
    ASSERT_GE(entry.multiplier.sign(), 0);
    const Cut& cut = proof->cuts[entry.cut];
    ASSERT_EQ(cut.a.size(), proof->fields.size());
    rhs += entry.multiplier.value() * cut.b.value();
    for (std::size_t i = 0; i < combination.size(); ++i) {
      combination[i] += entry.multiplier.value() * mpq_class(static_cast<long>(cut.a[i]));
    }
  }
  for (const mpq_class& c : combination) EXPECT_EQ(c, 0);
  EXPECT_GT(rhs, 0);
  EXPECT_GE(args_->projections, 1u);
}

}  // namespace
}  // namespace tavn
