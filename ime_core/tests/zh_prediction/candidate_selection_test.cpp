// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/candidate_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/exact_kernel.h"
#include "ime_core/zh_prediction/exact_scores.h"
#include "kernel_fixture.h"

namespace tavn {
namespace {

// v exactly, for any binary64 v >= 0.
ScaledNumber number(double v) {
  // Zero has no significand in [1, 2), so it takes its own form.
  if (v == 0) return ScaledNumber::zero();
  int exponent = 0;
  const double fraction = std::frexp(v, &exponent);  // in [1/2, 1)
  // Doubling the fraction and lowering the exponent by one puts the significand in [1, 2). For
  // 0.375 frexp gives 0.75 and -1, which becomes 1.5 and -2. Both steps are exact, so equal inputs
  // give equal fields and can be compared directly.
  return {fraction * 2, exponent - 1};
}

// The caller must pass lo no greater than hi; nothing here checks or swaps them.
ScaledInterval between(double lo, double hi) { return {number(lo), number(hi)}; }
ScaledInterval point(double v) { return between(v, v); }

// get_d truncates, so the result is only close to the fraction. The tests use it to place bounds
// with room to spare and never to decide an order.
double to_double(const ExactFraction& f) { return mpq_class(f.numerator, f.denominator).get_d(); }

CandidateRecord candidate(std::string surface, ScaledInterval probability) {
  // Counted before the move below, which empties surface; initializers in braces run from left to
  // right. The utility is the probability times the characters, so 中国 at 0.25 has a utility of
  // 0.5.
  const std::uint64_t characters = count_char_starts(surface);
  return {std::move(surface), {}, probability, scale_interval_by_count(probability, characters).value()};
}

using kernel_fixture::segmented_engine;

// Everything one selection keeps between steps. The state holds the candidates with their gains
// and the exact work done so far, and the stats hold what has been emitted. Each step either emits
// one candidate, asks for the queue to be popped, reports completion or fails, and the next step
// carries on from what it left.
struct Selection {
  std::shared_ptr<Engine> engine;
  std::unique_ptr<PredictionSource> source;
  PredictionContext context;
  SelectionState state;
  SearchStats stats;

  explicit Selection(std::shared_ptr<Engine> e = segmented_engine(), std::string text = "人")
      : engine(std::move(e)), source(kernel_fixture::source(engine)), context{std::move(text), false} {}

