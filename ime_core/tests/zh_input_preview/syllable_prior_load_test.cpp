// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_preview/syllable_prior.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <set>

namespace tavn {
namespace {

// Checks how load_syllable_prior turns a vector of one log prior per syllable into
// ChineseInputAssets: which values it accepts, which unfinished prefixes end up carrying which
// syllable's prior, and that it stops when cancelled. The suite builds the inventory once and the
// tests share it, because the prior vector is indexed by position in its syllable list.
// distinct_prior gives each syllable its own value, so prior_of and scores_with can work backwards
// from a score to the syllable it came from.
class LoadSyllablePriorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    inventory_ = std::make_shared<const SyllableInventory>(build_syllable_inventory());
  }

  // A distinct prior per syllable, so that each score names its syllable.
  static std::vector<double> distinct_prior() {
    std::vector<double> prior(inventory_->syllables.size());
    // Syllable 0 gets -1, syllable 200 gets -201. Whole numbers this small are exact in a double,
    // so scores_with can compare them with ==.
    for (std::size_t s = 0; s < prior.size(); ++s) prior[s] = -1.0 - static_cast<double>(s);
    return prior;
  }

  static double prior_of(const std::vector<double>& prior, std::string_view text) {
    const auto& all = inventory_->syllables;
    // The text must be in the inventory: a miss would give the index one past the end of prior.
    return prior[std::find(all.begin(), all.end(), text) - all.begin()];
  }

  // Every (canonical prefix, missing) that carries the prior.
  static std::set<std::pair<std::string, std::uint64_t>> scores_with(const ChineseInputAssets& assets, double prior) {
    std::set<std::pair<std::string, std::uint64_t>> found;
    for (const auto& [prefix, list] : assets.open_spelling_scores) {
      for (const auto& score : list) {
        if (score.prior == prior) {
          // A set would silently swallow a repeated pair, so the insert itself is checked: the
          // same prefix and missing count listed twice for one prior fails here.
          EXPECT_TRUE(found.emplace(prefix, score.missing).second) << prefix;
        }
      }
    }
    return found;
  }

  static inline std::shared_ptr<const SyllableInventory> inventory_;
};

TEST_F(LoadSyllablePriorTest, ValuesMustBeFiniteAndNotPositive) {
  struct Case {
    double value;
    bool accepted;
  };
  const Case cases[] = {
      {0.0, true},
      {-0.0, true},
      {-std::numeric_limits<double>::denorm_min(), true},
      {-1e300, true},
      {std::numeric_limits<double>::denorm_min(), false},
      {0.5, false},
      {std::numeric_limits<double>::infinity(), false},
      {-std::numeric_limits<double>::infinity(), false},
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const Case& c : cases) {
    std::vector<double> prior = distinct_prior();
    prior[200] = c.value;
    auto assets = load_syllable_prior(inventory_, prior);
    if (c.accepted) {
      ASSERT_TRUE(assets) << c.value;
      // Comparing bits rather than values tells -0.0 from 0.0, so an accepted prior has to be
      // stored unchanged.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(assets->syllable_prior[200]), std::bit_cast<std::uint64_t>(c.value));
      // This compares pointers: the assets share the caller's inventory object instead of holding
      // a copy.
      EXPECT_EQ(assets->inventory, inventory_);
      EXPECT_FALSE(assets->parent);
    } else {
      ASSERT_FALSE(assets) << c.value;
      EXPECT_EQ(assets.error(), "invalid input syllable prior");
    }
  }
  // One value fewer than there are syllables is refused with the same error as a bad value.
  std::vector<double> short_prior = distinct_prior();
  short_prior.pop_back();
  EXPECT_EQ(load_syllable_prior(inventory_, short_prior).error(), "invalid input syllable prior");
}

TEST_F(LoadSyllablePriorTest, VAliasAddsNothingBeyondItsFullSpelling) {
  const auto prior = distinct_prior();
  auto assets = load_syllable_prior(inventory_, prior);
  ASSERT_TRUE(assets);
  // The three proper prefixes of juan, each with the letters it still lacks. The comparison is
  // exact, so a further prefix spelled with v, such as jv, would fail the test.
  const std::set<std::pair<std::string, std::uint64_t>> juan{{"j", 3}, {"ju", 2}, {"jua", 1}};
  EXPECT_EQ(scores_with(*assets, prior_of(prior, "juan")), juan);
}

TEST_F(LoadSyllablePriorTest, AnAliasScoresUnderItsOwnPrefix) {
  const auto prior = distinct_prior();
  auto assets = load_syllable_prior(inventory_, prior);
  ASSERT_TRUE(assets);
  const auto lve = scores_with(*assets, prior_of(prior, "lve"));
  EXPECT_TRUE(lve.contains({"lu", 1}));  // from the alias lue
  EXPECT_TRUE(lve.contains({"lv", 1}));  // from lve itself
  // A one-letter syllable is never an unfinished spelling.
  EXPECT_TRUE(scores_with(*assets, prior_of(prior, "a")).empty());
}

TEST_F(LoadSyllablePriorTest, ScoresOfOnePrefixAreDistinct) {
  // With equal priors, syllables of the same length collide under a shared prefix: zha and zhe
  // would both give zh the entry (-2, 1 missing), and only one may remain.
  std::vector<double> flat(inventory_->syllables.size(), -2.0);
  auto assets = load_syllable_prior(inventory_, flat);
  ASSERT_TRUE(assets);
  ASSERT_TRUE(assets->open_spelling_scores.contains("zh"));
  for (const auto& [prefix, list] : assets->open_spelling_scores) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      for (std::size_t j = i + 1; j < list.size(); ++j) EXPECT_NE(list[i], list[j]) << prefix;
    }
  }
}

TEST_F(LoadSyllablePriorTest, Cancelled) {
  // The flag is set before the call and the prior is a valid one, so the error can only come from
  // the cancellation check.
  CancelFlag cancel{1};
  EXPECT_EQ(load_syllable_prior(inventory_, distinct_prior(), &cancel).error(), "cancelled");
}

}  // namespace
}  // namespace tavn
