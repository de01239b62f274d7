// SPDX-License-Identifier: Apache-2.0
// The weight solve on hand-made decoder products: counters, cuts, bounds and every refusal.
#include "ime_core/choice_learning/choice_solve.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "hand_decoder.h"
#include "ime_core/choice_learning/choice_table.h"
#include "ime_core/choice_learning/score_model.h"
#include "ime_core/terminal_score/exact_path_score.h"

namespace tavn {
namespace {

using testdata::HandDecoder;
using testdata::HandPath;
using testdata::pair;
using testdata::word;

// Expected when the time limit is zero, when no projection steps are allowed and when the clock
// expires at the finish. The text can't tell these apart, so the tests that need to also check
// counters.
constexpr char kExhausted[] = "projection resource budget exhausted";

// Exact in binary64, yet far below the spacing of numbers near 2, so a sum such as -2 + 2^-60
// rounds back to -2 while exact arithmetic keeps the difference.
const double kTiny = std::ldexp(1.0, -60);

// Flattens an outcome to one string for comparison. Success gives "done", so a test that expects a
// refusal also fails when the solve unexpectedly succeeds; an error that holds no string gives
// "infeasible".
std::string failure_text(const CorrectionOutcome& outcome) {
  if (outcome) return "done";
  const auto* text = std::get_if<std::string>(&outcome.error().value);
  return text ? *text : "infeasible";
}

// State is set up in a fixed order: weights and decoder paths first, then target(), which records
// a path against both, then args(), which is built once from the targets and budget. A test that
// changes its inputs afterwards resets args_ so that the next call builds a new one.
class HandSolveTest : public ::testing::Test {
 public:
  void SetUp() override {
    handle_.layer = std::make_shared<UserLayer>();
    view_.keys = keys_;
    view_.desired_count = 1;
  }

  // The snapshot's weights, as one other writer's contributions.
  void set_weights(const std::map<ChoiceFeature, double>& weights) {
    // Call this before target(), because the target's record is made with the table as it stands
    // at that moment. Writing under another writer's name keeps these contributions apart from
    // those the solve installs as "writer-w".
    ChoiceModel& table = user_layer_table(handle_);
    ChoiceActor& actor = table.actors["seed-writer"];
    for (const auto& [feature, weight] : weights) actor.features[feature] = ExactDyadic{exact_units_of(weight)};
    ASSERT_TRUE(combine_choice_weights(table));
  }

  void target(const std::string& text) {
    // The view goes in with the flags it has now, and the record comes from the decoder's present
    // paths, so both must be ready before this call.
    targets_.push_back({view_, decoder_.record_of(text, view_choice_table(handle_), view_)});
  }

  ChoiceSolveArgs& args() {
    // Built on first use and then kept, so a test can read counters, cuts and the exact point
    // after solve() or run_target_pass() has worked on the same object.
    if (!args_) {
      args_ = std::make_unique<ChoiceSolveArgs>(
          new_choice_solve_args(targets_, budget_, handle_, decoder_handle_ = decoder_.decoder(), "writer-w"));
    }
    return *args_;
  }

  CorrectionOutcome solve() { return solve_choice_weights(args()); }

  // Whether a fresh decode publishes the text first.
  bool first_published(const std::string& text) {
    auto decoded = decoder_.decode(handle_, view_);
    // A failed decode or an empty result counts as not published, so the front record is never
    // read from an empty list.
    return decoded && !decoded->records.empty() && decoded->records.front()->display.text == text;
  }