  // The order of adding matters to the tests, since state.gains is indexed like state.candidates.
  void add(std::string surface, ScaledInterval probability) {
    state.candidates.push_back(candidate(std::move(surface), probability));
  }
  // As if emitted earlier, for the cases that start there.
  void mark_emitted(const CandidateRecord& record) {
    // These three lists grow together, one entry per emission. gains_emitted is left as it was, so
    // the next step still has this emission to work into the gains.
    stats.emitted.push_back(record);
    state.emitted_surfaces.push_back(record.surface);
    stats.rows.push_back({false, {}, record.surface, record.utility, std::nullopt});
  }
  PredictionResult<SelectionOutcome> step(std::uint64_t desired, std::uint64_t queue_length,
                                          ScaledNumber bound = ScaledNumber::zero(),
                                          const CancelFlag* cancel = nullptr) {
    return select_candidate(state, stats, desired, queue_length, bound, *source, context, cancel);
  }
  std::vector<std::string> emitted() const { return state.emitted_surfaces; }
};

TEST(CandidateGain, CountsTheCharactersBeyondTheLongestEmittedPrefixLessTheEmittedExtensions) {
  struct Case {
    const char* name;
    CandidateRecord x;
    std::vector<CandidateRecord> emitted;
    ScaledInterval gain;
  };
  // The outward case: 中 lies in [0.5, 0.75] and 中国 in [0.125, 0.25]. The lower end loses the most,
  // 0.5 - 0.25 = 0.25, and the upper end the least, 0.75 - 0.125 = 0.625. 中国人 is not taken off as
  // well, because 中国 already covers it. The siblings 中国 and 中人 do not cover each other, so both
  // count: 0.5 - 0.125 - 0.25 = 0.125.
  const std::vector<Case> cases = {
      {"nothing emitted: the utility", candidate("中国", between(0.25, 0.5)), {}, between(0.5, 1)},
      {"an unrelated emission changes nothing", candidate("中国", between(0.25, 0.5)),
       {candidate("人", point(0.5))}, between(0.5, 1)},
      {"three Han characters past an emitted two-character prefix count one", candidate("中国人", point(0.125)),
       {candidate("中", point(0.5)), candidate("中国", point(0.25))}, point(0.125)},
      {"only the nearest emitted extension is taken off, rounded outward", candidate("中", between(0.5, 0.75)),
       {candidate("中国", between(0.125, 0.25)), candidate("中国人", point(0.0625))}, between(0.25, 0.625)},
      {"sibling extensions add up", candidate("中", point(0.5)),
       {candidate("中国", point(0.125)), candidate("中人", point(0.25))}, point(0.125)},
      {"extensions that cover the probability leave no gain", candidate("中", point(0.25)),
       {candidate("中国", between(0.25, 0.5))}, ScaledInterval::zero()},
      {"the candidate itself emitted", candidate("中", point(0.5)), {candidate("中", point(0.5))},
       ScaledInterval::zero()},
  };
  for (const Case& c : cases) {
    const auto gain = candidate_gain(c.x, c.emitted);
    ASSERT_TRUE(gain.has_value()) << c.name << ": " << gain.error().text;
    // Exact equality is fair here, since all the numbers are sums of a few powers of two and lose
    // nothing in rounding.
    EXPECT_EQ(*gain, c.gain) << c.name;
  }
}

TEST(CompareCandidateBounds, GainThenUtilityThenProbabilityThenSurface) {
  struct Case {
    const char* name;
    CandidateRecord a;
    ScaledInterval gain_a;
    CandidateRecord b;
    ScaledInterval gain_b;
    BoundsOrder expected;
  };
  // The utility is given freely and not worked out from the characters, so that one key can differ
  // while the others stay equal.
  const auto r = [](const char* surface, ScaledInterval probability, ScaledInterval utility) {
    return CandidateRecord{surface, {}, probability, utility};
  };
  const ScaledInterval p = point(0.25);
  // A key decides only when the intervals lie strictly apart. The next key is reached only when
  // both intervals are equal points; overlapping or touching ones could hide either order and
  // leave the result undecided. So [0, 0.5] against zero is open, because the true value may be
  // zero too. In the bytewise case 国 begins with E5 and 民 with E6, so 国 goes first.
  const std::vector<Case> cases = {
      {"gain above", r("中", p, p), between(0.5, 0.75), r("人", p, p), between(0.25, 0.375), BoundsOrder::first},
      {"gain below", r("中", p, p), between(0.25, 0.375), r("人", p, p), between(0.5, 0.75), BoundsOrder::second},
      {"gains overlap", r("中", p, p), between(0.25, 0.5), r("人", p, p), between(0.375, 0.75),
       BoundsOrder::undecided},
      {"touching ends are not apart", r("中", p, p), between(0.5, 0.75), r("人", p, p), between(0.25, 0.5),
       BoundsOrder::undecided},
      {"a zero lower end proves nothing", r("中", p, p), between(0, 0.5), r("人", p, p), ScaledInterval::zero(),
       BoundsOrder::undecided},
      {"zero below any non-zero", r("中", p, p), ScaledInterval::zero(), r("人", p, p), point(0.125),
       BoundsOrder::second},
      {"equal gain points: utility decides", r("中", p, point(0.5)), point(0.25), r("人", p, point(0.25)),
       point(0.25), BoundsOrder::first},
      {"equal gain points, overlapping utility", r("中", p, between(0.25, 0.5)), point(0.25),
       r("人", p, between(0.375, 0.75)), point(0.25), BoundsOrder::undecided},
      {"equal gain and utility points: probability decides", r("中", point(0.125), p), point(0.25), r("人", p, p),
       point(0.25), BoundsOrder::second},
      {"all equal points: a proper prefix first", r("中", p, p), p, r("中国", p, p), p, BoundsOrder::first},
      {"all equal points: its extension after", r("中国", p, p), p, r("中", p, p), p, BoundsOrder::second},
      {"all equal points: bytewise", r("民", p, p), p, r("国", p, p), p, BoundsOrder::second},
      {"all zero, the same surface", r("中", {}, {}), {}, r("中", {}, {}), {}, BoundsOrder::equal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_candidate_bounds(c.a, c.gain_a, c.b, c.gain_b), c.expected) << c.name;
  }
}

TEST(SelectCandidate, WaitsCompletesOrFailsWithoutEmitting) {
  struct Case {
    const char* name;
    std::vector<CandidateRecord> found;
    std::vector<CandidateRecord> emitted;
    std::uint64_t desired;
    std::uint64_t queue_length;
    ScaledNumber bound;
    std::optional<SelectionOutcome> outcome;  // none: the failure below
    const char* failure = "";
  };
  const CandidateRecord zhongguo = candidate("中国", point(0.25));  // gain 0.5 while nothing is emitted
  // To be emitted, a gain must be strictly above the queue's bound: with a gain of 0.5, a bound of
  // 0.5 waits just as a bound of 1 does. In the last case 中 has 0.25 and the emitted 中国 takes all
  // of it, so its gain is zero.
  const std::vector<Case> cases = {
      {"nothing found, empty queue", {}, {}, 3, 0, {}, SelectionOutcome::complete},
      {"nothing found, more queued", {}, {}, 3, 2, number(1), SelectionOutcome::pop},
      {"everything found is emitted, more queued", {zhongguo}, {zhongguo}, 3, 1, number(1), SelectionOutcome::pop},
      {"everything found is emitted, empty queue", {zhongguo}, {zhongguo}, 3, 0, {}, SelectionOutcome::complete},
      {"enough emitted, more queued", {zhongguo, candidate("人", point(0.25))}, {zhongguo}, 1, 1, number(0.25),
       SelectionOutcome::pop},
      {"enough emitted, nothing queued", {zhongguo, candidate("人", point(0.25))}, {zhongguo}, 1, 0, {},
       std::nullopt, "exhausted_tree_exact_order_contract_violation"},
      {"the queue bound equals the best gain", {zhongguo}, {}, 3, 1, number(0.5), SelectionOutcome::pop},
      {"the queue bound is above the best gain", {zhongguo}, {}, 3, 1, number(1), SelectionOutcome::pop},
      {"a zero gain waits while anything is queued, even under a zero bound",
       {zhongguo, candidate("中", point(0.25))}, {zhongguo}, 3, 1, ScaledNumber::zero(), SelectionOutcome::pop},
  };
  for (const Case& c : cases) {
    Selection s;
    s.state.candidates = c.found;
    for (const CandidateRecord& e : c.emitted) s.mark_emitted(e);
    // Taken after the earlier emissions are entered, so the checks below see only what the step
    // itself adds, which must be nothing.
    const std::size_t rows = s.stats.rows.size();
    const auto outcome = s.step(c.desired, c.queue_length, c.bound);
    if (c.outcome) {
      ASSERT_TRUE(outcome.has_value()) << c.name << ": " << outcome.error().text;
      EXPECT_EQ(*outcome, *c.outcome) << c.name;
    } else {
      ASSERT_FALSE(outcome.has_value()) << c.name;
      EXPECT_EQ(outcome.error().text, c.failure) << c.name;
    }
    EXPECT_EQ(s.stats.rows.size(), rows) << c.name;
    EXPECT_EQ(s.stats.emitted.size(), c.emitted.size()) << c.name;
    // These cases are settled by lists, queue length and intervals alone; an entry here would mean
    // that exact probabilities had been worked out without need.
    EXPECT_TRUE(s.state.exact.prefixes.empty()) << c.name;  // no exact work
  }
}

TEST(SelectCandidate, IntervalsThatDecideEmitWithoutExactWorkInOrderOfGain) {
  Selection s;
  s.add("人民", point(0.0625));           // gain 0.125
  s.add("中", point(0.5));                // gain 0.5, then 0
  s.add("中国人", point(0.125));          // gain 0.375, then 0.25 past the emitted 中
  s.add("中国", point(0.125));            // gain 0.25, then 0.125, then 0 under the emitted 中国人

  // 0.4375 lies between the best gain, 0.5 for 中, and the next, 0.375 for 中国人. The first step can
  // therefore emit, and the second has to wait.
  const ScaledNumber bound = number(0.4375);
  ASSERT_EQ(s.step(5, 2, bound).value(), SelectionOutcome::emitted);
  ASSERT_EQ(s.stats.rows.size(), 1u);
  const PredictionRow& first = s.stats.rows[0];
  EXPECT_EQ(first.surface, "中");
  EXPECT_TRUE(first.frontier_open);
  EXPECT_EQ(first.frontier_bound, bound);
  EXPECT_EQ(first.gain, point(0.5));
  // A proof is attached only when exact scores were needed to find the winner.
  EXPECT_FALSE(first.proof.has_value());
  EXPECT_EQ(s.stats.emitted[0].surface, "中");
  // The tokens were empty in the candidate; the step fills them in when it emits.
  EXPECT_EQ(s.stats.emitted[0].new_tokens, std::vector<std::string>{"中"});
  EXPECT_EQ(s.stats.emitted[0].probability, point(0.5));

  // Past the emitted 中, 中国人 gains two characters and 中国 one.
  EXPECT_EQ(s.step(5, 2, bound).value(), SelectionOutcome::pop);  // 0.25 < bound
  EXPECT_EQ(s.state.gains_emitted, 1u);
  // 中国人 has two characters beyond 中, so 2 × 0.125 = 0.25.
  EXPECT_EQ(s.state.gains[2], point(0.25));
  // 中国 has one character beyond 中, so its utility of 0.25 shrinks to a gain of 0.125.
  EXPECT_EQ(s.state.gains[3], point(0.125));

  ASSERT_EQ(s.step(5, 1, number(0.1875)).value(), SelectionOutcome::emitted);
  EXPECT_EQ(s.stats.rows.back().surface, "中国人");
  EXPECT_EQ(s.stats.rows.back().gain, point(0.25));
  // The tokens are counted from the end of the context and not from the emitted 中, so the whole
  // surface is split into 中国 and 人.
  EXPECT_EQ(s.stats.emitted.back().new_tokens, (std::vector<std::string>{"中国", "人"}));

  // The queue is empty: no frontier, and the intervals alone order what is left.
  ASSERT_EQ(s.step(5, 0).value(), SelectionOutcome::emitted);
  EXPECT_EQ(s.stats.rows.back().surface, "人民");
  EXPECT_FALSE(s.stats.rows.back().frontier_open);
  EXPECT_EQ(s.state.gains[0], point(0.125));
  // One character at 0.125, less the 0.125 of the emitted extension, leaves zero.
  EXPECT_EQ(s.state.gains[3], ScaledInterval::zero());  // 中国人 covers all 中国 had

  // A zero gain waits for the queue to empty, then comes in its turn.
  EXPECT_EQ(s.step(5, 1, ScaledNumber::zero()).value(), SelectionOutcome::pop);
  ASSERT_EQ(s.step(5, 0).value(), SelectionOutcome::emitted);
  EXPECT_EQ(s.stats.rows.back().surface, "中国");
  EXPECT_EQ(s.stats.rows.back().gain, ScaledInterval::zero());
  // All four candidates are emitted and the queue is empty, so the selection completes although
  // five were asked for.
  EXPECT_EQ(s.step(5, 0).value(), SelectionOutcome::complete);

  EXPECT_EQ(s.emitted(), (std::vector<std::string>{"中", "中国人", "人民", "中国"}));
  // Records and rows must stay in step, entry for entry, since readers match them by index.
  ASSERT_EQ(s.stats.emitted.size(), s.stats.rows.size());
  for (std::size_t i = 0; i < s.stats.rows.size(); ++i) {
    EXPECT_EQ(s.stats.emitted[i].surface, s.stats.rows[i].surface);
    EXPECT_FALSE(s.stats.rows[i].proof.has_value());
  }
  EXPECT_TRUE(s.state.exact.prefixes.empty());
  EXPECT_EQ(s.stats.budget.comparisons, 0u);
}

// Gains kept from one emission to the next must be those worked out afresh against the grown
// list: an emission changes the candidates it extends, those it is a prefix of, and those it
// stands between with an extension emitted earlier.
TEST(SelectCandidate, GainsAfterEachEmissionAreThoseWorkedOutAfresh) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, double>> emissions;  // in order, each with its probability
  };
  // In the third case 中 first loses the 0.0625 of 中国人: 0.5 - 0.0625 = 0.4375. Once 中国 is emitted
  // it stands nearer and replaces that share, so the gain is 0.5 - 0.125 = 0.375. Taking both off
  // would give 0.3125.
  const std::vector<Case> cases = {
      {"the newest extends a candidate", {{"人", 0.25}, {"中", 0.25}}},
      {"the newest is an extension of a candidate", {{"人", 0.25}, {"中国", 0.125}}},
      {"the newest stands between a candidate and its emitted extension", {{"中国人", 0.0625}, {"中国", 0.125}}},
      {"the newest is a candidate itself", {{"人民", 0.03125}, {"中国人", 0.0625}}},
      {"unrelated emissions", {{"人", 0.25}, {"人民", 0.03125}, {"国", 0.125}}},
  };
  for (const Case& c : cases) {
    Selection s;
    s.add("中", point(0.5));
    s.add("中国", point(0.25));
    s.add("中国人", point(0.125));
    s.add("中人", point(0.125));
    s.add("人民", point(0.0625));
    for (const auto& [surface, probability] : c.emissions) {
      s.mark_emitted(candidate(surface, point(probability)));
      // A bound of 64 is far above every gain here, so the step brings the gains up to date and
      // then waits without emitting anything of its own.
      ASSERT_EQ(s.step(9, 1, number(64)).value(), SelectionOutcome::pop) << c.name;
      ASSERT_EQ(s.state.gains.size(), s.state.candidates.size()) << c.name;
      for (std::size_t i = 0; i < s.state.candidates.size(); ++i) {
        // The kept gain is compared with one computed from the full emitted list, which would show
        // an update that was missed or applied twice.
        EXPECT_EQ(s.state.gains[i], candidate_gain(s.state.candidates[i], s.stats.emitted).value())
            << c.name << ", " << s.state.candidates[i].surface << " after " << surface;
      }
    }
  }
}

