// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/range_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Checks best_prior_in_range, which gives the log of the largest word count in a range of translit
// key entries divided by the lexicon total. The engine helper writes a lexicon into the temp
// directory, opens it and puts a key list on the new engine. The total is fixed at 5000 whatever
// the counts add up to, so expected values read log(count / 5000). A "zh" engine computes its
// block list on first use and keeps it under e->chinese, where the tests inspect it.
class RangeEstimate : public testdata::TempDirTest {
 protected:
  // An engine over words w000.. with the given counts and a key list of `entries` entries whose
  // word ids cycle through the words in a scrambled order.
  std::shared_ptr<Engine> engine(std::vector<std::uint32_t> counts, std::size_t entries,
                                 const char* language = "zh") {
    testdata::ImlxTables tables;
    tables.language = language;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      char word[24];
      std::snprintf(word, sizeof word, "w%03zu", i);
      tables.words.push_back(word);
    }
    tables.counts = std::move(counts);
    tables.total_count = 5000;
    fs::path p = dir_ / "lexicon.imlx";
    testdata::write_imlx(tables, p);
    auto lexicon = open_imlx(p, true);
    // Throws because an ASSERT macro cannot be used in a function that returns a value.
    if (!lexicon) throw std::runtime_error("lexicon did not open");
    auto e = make_engine(std::move(*lexicon));
    KeyListBuilder keys;
    for (std::size_t i = 0; i < entries; ++i) {
      // The key is the same throughout, so position alone picks the word: 10 words give ids 0, 7,
      // 4, 1 and so on. The modulus needs at least one word.
      keys.add("k", static_cast<std::uint32_t>(i * 37 % tables.words.size()));
    }
    e->translit_keys = TranslitKeyList(*keys.finish());
    return e;
  }
};

// Entry i reads word i * 37 mod 1300, and the counts put a distinct maximum anywhere, so a range
// that reads a wrong run, block or level of blocks gets a wrong answer.
TEST_F(RangeEstimate, MatchesTheLargestCountOfEveryRange) {
  constexpr std::size_t kEntries = 1300;
  std::vector<std::uint32_t> counts(kEntries);
  // 37 and 1300 share no factor, so each word is read once and entries 0, 1 and 2 have the counts
  // 1, 138 and 275.
  for (std::size_t i = 0; i < kEntries; ++i) counts[i * 37 % kEntries] = static_cast<std::uint32_t>(i * 7919 % 1297 + 1);
  auto e = engine(counts, kEntries);
  // Bounds lie on and beside multiples of 8 and 64; 1300 ends in a partly filled eight and block.
  const std::size_t bounds[] = {0,   1,   7,   8,   9,   63,  64,  65,  71,  72,   127,  128,  136,  191,
                                200, 256, 300, 511, 512, 640, 777, 1023, 1024, 1100, 1288, 1299, 1300};
  for (std::size_t lo : bounds) {
    for (std::size_t hi : bounds) {
      if (hi < lo) continue;
      std::uint32_t best = 1;
      for (std::size_t i = lo; i < hi; ++i) best = std::max(best, counts[e->translit_keys.word_id_at(i)]);
      auto estimate = best_prior_in_range(*e, lo, hi, nullptr);
      ASSERT_TRUE(estimate.has_value());
      EXPECT_DOUBLE_EQ(*estimate, std::log(best / 5000.0)) << lo << ".." << hi;
    }
  }
  // The runs were computed once and kept.
  auto blocks = e->chinese->translit_prior_blocks.load();
  ASSERT_NE(blocks, nullptr);
  EXPECT_EQ(blocks->eights.size(), 163u);
  ASSERT_EQ(blocks->levels.size(), 5u);  // 21 blocks: runs of 1, 2, 4, 8 and 16
  // With 21 blocks, a run of 16 can start at 21 - 16 + 1 = 6 places.
  EXPECT_EQ(blocks->levels.back().size(), 6u);
  ASSERT_TRUE(best_prior_in_range(*e, 0, kEntries, nullptr).has_value());
  EXPECT_EQ(e->chinese->translit_prior_blocks.load(), blocks);
}

TEST_F(RangeEstimate, EmptyRangesAndZeroCountsGiveOneOverTotal) {
  auto e = engine(std::vector<std::uint32_t>(10, 0), 130);
  EXPECT_DOUBLE_EQ(*best_prior_in_range(*e, 0, 130, nullptr), std::log(1 / 5000.0));
  EXPECT_DOUBLE_EQ(*best_prior_in_range(*e, 70, 70, nullptr), std::log(1 / 5000.0));
}

TEST_F(RangeEstimate, CancelledScanKeepsNoBlocksAndOtherEnginesGiveZero) {
  auto e = engine({5, 6, 7}, 100);
  CancelFlag cancel{1};
  EXPECT_FALSE(best_prior_in_range(*e, 0, 100, &cancel).has_value());
  // A cancelled scan must store nothing, or the next call would read a partial list.
  EXPECT_EQ(e->chinese->translit_prior_blocks.load(), nullptr);
  cancel = 0;
  EXPECT_DOUBLE_EQ(*best_prior_in_range(*e, 0, 100, &cancel), std::log(7 / 5000.0));

  auto plain = engine({5, 6, 7}, 100, "mvf");
  EXPECT_EQ(plain->chinese, nullptr);
  EXPECT_EQ(*best_prior_in_range(*plain, 0, 100, nullptr), 0.0);
}

TEST_F(RangeEstimate, ConcurrentFirstUsesAllReadTheOneStoredBlockList) {
  std::vector<std::uint32_t> counts;
  // 13 and 50 share no factor, so the counts are 0 to 49 once each, and every thread's range is
  // long enough to include the 49.
  for (std::uint32_t i = 0; i < 50; ++i) counts.push_back(i * 13 % 50);
  auto e = engine(counts, 5000);
  std::vector<double> results(8);
  std::vector<std::shared_ptr<const TranslitPriorBlocks>> seen(8);
  {
    // Leaving this scope joins the threads, so the slots are complete before they are read below.
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
      threads.emplace_back([&, t] {
        results[t] = *best_prior_in_range(*e, t, 5000 - t, nullptr);
        seen[t] = e->chinese->translit_prior_blocks.load();
      });
    }
  }
  for (std::size_t t = 0; t < results.size(); ++t) {
    EXPECT_DOUBLE_EQ(results[t], std::log(49 / 5000.0));
    EXPECT_EQ(seen[t], seen[0]) << "one list is stored and every thread reads it";
  }
}

}  // namespace
}  // namespace tavn