  // Four key bytes. The path in the refusal table that is given a 2 therefore ends before the keys
  // do.
  std::string keys_ = "abcd";
  RealtimeQuery view_;
  EngineHandle handle_;
  HandDecoder decoder_;
  ChoiceDecoder decoder_handle_;
  std::vector<CorrectionTarget> targets_;
  ProjectionBudget budget_ = make_projection_budget(10'000, 100'000, steady_monotonic_clock());
  // Declared last and so destroyed first, before the decoder handle, targets and budget it was
  // built from.
  std::unique_ptr<ChoiceSolveArgs> args_;
};

HandPath sentence(std::string text, std::vector<RetainedSegmentScore> tokens) {
  // A path of words alone. The empty list is where a path without words carries its scored terms,
  // and the last field stays unset, unlike the 2 that makes a path shorter than the keys.
  return HandPath{std::move(text), std::move(tokens), {}, false, std::nullopt};
}

TEST_F(HandSolveTest, NoTargetsIsDoneUnlessTheTimeIsUp) {
  auto outcome = solve();
  ASSERT_TRUE(outcome) << failure_text(outcome);
  EXPECT_EQ(*outcome, (SolveSummary{0, 0, 0, false, false}));

  // The time check applies even when there is nothing to solve: the same empty target list that
  // just succeeded must now fail.
  budget_.time_limit = std::chrono::nanoseconds(0);
  args_.reset();
  EXPECT_EQ(failure_text(solve()), kExhausted);
}

TEST_F(HandSolveTest, ATargetAlreadyFirstTakesOneDecodeAndChangesNothing) {
  // x leads y by 2, which is more than the margin of 1, so neither a cut nor a projection is
  // called for.
  decoder_.paths = {sentence("x", {{"x", std::nullopt, -1.0, 0.0}}), sentence("y", {{"y", std::nullopt, -3.0, 0.0}})};
  target("x");
  auto outcome = solve();
  ASSERT_TRUE(outcome) << failure_text(outcome);
  EXPECT_EQ(*outcome, (SolveSummary{1, 0, 0, false, false}));
  EXPECT_EQ(args().needs_learning, std::vector<std::uint8_t>{0});
  // With nothing to learn, the target's own path is neither replayed nor kept, hence the empty
  // slot and the replay count of zero.
  EXPECT_FALSE(args().positive_slots[0]);
  EXPECT_EQ(decoder_.replays, 0);
}

TEST_F(HandSolveTest, LearnsATargetThatWasSecond) {
  decoder_.paths = {sentence("x", {{"x", std::nullopt, -2.0, 0.25}}),
                    sentence("y", {{"y", std::nullopt, -1.0, 0.0}}),
                    sentence("z", {{"z", std::nullopt, -5.0, 0.0}})};
  target("x");
  auto outcome = solve();
  ASSERT_TRUE(outcome) << failure_text(outcome);
  EXPECT_TRUE(outcome->learned);
  EXPECT_TRUE(outcome->changed);
  // One round is enough: the first decode finds y ahead and gives its cut, the projection moves
  // the weights, and the second decode confirms that x now comes first.
  EXPECT_EQ(outcome->projections, 1u);
  EXPECT_EQ(outcome->decodes, 2u);
  EXPECT_EQ(outcome->certified_cuts, 1u);  // z already trails by more than 1
  EXPECT_TRUE(first_published("x"));
  // Smallest change: the margin of exactly 1 is split evenly between the two words.
  const ExactWeights& x = args().current_point;
  // Only x and y have entries. z gave no cut, so its word never enters the point.
  ASSERT_EQ(x.size(), 2u);
  // x rises from -1.75 to -0.875 and y falls from -1 to -1.875, which leaves them exactly 1 apart.
  EXPECT_EQ(x.at(word("x")), rat_normalize(7, 8));  // (1 - (-1.75 - -1)) / 2
  EXPECT_EQ(x.at(word("y")), rat_normalize(-7, 8));
  // The new weights are installed once, under the writer name given to args().
  EXPECT_EQ(view_choice_table(handle_).actors.at("writer-w").revision, 1u);
}

TEST_F(HandSolveTest, CharacterModeAndTheFurtherFlagAreRefusedBeforeAnyDecode) {
  decoder_.paths = {sentence("x", {{"x", std::nullopt, -1.0, 0.0}})};
  for (int flag = 0; flag < 2; ++flag) {
    // The target carries the flags of the view it was made with, so each round needs a new target
    // and new args.
    targets_.clear();
    args_.reset();
    view_.character_mode = flag == 0;
    view_.explain = flag == 1;
    target("x");
    EXPECT_EQ(failure_text(solve()), "training requires ordinary final-candidate query");
    EXPECT_EQ(args().decodes, 0u);
  }
}

// Target a, a, b after a against a, a, d, b: Word(a) and Word(b) cancel.
TEST_F(HandSolveTest, ACutRowKeepsOnlyTheFeaturesThatDiffer) {
  // The third token names "a" as its predecessor, which adds the pair feature. The second "a"
  // names none, so there is no pair of a with a.
  decoder_.paths = {sentence("aab", {{"a", std::nullopt, -1.0, 0.0},
                                     {"a", std::nullopt, -1.0, 0.0},
                                     {"b", "a", -1.0, 0.0}}),
                    sentence("aadb", {{"a", std::nullopt, -0.5, 0.0},
                                      {"a", std::nullopt, -0.5, 0.0},
                                      {"d", std::nullopt, -0.5, 0.0},
                                      {"b", std::nullopt, -0.5, 0.0}})};
  target("aab");
  // Running one pass alone, without the projection that solve() would add, leaves the cut open to
  // inspection before any weight moves.
  auto pass = run_target_pass(args());
  ASSERT_TRUE(pass) << pass.error();
  EXPECT_TRUE(*pass);
  ASSERT_EQ(args().certified_cut_map.size(), 1u);
  const CertifiedCut& cut = args().certified_cut_map.begin()->second;
  // The row is target counts minus competitor counts: a is 2 - 2 and b is 1 - 1, so both drop out,
  // d is 0 - 1 and the pair is 1 - 0.
  EXPECT_EQ(cut.row, (CutRow{{word("d"), -1}, {pair("a", "b"), 1}}));
  EXPECT_EQ(cut.rhs, rat_from_int(2));  // 1 - (-3 - -2)
}

TEST(CertifiedCutRow, SignedDifferencesAndTheirRange) {
  const FeatureCounts target{{word("a"), 2}, {word("b"), 1}, {pair("a", "b"), 1}};
  const FeatureCounts competitor{{word("a"), 2}, {word("b"), 1}, {word("d"), 1}};
  auto row = certified_cut_row(target, competitor);
  ASSERT_TRUE(row);
  EXPECT_EQ(*row, (CutRow{{word("d"), -1}, {pair("a", "b"), 1}}));

  // 2^63 is one more than the largest signed 64-bit value. It is refused on either side, although
  // its negative would fit, so the accepted range is symmetric.
  const std::uint64_t too_many = std::uint64_t{1} << 63;
  EXPECT_EQ(certified_cut_row({{word("a"), too_many}}, {}).error(), "feature multiplicity overflow");
  EXPECT_EQ(certified_cut_row({}, {{word("a"), too_many}}).error(), "feature multiplicity overflow");
  // 2^63 - 1 is the largest count accepted, and its negative still fits.
  auto widest = certified_cut_row({}, {{word("a"), too_many - 1}});
  ASSERT_TRUE(widest);
  EXPECT_EQ(widest->at(word("a")), -static_cast<std::int64_t>(too_many - 1));
}

// B is ahead of the target; A trails it by exactly 1, or by a hair less.
TEST_F(HandSolveTest, AMarginOfExactlyOneIsNoCut) {
  // The second score is the next double above -2, that is -2 + 2^-52, which makes the margin 1 -
  // 2^-52 and so just too small.
  for (const double a_score : {-2.0, std::nextafter(-2.0, 0.0)}) {
    SCOPED_TRACE(a_score);
    targets_.clear();
    args_.reset();
    // B at 0 keeps the target from coming first, so the target does need learning and A's margin
    // gets examined.
    decoder_.paths = {sentence("t", {{"t", std::nullopt, -1.0, 0.0}}),
                      sentence("A", {{"A", std::nullopt, a_score, 0.0}}),
                      sentence("B", {{"B", std::nullopt, 0.0, 0.0}})};
    target("t");
    auto pass = run_target_pass(args());
    ASSERT_TRUE(pass) << pass.error();
    std::vector<std::string> cut_texts;
    for (const auto& [key, cut] : args().certified_cut_map) cut_texts.push_back(cut.path.choice.display.text);
    // The map is ordered by cut key, not by display text, so the texts are sorted before
    // comparing.
    std::sort(cut_texts.begin(), cut_texts.end());
    if (a_score == -2.0) {
      EXPECT_EQ(cut_texts, std::vector<std::string>{"B"});
    } else {
      EXPECT_EQ(cut_texts, (std::vector<std::string>{"A", "B"}));
    }
  }
}

// A competitor short of the margin by 2^-60 next to weights of 1.0: the projected change is far
// below their binary64 spacing, so the rounded weights are the snapshot's. The first decode
// publishes the target with another action, so the target is learned.
TEST_F(HandSolveTest, AFitThatRoundsBackOntoTheSnapshotLearnsWithoutChange) {
  // With these weights t scores 0 and c scores -1 + 2^-60, so the margin falls short of 1 by
  // 2^-60. Shared evenly, that moves each weight by 2^-61, while doubles just below 1.0 are 2^-53
  // apart.
  set_weights({{word("c"), 1.0}, {word("t"), 1.0}});
  decoder_.paths = {sentence("t", {{"t", std::nullopt, -1.0, 0.0}}),
                    sentence("c", {{"c", std::nullopt, -2.0, kTiny}})};
  decoder_.after_decode = [](DecodedQuery& decoded, int decode) {
    // Only the first decode is altered; later ones show the target as the decoder really publishes
    // it.
    if (decode == 1) decoded.actions.front().ui_score = 1.0;
  };
  target("t");
  auto outcome = solve();
  ASSERT_TRUE(outcome) << failure_text(outcome);
  EXPECT_TRUE(outcome->learned);
  EXPECT_FALSE(outcome->changed);
  EXPECT_GE(outcome->projections, 1u);
  // Each projection is followed by one more decode, on top of the first. The number of projections
  // itself is not pinned.
  EXPECT_EQ(outcome->decodes, outcome->projections + 1);
  EXPECT_EQ(view_choice_table(handle_), args().snapshot);
  // Learning without a change must leave the table as it was, without even an entry for the
  // writer.
  EXPECT_FALSE(view_choice_table(handle_).actors.contains("writer-w"));
  EXPECT_NE(args().current_point.at(word("c")), rat_one());  // the exact point did move
}

TEST_F(HandSolveTest, RowsOfOneIdentityAreOneCompetitorOrAFault) {
  decoder_.paths = {sentence("t", {{"t", std::nullopt, -1.0, 0.0}}), sentence("B", {{"B", std::nullopt, 0.0, 0.0}})};
  target("t");
  decoder_.after_decode = [](DecodedQuery& decoded, int) {
    for (std::size_t i = 0; i < decoded.rows.size(); ++i) {
      if (decoded.rows[i].choice.display.text == "B") {
        decoded.rows.push_back(decoded.rows[i]);
        // Stop after one copy. The copy also reads "B" and the loop follows the growing size, so
        // going on would append rows without end.
        return;
      }
    }
  };
  auto pass = run_target_pass(args());
  ASSERT_TRUE(pass) << pass.error();
  // The doubled row shares its identity and its parts with the first, so both fall under one cut.
  EXPECT_EQ(args().certified_cut_map.size(), 1u);

  // The copy's parts differ while its identity stays: its scores follow the parts, so only the
  // semantics tell the two apart.
  args_.reset();
  decoder_.after_decode = [this](DecodedQuery& decoded, int) {
    RetainedPath copy = decoded.rows.front();
    copy.scores.segments[0].bonus = 0.5;
    auto scored = recompute_observed_score(copy, view_choice_table(handle_));
    ASSERT_TRUE(scored);
    copy.choice.raw_score = scored->path;
    copy.choice.ranking_score = scored->ordering;
    decoded.rows.push_back(copy);
  };
  EXPECT_EQ(run_target_pass(args()).error(), "duplicate path identity has different semantics");
}

TEST_F(HandSolveTest, ACertifiedCompetitorStillViolatedIsRefused) {
  decoder_.paths = {sentence("t", {{"t", std::nullopt, -1.0, 0.0}}), sentence("B", {{"B", std::nullopt, 0.0, 0.0}})};
  target("t");
  ASSERT_TRUE(run_target_pass(args()));
  // No projection in between: the weights did not move.
  EXPECT_EQ(run_target_pass(args()).error(), "previously certified cut violated again");
}

TEST_F(HandSolveTest, ATargetWhoseRoundingErrorReachesOneCannotBeSeparated) {
  const double big = std::ldexp(1.0, 60);
  // Doubles near 2^60 are 256 apart, so the bonus of 1 is lost whole. An error of 1 uses up the
  // entire margin that must be proved.
  decoder_.paths = {sentence("t", {{"t", std::nullopt, big, 1.0}}),  // 2^60 + 1 rounds to 2^60
                    sentence("B", {{"B", std::nullopt, 2 * big, 0.0}})};
  target("t");
  EXPECT_EQ(failure_text(solve()), "positive numeric error cannot certify separation");
}

// A path of no words scores its terms alone; its cut is the whole of the target's features.
TEST_F(HandSolveTest, ACompetitorWithoutWordsCutsOnEveryTargetFeature) {
  decoder_.paths = {sentence("ab", {{"a", std::nullopt, -1.0, 0.0}, {"b", "a", -1.0, 0.0}}),
                    HandPath{"e", {}, {{false, -0.5}}, false, std::nullopt}};
  target("ab");
  auto pass = run_target_pass(args());
  ASSERT_TRUE(pass) << pass.error();
  ASSERT_EQ(args().certified_cut_map.size(), 1u);
  const CertifiedCut& cut = args().certified_cut_map.begin()->second;
  EXPECT_EQ(cut.row, (CutRow{{word("a"), 1}, {word("b"), 1}, {pair("a", "b"), 1}}));
  EXPECT_EQ(cut.rhs, rat_normalize(5, 2));  // 1 - (-2 - -0.5)
  // Solving on the same args would meet e's cut a second time with unmoved weights and be refused,
  // so the full solve starts afresh.
  args_.reset();
  // The smallest change that meets the row gives each of the three features 5/6, lifting ab from
  // -2 to 0.5. That is 1 above e, which has no feature to move and stays at -0.5.
  auto outcome = solve();
  ASSERT_TRUE(outcome) << failure_text(outcome);
  EXPECT_TRUE(first_published("ab"));
}

TEST_F(HandSolveTest, ARowWithTheTargetsTextIsNeverACompetitor) {
  // The third path scores -1.5, only 0.5 behind the target, and would need a cut if its text were
  // different.
  decoder_.paths = {sentence("t", {{"t", std::nullopt, -1.0, 0.0}}),
                    sentence("B", {{"B", std::nullopt, 0.0, 0.0}}),
                    sentence("t", {{"t1", std::nullopt, -1.5, 0.0}, {"t2", "t1", 0.0, 0.0}})};
  target("t");
  auto pass = run_target_pass(args());
  ASSERT_TRUE(pass) << pass.error();
  ASSERT_EQ(args().certified_cut_map.size(), 1u);
  EXPECT_EQ(args().certified_cut_map.begin()->second.path.choice.display.text, "B");
}

// The clock is read a known number of times in a solve; one that runs out at the last read fails
// the finish, after every pass went through.
TEST_F(HandSolveTest, AClockThatRunsOutAfterTheLastPassFailsTheFinish) {
  decoder_.paths = {sentence("t", {{"t", std::nullopt, -1.0, 0.0}}), sentence("B", {{"B", std::nullopt, 0.0, 0.0}})};
  target("t");
  // The counters are shared pointers so that the test and each copy of the clock function see the
  // same values.
  auto reads = std::make_shared<int>(0);
  auto late_at = std::make_shared<int>(-1);
  const auto start = std::chrono::steady_clock::now();
  budget_ = make_projection_budget(1'000, 100'000, [reads, late_at, start] {
    ++*reads;
    // Only the read numbered late_at is an hour late. The initial -1 never matches a count, so the
    // first solve runs on time and just measures the reads.
    return *reads == *late_at ? start + std::chrono::hours(1) : start;
  });
  *reads = 0;
  auto counted = solve();
  ASSERT_TRUE(counted) << failure_text(counted);
  const int total = *reads;

  // The first solve installed new weights. Putting the snapshot back makes the second one take the
  // same steps and read the clock equally often, so the late read falls on the last one.
  user_layer_table(handle_) = args().snapshot;
  args_.reset();
  *reads = 0;
  *late_at = total;
  budget_.started = start;
  auto outcome = solve();
  EXPECT_EQ(failure_text(outcome), kExhausted);
  EXPECT_EQ(args().decodes, counted->decodes);  // every pass ran
}

TEST_F(HandSolveTest, ProjectionsCountAFailedProjection) {
  decoder_.paths = {sentence("t", {{"t", std::nullopt, -1.0, 0.0}}), sentence("B", {{"B", std::nullopt, 0.0, 0.0}})};
  target("t");
  // The pass can still run and record B's cut; it is the first projection that gives out. It is
  // counted although it fails.
  budget_.step_limit = 0;
  EXPECT_EQ(failure_text(solve()), kExhausted);
  EXPECT_EQ(args().projections, 1u);
  EXPECT_EQ(args().certified_cut_map.size(), 1u);
  EXPECT_EQ(view_choice_table(handle_), args().snapshot);  // nothing installed
}

TEST_F(HandSolveTest, AFeatureNeverSeededIsAFailureNotACrash) {
  ChoiceSolveArgs& state = args();
  PathTerms terms{rat_zero(), {{word("never"), 1}}};
  EXPECT_EQ(exact_path_score(state, terms).error(), "missing anchor weight");
  EXPECT_EQ(path_error_bound(state, terms, 0.0, view_choice_table(handle_)).error(), "missing anchor weight");
  // Once the feature has a weight, the score is the constant part plus count times weight: 0 + 1 *
  // 1.
  state.anchor_weights[word("never")] = rat_one();
  ASSERT_TRUE(exact_path_score(state, terms));
  EXPECT_EQ(*exact_path_score(state, terms), rat_one());
}

TEST(ChoiceFeatureOrder, WordsByPrefixThenPairsByFirstText) {
  // Words come before pairs whatever their text: pair a, z follows word "ba". Both directions are
  // checked, so two neighbours can't compare as equal.
  const std::vector<ChoiceFeature> ordered = {word("b"), word("ba"), pair("a", "z"), pair("b", "a")};
  for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
    EXPECT_TRUE(ordered[i] < ordered[i + 1]) << i;
    EXPECT_FALSE(ordered[i + 1] < ordered[i]) << i;
  }
  // The number decides first and the string second, so {1, "a"} follows {0, "abc"}.
  const std::vector<CertifiedCutKey> keys = {{0, "ab"}, {0, "abc"}, {1, "a"}};
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) EXPECT_LT(keys[i], keys[i + 1]) << i;
}