TEST(SelectCandidate, EqualScoresGoBySurfaceAProperPrefixFirst) {
  Selection s;
  s.add("中国", ScaledInterval::zero());
  s.add("民", point(0.25));
  s.add("中", ScaledInterval::zero());
  s.add("国", point(0.25));
  // The queue length is 0 because 中 and 中国 have zero gain and would wait while anything was
  // queued.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(s.step(4, 0).value(), SelectionOutcome::emitted);
  // The two gains of 0.25 come first, ordered by bytes, then the two zeros, with 中 before its
  // extension. Equal points are decided by the surface without exact scores, so no row carries a
  // proof.
  EXPECT_EQ(s.emitted(), (std::vector<std::string>{"国", "民", "中", "中国"}));
  for (const PredictionRow& row : s.stats.rows) EXPECT_FALSE(row.proof.has_value()) << row.surface;
}

// The fixture's words with intervals wide enough that no two can be ordered without exact scores.
struct Overlapping {
  // Every surface gets the same interval, from far below the smallest exact probability to twice
  // the largest. The true value is inside, but the intervals say nothing about the order, so each
  // choice has to go through exact scores.
  Selection s;
  std::vector<std::string> surfaces = {"中", "人民", "国", "中国", "民", "人", "华夏"};

  explicit Overlapping(std::shared_ptr<Engine> engine = segmented_engine(), std::string context = "人")
      : s(std::move(engine), std::move(context)) {
    // The memo and the budget are local, so working out the interval leaves no trace in the
    // selection's own exact state or counters.
    ExactPrefixMemo memo;
    ExactBitBudget budget;
    double low = 1, high = 0;
    for (const std::string& surface : surfaces) {
      const auto exact = exact_text_probability(memo, *s.source, s.context, surface, budget, nullptr);
      const double p = to_double(exact.value());
      low = std::min(low, p);
      high = std::max(high, p);
    }
    // A second loop is needed because the common interval is known only after all the surfaces
    // have been scored.
    for (const std::string& surface : surfaces) s.add(surface, between(low / 1024, high * 2));
  }
};

