// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_learning/signed_weight_commit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace tavn {
namespace {

// kWriter is the identity that commits in these tests, while kOther only supplies contributions
// that are already in the model. A commit for kWriter must work around what kOther stored.
constexpr char kWriter[] = "writer-w";
constexpr char kOther[] = "writer-o";

// A feature with no second text carries a word's own weight. With a second text it carries the
// weight of that word following the first.
ChoiceFeature word(std::string text) { return {std::move(text), std::nullopt}; }
ChoiceFeature pair(std::string first, std::string second) { return {std::move(first), std::move(second)}; }

// 2^k units.
mpz_class power_of_two(unsigned k) {
  // Contributions are whole numbers of 2^-1074, the smallest positive double, so 1.0 is 2^1074
  // units, 0.5 is 2^1073 and 0.25 is 2^1072. No built-in integer holds these, hence the shift on a
  // GMP integer.
  mpz_class x = 1;
  mpz_mul_2exp(x.get_mpz_t(), x.get_mpz_t(), k);
  return x;
}

// A model whose weights are the combined contributions of the writers, as the reader leaves it.
ChoiceModel model_of(const std::map<std::string, std::map<ChoiceFeature, double>>& writers) {
  // Only features are filled in, so each writer keeps the default revision, which the tests below
  // rely on being 1.
  ChoiceModel model;
  for (const auto& [name, features] : writers) {
    ChoiceActor& actor = model.actors[name];
    for (const auto& [feature, weight] : features) actor.features[feature] = ExactDyadic{exact_units_of(weight)};
  }
  // A fatal assertion cannot be used in a function that returns a value, so a failed combine is
  // recorded and the model is still returned.
  EXPECT_TRUE(combine_choice_weights(model));
  return model;
}

// Both successful outcomes, changed and unchanged, read as "ok". Tests that care which one it was
// look at the bool itself.
std::string error_text(const std::expected<bool, SignedEvidenceError>& result) {
  return result ? std::string("ok") : signed_evidence_error_text(result.error());
}

TEST(SignedWeightCommit, UnchangedWeightsLeaveTheModelAlone) {
  ChoiceModel model = model_of({{kWriter, {{word("好"), 0.5}}}});
  // The copy serves twice: its actors are the writers the weights were worked out against, and the
  // whole of it is what the model must still equal afterwards.
  const ChoiceModel base = model;
  // Equal weights, a 0.0 for a feature the model lacks, and -0.0 for it too.
  const std::map<ChoiceFeature, double> rounded = {{word("好"), 0.5}, {word("你"), 0.0}, {pair("你", "好"), -0.0}};
  auto changed = commit_signed_weights(model, kWriter, base.actors, rounded);
  ASSERT_TRUE(changed) << error_text(changed);
  EXPECT_FALSE(*changed);
  EXPECT_EQ(model, base);
  // A commit that changes nothing must not use up a revision.
  EXPECT_EQ(model.actors.at(kWriter).revision, 1u);
}

TEST(SignedWeightCommit, ANewWriterStartsAtRevisionOne) {
  ChoiceModel model;
  const ChoiceModel base = model;
  auto changed = commit_signed_weights(model, kWriter, base.actors, {{word("好"), 0.75}, {pair("你", "好"), -1.5}});
  ASSERT_TRUE(changed) << error_text(changed);
  EXPECT_TRUE(*changed);
  const ChoiceActor& actor = model.actors.at(kWriter);
  EXPECT_EQ(actor.revision, 1u);
  // 0.75 is 3 * 2^-2, and times 2^1074 units that gives 3 * 2^1072. In the same way -1.5 is -3 *
  // 2^-1, or -3 * 2^1073 units.
  EXPECT_EQ(actor.features.at(word("好")).units, 3 * power_of_two(1072));
  EXPECT_EQ(actor.features.at(pair("你", "好")).units, -3 * power_of_two(1073));
  EXPECT_EQ(model.combined_words.at("好"), 0.75);
  EXPECT_EQ(choice_pair_lookup(model, "你", "好"), -1.5);
  // The set holds words that have their own weight or end a weighted pair. 你 only starts a pair,
  // so it stays out.
  EXPECT_EQ(model.weighted_words, (std::set<std::string, std::less<>>{"好"}));
  EXPECT_EQ(model.totals.at(word("好")), 3 * power_of_two(1072));
}

TEST(SignedWeightCommit, AContributionIsTheDifferenceToTheOtherWriters) {
  ChoiceModel model = model_of({{kOther, {{word("好"), 0.5}}}});
  const ChoiceModel base = model;
  // The caller passes the combined weight it wants, not its own share. The other writer already
  // gives 0.5, so this writer stores 0.75 - 0.5 = 0.25.
  auto changed = commit_signed_weights(model, kWriter, base.actors, {{word("好"), 0.75}});
  ASSERT_TRUE(changed) << error_text(changed);
  EXPECT_TRUE(*changed);
  EXPECT_EQ(model.actors.at(kWriter).features.at(word("好")).units, power_of_two(1072));  // exactly 0.25
  EXPECT_EQ(model.actors.at(kOther).features.at(word("好")).units, power_of_two(1073));   // still 0.5
  EXPECT_EQ(model.totals.at(word("好")), 3 * power_of_two(1072));
  EXPECT_EQ(model.combined_words.at("好"), 0.75);
  // The reader combines the same totals from the stored contributions.
  ChoiceModel reread = model;
  // Comparing whole models shows that the tables updated by the commit match those rebuilt from
  // the actors alone, so a later read sees the same weights.
  ASSERT_TRUE(combine_choice_weights(reread));
  EXPECT_EQ(reread, model);
}

TEST(SignedWeightCommit, SettingBackToZeroRemovesTheWeight) {
  // The combined weights start at 0.75 for 好, of which 0.25 is this writer's, and at 1.0 for 你,
  // which is all this writer's.
  ChoiceModel model = model_of({{kOther, {{word("好"), 0.5}}}, {kWriter, {{word("好"), 0.25}, {word("你"), 1.0}}}});
  const ChoiceModel base = model;
  auto changed = commit_signed_weights(model, kWriter, base.actors, {{word("好"), 0.0}, {word("你"), 0.0}});
  ASSERT_TRUE(changed) << error_text(changed);
  const ChoiceActor& actor = model.actors.at(kWriter);
  // Two features change, yet the revision rises by one, from 1 to 2: it counts commits, not
  // features.
  EXPECT_EQ(actor.revision, 2u);
  // old - total: 0.25 - 0.75 for 好; 1.0 - 1.0 for 你, which leaves the row.
  EXPECT_EQ(actor.features.at(word("好")).units, -power_of_two(1073));
  // A contribution of zero is erased rather than stored. 好 keeps its entry because -0.5 is still
  // needed to cancel the other writer, even though its total is gone.
  EXPECT_FALSE(actor.features.contains(word("你")));
  EXPECT_FALSE(model.totals.contains(word("好")));
  EXPECT_FALSE(model.combined_words.contains("好"));
  EXPECT_FALSE(model.combined_words.contains("你"));
  EXPECT_TRUE(model.weighted_words.empty());
}

TEST(SignedWeightCommit, WeightedWordsLoseOnlyWordsWithoutAnyWeight) {
  // y ends two pairs and z ends one pair and has a word weight.
  ChoiceModel model = model_of({{kWriter,
                                 {{pair("a", "y"), 0.5}, {pair("b", "y"), 0.5}, {pair("a", "z"), 0.5}, {word("z"), 1.0}}}});
  ASSERT_EQ(model.weighted_words, (std::set<std::string, std::less<>>{"y", "z"}));
  {
    // Each block commits to a fresh copy, so model.actors still matches the copy's writers and no
    // block sees the removals of another.
    ChoiceModel next = model;
    ASSERT_TRUE(commit_signed_weights(next, kWriter, model.actors, {{pair("a", "y"), 0.0}}));
    EXPECT_TRUE(next.weighted_words.contains("y"));  // b -> y is left
  }
  {
    ChoiceModel next = model;
    ASSERT_TRUE(commit_signed_weights(next, kWriter, model.actors, {{pair("a", "y"), 0.0}, {pair("b", "y"), 0.0}}));
    EXPECT_FALSE(next.weighted_words.contains("y"));
    // Pair rows are keyed by the first word. Row b held only y and goes with it, while row a
    // survives through z.
    EXPECT_FALSE(next.combined_pairs.contains("b"));  // no empty rows
    EXPECT_TRUE(next.combined_pairs.at("a").contains("z"));
  }
  {
    ChoiceModel next = model;
    ASSERT_TRUE(commit_signed_weights(next, kWriter, model.actors, {{pair("a", "z"), 0.0}}));
    EXPECT_TRUE(next.weighted_words.contains("z"));  // its own word weight stays
  }
  {
    ChoiceModel next = model;
    ASSERT_TRUE(commit_signed_weights(next, kWriter, model.actors, {{word("z"), 0.0}}));
    EXPECT_TRUE(next.weighted_words.contains("z"));  // a -> z is left
  }
  {
    ChoiceModel next = model;
    ASSERT_TRUE(commit_signed_weights(next, kWriter, model.actors, {{word("z"), 0.0}, {pair("a", "z"), 0.0}}));
    EXPECT_EQ(next.weighted_words, (std::set<std::string, std::less<>>{"y"}));
  }
}

TEST(SignedWeightCommit, RefusalsLeaveTheModelAsItWas) {
  const double big = std::numeric_limits<double>::max();
  ChoiceModel exhausted = model_of({{kWriter, {{word("好"), 0.5}}}});
  // At the largest 64-bit value there is no next revision, so even a valid weight has to be
  // refused.
  exhausted.actors.at(kWriter).revision = std::numeric_limits<std::uint64_t>::max();
  // Each of the two models holds one finite maximum. The commit then brings the other half of the
  // sum for y after x, and twice the maximum no longer fits a double, whichever half came first.
  ChoiceModel large_word = model_of({{kOther, {{word("y"), big}}}});
  ChoiceModel large_pair = model_of({{kOther, {{pair("x", "y"), big}}}});
  struct Case {
    const char* name;
    ChoiceModel model;
    std::string writer;
    std::map<ChoiceFeature, double> rounded;
    const char* text;
  };
  // The explicit length keeps the NUL and the x after it; built from the literal alone, the string
  // would end at w.
  const std::string nul_writer("w\0x", 3);
  const Case cases[] = {
      {"empty writer", {}, "", {{word("好"), 1.0}}, "signed writer identity must be nonempty and contain no NUL"},
      {"writer with NUL", {}, nul_writer, {{word("好"), 1.0}}, "signed writer identity must be nonempty and contain no NUL"},
      {"empty feature", {}, kWriter, {{word(""), 1.0}}, "signed feature must contain nonempty text without NUL"},
      {"NUL in pair", {}, kWriter, {{pair("a", std::string("b\0", 2)), 1.0}},
       "signed feature must contain nonempty text without NUL"},
      {"infinite weight", {}, kWriter, {{word("好"), INFINITY}}, "signed parameter is not finite binary64"},
      {"NaN weight", {}, kWriter, {{word("好"), NAN}}, "signed parameter is not finite binary64"},
      {"revision exhausted", exhausted, kWriter, {{word("好"), 1.0}}, "signed writer revision is exhausted"},
      {"pair overflows with its word", large_word, kWriter, {{pair("x", "y"), big}},
       "signed parameter is not finite binary64"},
      {"word overflows with its pair", large_pair, kWriter, {{word("y"), big}}, "signed parameter is not finite binary64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoiceModel model = c.model;
    // The case's own actors are passed as the frontier, so no case can fail merely because the
    // writers differ.
    auto result = commit_signed_weights(model, c.writer, c.model.actors, c.rounded);
    EXPECT_EQ(error_text(result), c.text);
    EXPECT_EQ(model, c.model);
  }
}

TEST(SignedWeightCommit, AWriterWhoCommittedSinceIsAChangedFrontier) {
  const ChoiceModel base = model_of({{kOther, {{word("好"), 0.5}}}});
  ChoiceModel model = model_of({{kOther, {{word("好"), 0.5}, {word("你"), 0.25}}}});
  const ChoiceModel before = model;
  // The other writer gained only 你, which this commit does not touch, and it is refused all the
  // same: the contributions were compared with writers that are no longer current.
  EXPECT_EQ(error_text(commit_signed_weights(model, kWriter, base.actors, {{word("好"), 1.0}})),
            "signed writer frontier changed before local commit");
  EXPECT_EQ(model, before);
}

TEST(SignedWeightCommit, AContributionPastTheRevisionBoundIsRefused) {
  // With totals that sum the writers one commit moves a contribution by less than 2^2099 units;
  // totals that no longer do can push it past the bound of the new revision.
  ChoiceModel model;
  // This is one unit below 2^2099, the largest size one commit can reach, so the stored row is
  // itself valid at revision 1.
  model.actors[kWriter] = ChoiceActor{1, {{word("好"), ExactDyadic{power_of_two(2099) - 1}}}};
  model.totals[word("好")] = -power_of_two(2099);
  // The value differs from the 1.0 asked for below, so the request is a real change.
  model.combined_words["好"] = 0.5;
  const ChoiceModel before = model;
  // The new contribution would be old - total + wanted, (2^2099 - 1) + 2^2099 + 2^1074, which is
  // above 2^2100, the limit for two commits.
  auto grown = commit_signed_weights(model, kWriter, before.actors, {{word("好"), 1.0}});
  EXPECT_EQ(error_text(grown), "exact contribution exceeds the bound implied by its revision");
  EXPECT_EQ(model, before);
}

}  // namespace
}  // namespace tavn