// Each row of the table breaks one thing the pass checks; the texts are the pass's own.
TEST_F(HandSolveTest, EveryRefusalOfThePass) {
  struct Case {
    const char* expected;
    // The lambdas reach the fixture through a base reference, which is why its members are public:
    // protected access would not compile from the derived test class.
    std::function<void(HandSolveTest&)> setup;
  };
  const Case cases[] = {
      {"ordinary decoder did not consume the original input",
       [](HandSolveTest& t) { t.decoder_.after_decode = [](DecodedQuery& d, int) { d.consumed_key_bytes -= 1; }; }},
      {"invalid native path binding", [](HandSolveTest& t) { t.targets_[0].record.display.text = "changed"; }},
      {"fixed positive native score decomposition mismatch",
       [](HandSolveTest& t) {
         // One step of a double is enough: the replayed score must match its parts exactly, not
         // approximately.
         t.decoder_.after_replay = [](RetainedPath& p, int) {
           p.choice.raw_score = std::nextafter(p.choice.raw_score, 0.0);
         };
       }},
      {"unbound retained native path",
       [](HandSolveTest& t) { t.decoder_.after_replay = [](RetainedPath& p, int) { p.choice.digest[0] ^= 1; }; }},
      {"positive path semantics changed",
       [](HandSolveTest& t) {
         t.decoder_.after_replay = [&t](RetainedPath& p, int replay) {
           // The first replay passes unaltered and sets what later ones are compared with.
           if (replay < 2) return;
           p.scores.segments[0].score = -0.75;
           // Recomputing keeps the scores in line with the changed part, so the score check passes
           // and only the comparison with the earlier replay can fail.
           auto scored = recompute_observed_score(p, view_choice_table(t.handle_));
           p.choice.raw_score = scored->path;
           p.choice.ranking_score = scored->ordering;
         };
       }},
      {"observed native score program mismatch",
       [](HandSolveTest& t) {
         t.decoder_.after_decode = [](DecodedQuery& d, int) {
           RetainedPath& first = d.rows.front();
           first.choice.ranking_score = std::nextafter(first.choice.ranking_score, 1.0);
         };
       }},
      {"known negative path semantics changed",
       [](HandSolveTest& t) {
         t.decoder_.after_decode = [&t](DecodedQuery& d, int decode) {
           // The first decode must supply the unaltered B, so that its cut is on record before the
           // second decode shows other parts under the same identity.
           if (decode < 2) return;
           for (RetainedPath& row : d.rows) {
             if (row.choice.display.text != "B") continue;
             row.scores.segments[0].bonus = -0.125;
             auto scored = recompute_observed_score(row, view_choice_table(t.handle_));
             row.choice.raw_score = scored->path;
             row.choice.ranking_score = scored->ordering;
           }
         };
       }},
      {"native score does not satisfy the certified margin bound",
       [](HandSolveTest& t) {
         // Far behind, but its binary64 sum lost a whole unit.
         t.decoder_.paths.push_back(sentence("C", {{"C", std::nullopt, -std::ldexp(1.0, 60), 1.0}}));
       }},
      {"verified score domain did not publish the complete target first",
       [](HandSolveTest& t) {
         // Ahead of the target but shorter than the keys: never a competitor.
         t.decoder_.paths = {sentence("t", {{"t", std::nullopt, -1.0, 0.0}}),
                             HandPath{"p", {{"p", std::nullopt, 0.0, 0.0}}, {}, false, 2}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // A new decoder also drops the previous case's hooks and its decode and replay counts, on
    // which several hooks depend.
    decoder_ = HandDecoder{};
    decoder_.paths = {sentence("t", {{"t", std::nullopt, -1.0, 0.0}}), sentence("B", {{"B", std::nullopt, 0.0, 0.0}})};
    handle_.layer = std::make_shared<UserLayer>();
    targets_.clear();
    args_.reset();
    target("t");
    // Runs after target(), so the record comes from the unaltered decoder, and before solve()
    // builds its args, so a changed record is what the solve sees.
    c.setup(*this);
    EXPECT_EQ(failure_text(solve()), c.expected);
  }
}

// Two targets of one query that want different texts first: their cuts contradict each other.
TEST_F(HandSolveTest, TwoTargetsOfOneQueryWithDifferentTextsAreInfeasible) {
  // z leads, so neither target is first and both need learning. Target x needs weight x - y of at
  // least 0.5, while target y needs y - x of at least 1.5; added together they demand 0 >= 2.
  decoder_.paths = {sentence("x", {{"x", std::nullopt, -1.0, 0.0}}),
                    sentence("y", {{"y", std::nullopt, -1.5, 0.0}}),
                    sentence("z", {{"z", std::nullopt, -0.5, 0.0}})};
  target("x");
  target("y");
  auto outcome = solve();
  ASSERT_FALSE(outcome);
  const auto* proof = std::get_if<InfeasibleCertificate>(&outcome.error().value);
  ASSERT_NE(proof, nullptr) << failure_text(outcome);
  EXPECT_TRUE(std::is_sorted(proof->fields.begin(), proof->fields.end()));
  EXPECT_EQ(proof->cuts.size(), args().certified_cut_map.size());
  // The proof is checked independently in exact rationals: a sum of cuts with non-negative
  // multipliers must cancel every feature yet still demand a positive amount, which no weights can
  // meet.
  mpq_class rhs = 0;
  std::vector<mpq_class> combination(proof->fields.size());
  for (const RayEntry& entry : proof->ray) {
    // The entry refers to its cut by index, so the range is asserted before the index is used.
    ASSERT_LT(entry.cut, proof->cuts.size());
    ASSERT_GE(entry.multiplier.sign(), 0);
    rhs += entry.multiplier.value() * proof->cuts[entry.cut].b.value();
    for (std::size_t i = 0; i < combination.size(); ++i) {
      combination[i] += entry.multiplier.value() * mpq_class(static_cast<long>(proof->cuts[entry.cut].a[i]));
    }
  }
  for (const mpq_class& c : combination) EXPECT_EQ(c, 0);
  EXPECT_GT(rhs, 0);
}

}  // namespace
}  // namespace tavn