// The exact scores of a text against the emitted list, worked out afresh.
CandidateExactScores fresh_scores(Selection& s, const std::string& text, const std::vector<std::string>& emitted) {
  ExactPrefixMemo memo;
  ExactBitBudget budget;
  return exact_candidate_scores(memo, *s.source, s.context, text, emitted, budget, nullptr).value();
}

// Greater: a ranks first.
std::strong_ordering exact_rank(const CandidateExactScores& a, const std::string& sa, const CandidateExactScores& b,
                                const std::string& sb) {
  ExactBitBudget budget;
  // The first field that differs decides, in the order gain, utility, probability.
  for (auto field : {&CandidateExactScores::gain, &CandidateExactScores::utility, &CandidateExactScores::probability}) {
    const auto order = exact_fraction_cmp(a.*field, b.*field, budget, nullptr).value();
    if (order != 0) return order;
  }
  // The operands are swapped because greater means ranked first and the smaller surface goes
  // first. For 中 against 中国 this compares 中国 with 中 and gives greater.
  return sb <=> sa;
}

TEST(SelectCandidate, ExactResolutionEmitsInExactOrderWithCertificatesThatReverify) {
  Overlapping o;
  Selection& s = o.s;
  // With an empty queue no step can answer pop, so each round emits one candidate until the
  // selection completes.
  while (true) {
    const auto outcome = s.step(o.surfaces.size(), 0);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().text;
    if (*outcome == SelectionOutcome::complete) break;
    ASSERT_EQ(*outcome, SelectionOutcome::emitted);
  }
  ASSERT_EQ(s.stats.rows.size(), o.surfaces.size());

  std::vector<std::string> before;
  for (const PredictionRow& row : s.stats.rows) {
    SCOPED_TRACE(row.surface);
    // Counts the candidates still open when this row was chosen, its own included.
    const std::size_t left = o.surfaces.size() - before.size();
    if (left == 1) {  // the last one has nothing to be ordered against
      EXPECT_FALSE(row.proof.has_value());
      before.push_back(row.surface);
      continue;
    }
    ASSERT_TRUE(row.proof.has_value());
    // Finding the best of the open candidates takes one comparison for each of the others: six
    // certificates in the first of the seven rows, one in the sixth.
    EXPECT_EQ(row.proof->certificates.size(), left - 1);  // every pair was undecided
    // Gains depend on what is already emitted, so the scores are worked out against the list as it
    // stood before this row.
    const CandidateExactScores scores = fresh_scores(s, row.surface, before);
    EXPECT_EQ(row.proof->scores, scores);

    for (const OrderCertificate& c : row.proof->certificates) {
      const CandidateExactScores champion = fresh_scores(s, c.champion, before);
      const CandidateExactScores challenger = fresh_scores(s, c.challenger, before);
      EXPECT_EQ(c.champion_scores, champion) << c.champion;
      EXPECT_EQ(c.challenger_scores, challenger) << c.challenger;
      // The order is that of the champion against the challenger: less means the challenger takes
      // its place.
      EXPECT_EQ(c.order, exact_rank(champion, c.champion, challenger, c.challenger)) << c.key;
      ExactBitBudget budget;
      const auto gain = exact_fraction_cmp(champion.gain, challenger.gain, budget, nullptr).value();
      const auto utility = exact_fraction_cmp(champion.utility, challenger.utility, budget, nullptr).value();
      const auto probability =
          exact_fraction_cmp(champion.probability, challenger.probability, budget, nullptr).value();
      // The certificate must name the first key that differs, and the surface only when all three
      // scores are equal.
      const char* key = gain != 0 ? "gain" : utility != 0 ? "utility" : probability != 0 ? "probability"
                                                                                            : "unicode_surface";
      EXPECT_EQ(c.key, key);
    }
    // Nothing left ranks before the emitted candidate.
    for (const std::string& other : o.surfaces) {
      if (other == row.surface || std::ranges::find(before, other) != before.end()) continue;
      // Checked apart from the certificates: even if they were all sound one by one, the row could
      // still have missed a better candidate.
      EXPECT_EQ(exact_rank(scores, row.surface, fresh_scores(s, other, before), other),
                std::strong_ordering::greater)
          << other;
    }
    // Comes last, since everything above needs the list without the current row.
    before.push_back(row.surface);
  }
  EXPECT_EQ(s.emitted(), before);
  EXPECT_GT(s.stats.budget.comparisons, 0u);
}

