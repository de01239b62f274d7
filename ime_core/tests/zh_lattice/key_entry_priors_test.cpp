/*
 * Checks that the prior remembered for each translit key entry is bit for bit the weight
 * lookup_prior_weight returns for it. The fixture builds a small engine and sets weights, then one
 * helper reads the entries through a LatticeSources, so that both the first reading and the
 * remembered one are compared. The helper runs after a plain build, after a changed weight, and
 * after four threads have read the same entries together.
 */
#include "ime_core/zh_lattice/key_entry_priors.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/zh_lattice/lattice_sources.h"

namespace tavn {
namespace {

class KeyEntryPriorsTest : public testdata::LatticeFixture {
 protected:
  // Every entry's remembered prior, read twice (made, then remembered), against a fresh lookup.
  void expect_every_entry_as_looked_up() {
    LatticeSources sources(handle_);
    ASSERT_NE(sources.entry_priors, nullptr);
    const TranslitKeyList& keys = engine_->translit_keys;
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const double looked_up = lookup_prior_weight(engine_->chinese.get(), keys.word_id_at(i), keys.key_at(i));
        // Bits are compared because == takes -0.0 and +0.0 as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(sources.entry_prior(i)), std::bit_cast<std::uint64_t>(looked_up))
            << keys.key_at(i) << " pass " << pass;
      }
    }
  }
};

TEST_F(KeyEntryPriorsTest, RememberedPriorsAreTheLookedUpOnes) {
  // Words a and b share the spelling ni but only a gets a weight, so a prior kept by spelling
  // alone would give b -0.5.
  build({{"a", 1, {"ni", "ni'hao"}}, {"b", 1, {"ni"}}, {"c", 1, {"hao"}}});
  struct Case {
    std::string word, spelling;
    double weight;
  };
  // Negative, -0.0 and +0.0 keep their bits; entries without a weight read 0.0.
  for (const Case& c : std::vector<Case>{{"a", "ni", -0.5}, {"a", "ni'hao", -0.0}, {"c", "hao", 0.0}}) {
    set_prior(c.word, c.spelling, c.weight);
  }
  expect_every_entry_as_looked_up();
  EXPECT_EQ(engine_->chinese->readings.derived_count.load(), 1u);  // made once for the engine
}

TEST_F(KeyEntryPriorsTest, ARebuiltReadingIndexForgetsThem) {
  build({{"a", 1, {"ni"}}});
  set_prior("a", "ni", -0.5);
  expect_every_entry_as_looked_up();
  // A value kept from the first check would still read -0.5 here.
  set_prior("a", "ni", -2.0);
  expect_every_entry_as_looked_up();
}

TEST_F(KeyEntryPriorsTest, ThreadsFillingTheSameEntriesAgree) {
  std::vector<testdata::LatticeWord> words;
  for (int i = 0; i < 64; ++i) words.push_back({"w" + std::to_string(100 + i), 1, {"ni"}});
  build(words);
  // Weights run from -0.0 for i = 0 down to -7.875 for i = 63; the words between have none.
  for (int i = 0; i < 64; i += 3) set_prior("w" + std::to_string(100 + i), "ni", -0.125 * i);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      LatticeSources sources(handle_);
      for (std::size_t i = 0; i < engine_->translit_keys.size(); ++i) (void)sources.entry_prior(i);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(engine_->chinese->readings.derived_count.load(), 1u);
  expect_every_entry_as_looked_up();
}

}  // namespace
}  // namespace tavn