TEST(SelectCandidate, ExactFrontierTestAgainstTheQueueBound) {
  Overlapping o;
  Selection& s = o.s;
  // With nothing queued there is no bound to pass, so this run just shows which candidate wins and
  // with what exact gain.
  ASSERT_EQ(s.step(o.surfaces.size(), 0).value(), SelectionOutcome::emitted);  // find the champion
  const std::string champion = s.stats.rows[0].surface;
  const double gain = to_double(s.stats.rows[0].proof->scores.gain);

  // A fresh selection is needed because the emission above has already changed the gains of the
  // first one.
  Overlapping again;
  Selection& t = again.s;
  // Above the exact gain though below its interval's top: wait, and keep no certificate.
  ASSERT_EQ(t.step(again.surfaces.size(), 3, number(gain * 1.01)).value(), SelectionOutcome::pop);
  EXPECT_TRUE(t.stats.rows.empty());
  EXPECT_TRUE(t.stats.emitted.empty());

  // The same selection goes on after the wait, with a bound one percent below the gain instead of
  // above it.
  ASSERT_EQ(t.step(again.surfaces.size(), 3, number(gain * 0.99)).value(), SelectionOutcome::emitted);
  ASSERT_EQ(t.stats.rows.size(), 1u);
  EXPECT_EQ(t.stats.rows[0].surface, champion);
  EXPECT_TRUE(t.stats.rows[0].frontier_open);
  EXPECT_EQ(t.stats.rows[0].frontier_bound, number(gain * 0.99));
  // Six certificates for seven candidates: those worked out during the waiting step are not added
  // a second time.
  EXPECT_EQ(t.stats.rows[0].proof->certificates.size(), again.surfaces.size() - 1);
}

TEST(SelectCandidate, ExactlyEqualScoresGoToTheSmallerSurface) {
  // 国 and 民 equally frequent, and after a text with no Chinese run nothing tells them apart.
  kernel_fixture::Options options;
  options.counts = {5, 2, 6, 3, 2, 3, 3};
  Selection s(segmented_engine(options), "x");
  ExactPrefixMemo memo;
  ExactBitBudget budget;
  const auto guo = exact_text_probability(memo, *s.source, s.context, "国", budget, nullptr).value();
  const auto min = exact_text_probability(memo, *s.source, s.context, "民", budget, nullptr).value();
  // The test rests on this tie. If the probabilities differed, another key would decide and the
  // surface would never be reached.
  ASSERT_EQ(guo, min);
  // 民 is added first so that it begins as champion and has to lose its place to 国. Both get the
  // same wide interval, which forces the exact comparison.
  s.add("民", between(to_double(guo) / 2, to_double(guo) * 2));
  s.add("国", between(to_double(guo) / 2, to_double(guo) * 2));
  ASSERT_EQ(s.step(2, 0).value(), SelectionOutcome::emitted);
  const PredictionRow& row = s.stats.rows.at(0);
  EXPECT_EQ(row.surface, "国");
  ASSERT_TRUE(row.proof.has_value());
  ASSERT_EQ(row.proof->certificates.size(), 1u);
  const OrderCertificate& c = row.proof->certificates[0];
  EXPECT_EQ(c.champion, "民");
  EXPECT_EQ(c.challenger, "国");
  EXPECT_EQ(c.key, "unicode_surface");
  // Less, seen from the champion 民: its scores are equal but its surface is larger, so the
  // challenger 国 is emitted.
  EXPECT_EQ(c.order, std::strong_ordering::less);
  EXPECT_EQ(c.champion_scores, c.challenger_scores);
}

TEST(SelectCandidate, CancelledWhereverItIsSeen) {
  struct Case {
    const char* name;
    bool overlapping;  // the intervals leave the order to exact scores
    bool gains_first;  // a waiting step has computed the gains already
    std::uint64_t queue_length;
    double bound;
  };
  // The three cases set the flag at different depths. In the first no gain exists yet, in the
  // second the gains are ready and only the bounds are compared, and in the third the two
  // intervals overlap, so the step must turn to exact scores.
  const std::vector<Case> cases = {
      {"before a gain", false, false, 0, 0},
      {"in the bounds test", false, true, 0, 0},
      {"in the exact scores", true, true, 1, 0.25},  // the bound lies inside the best gain
  };
  for (const Case& c : cases) {
    Selection s;
    if (c.overlapping) {
      s.add("中", between(0.125, 0.5));
      s.add("人", between(0.125, 0.5));
    } else {
      s.add("中", point(0.5));
      s.add("人", point(0.125));
    }
    if (c.gains_first) {
      // A bound of 1 is above both gains, so this step computes them and waits. It gets no flag,
      // which leaves the cancelling to the next step.
      ASSERT_EQ(s.step(3, 1, number(1)).value(), SelectionOutcome::pop) << c.name;
    }
    CancelFlag cancel{1};
    const auto outcome = s.step(3, c.queue_length, number(c.bound), &cancel);
    ASSERT_FALSE(outcome.has_value()) << c.name;
    EXPECT_TRUE(outcome.error().is_cancelled()) << c.name;
    // A cancelled step must not leave a row behind, however far it got.
    EXPECT_TRUE(s.stats.rows.empty()) << c.name;
  }
  // A lone candidate reaches the token contract with nothing to compare.
  Selection s;
  s.add("中", point(0.5));
  ASSERT_EQ(s.step(3, 1, number(1)).value(), SelectionOutcome::pop);
  CancelFlag cancel{1};
  // The gain is known, there is no rival and the queue is empty, so the token check is the step
  // left to notice the flag.
  EXPECT_TRUE(s.step(3, 0, {}, &cancel).error().is_cancelled());
  EXPECT_TRUE(s.stats.emitted.empty());
}

TEST(SelectCandidate, ExactFailuresComeBackUnchanged) {
  Overlapping o;
  o.s.stats.budget.enabled = true;
  // One bit does not cover the exact work that the overlapping intervals call for, so the step
  // fails inside it, and the error text reaches the caller as it is.
  o.s.stats.budget.limit_bits = 1;
  const auto outcome = o.s.step(o.surfaces.size(), 0);
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().text, "budget_exceeded_exact_bits");
  EXPECT_TRUE(o.s.stats.rows.empty());
}

TEST(SelectCandidate, AFailedEmissionAppendsNothing) {
  // The candidate wins without trouble; the failure comes only when its tokens are worked out.
  Selection s(kernel_fixture::engine());  // no segmentation for the tokenizer
  s.add("中", point(0.5));
  const auto outcome = s.step(3, 0);
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().text, "source model requires its training segmentation asset");
  // The tokens must therefore be ready before any list grows. Otherwise records, surfaces and rows
  // would no longer match in length after a failure.
  EXPECT_TRUE(s.stats.rows.empty());
  EXPECT_TRUE(s.stats.emitted.empty());
  EXPECT_TRUE(s.state.emitted_surfaces.empty());
}

TEST(CheckTokenContract, NewTokensArePiecesAfterTheChineseRun) {
  const auto engine = segmented_engine();
  const auto source = kernel_fixture::source(engine);
  struct Case {
    const char* context;
    const char* surface;
    std::vector<std::string> tokens;
  };
  // The Chinese run at the end of the context is split together with the surface. For 中 and 国人 the
  // joined text 中国人 splits into 中国 and 人; the surface begins inside 中国, so the part of it that
  // falls in the surface, 国, is the first new token. In 中ab the run is broken by the letters, so 中
  // has no influence on 人民.
  const std::vector<Case> cases = {
      {"中", "国人", {"国", "人"}},      // 中国 crosses the run's end: its second half comes first
      {"人中", "国", {"国"}},
      {"", "中国人", {"中国", "人"}},
      {"人", "中国", {"中国"}},
      {"ab", "中国", {"中国"}},          // no run before the surface
      {"中ab", "人民", {"人民"}},
  };
  for (const Case& c : cases) {
    const auto tokens = check_token_contract(*source, {c.context, false}, c.surface, nullptr);
    ASSERT_TRUE(tokens.has_value()) << c.context << "|" << c.surface << ": " << tokens.error().text;
    EXPECT_EQ(*tokens, c.tokens) << c.context << "|" << c.surface;
  }
  CancelFlag cancel{1};
  // Even for a single character the check looks at the flag and reports cancelling as an error,
  // not as an empty list of tokens.
  EXPECT_TRUE(check_token_contract(*source, {"中", false}, "国", &cancel).error().is_cancelled());
}

}  // namespace
}  // namespace tavn
