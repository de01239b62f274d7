// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/index_build.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>

#include "ime_core/engine/core_indexes.h"
#include "ime_core/engine/tibetan_abbrev.h"
#include "ime_core/engine/translit_tables.h"
#include "index_test_support.h"

namespace tavn {
namespace {

using index_test::contents;
using index_test::cps;
using index_test::lexicon_tables;

// Checks that index tables come out the same however the work is split over threads, and that a
// failing worker surfaces as the name of its stage. The tests steer this through the tuning
// struct: they set the processor count, lower the split thresholds, and hook worker_start to
// record or throw as workers begin. A fixture writes a lexicon and a translit source, builds
// engines from them and compares whole tables as plain values.
IndexBuildTuning with_processors(unsigned count) {
  IndexBuildTuning tuning;
  tuning.processors = [count] { return count; };
  return tuning;
}

// The threshold is inclusive: 399999 lines stay in 1 shard and 400000 split into 2. Beyond it the
// processor count limits the split, so 1000000 lines give 4 shards on four processors but 2 on
// two. A reported count of 0 still leaves one shard, and so do 0 lines.
TEST(IndexBuildShards, CountsFollowTheThresholdsAndTheWorkerLimit) {
  struct Case {
    std::size_t lines;
    unsigned processors;
    std::size_t shards;
  };
  const Case cases[] = {{399999, 8, 1}, {400000, 8, 2}, {1000000, 8, 4}, {1000000, 4, 4},
                        {1000000, 2, 2}, {1000000, 0, 1}, {0, 8, 1}};
  for (const Case& c : cases) {
    const IndexBuildTuning tuning = with_processors(c.processors);
    EXPECT_EQ(shard_count(c.lines, tuning.parse_from_lines, tuning.per_parse_shard, max_workers(tuning)), c.shards)
        << c.lines << " lines, " << c.processors << " processors";
  }
  using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
  EXPECT_EQ(shard_ranges(400000, 2), (Ranges{{0, 200000}, {200000, 400000}}));
  // The shard length is rounded up, 10 over 4 giving 3, so the last range holds the one item left
  // over. With fewer items than shards, as below, the surplus ranges are dropped rather than
  // returned empty.
  EXPECT_EQ(shard_ranges(10, 4), (Ranges{{0, 3}, {3, 6}, {6, 9}, {9, 10}}));
  EXPECT_EQ(shard_ranges(2, 4), (Ranges{{0, 1}, {1, 2}}));
  EXPECT_TRUE(shard_ranges(0, 4).empty());
}

TEST(IndexBuildSort, BucketSortEqualsOneSort) {
  std::vector<std::string> keys;
  for (int i = 0; i < 600; ++i) {
    // Empty keys, ASCII and multi-byte first bytes, many equal keys.
    keys.push_back(i % 7 == 0 ? std::string() : std::string(1, static_cast<char>("az\xE4\xC3"[i % 4])) + std::to_string(i % 13));
  }
  std::vector<TranslitItem> items;
  // The factor scatters the ids, so items with equal keys do not arrive in id order: i = 1, 2, 3
  // give 41, 82, 22.
  for (std::size_t i = 0; i < keys.size(); ++i) items.push_back({keys[i], static_cast<std::uint32_t>((i * 7919) % 101)});
  std::vector<TranslitItem> single = items;
  std::sort(single.begin(), single.end(), translit_item_less);

  for (unsigned processors : {1u, 2u, 4u}) {
    IndexBuildTuning tuning = with_processors(processors);
    tuning.sort_from_items = 10;
    tuning.per_sort_shard = 50;
    std::vector<TranslitItem> sorted = items;
    ASSERT_TRUE(sort_translit_items(sorted, tuning).has_value());
    EXPECT_EQ(sorted, single) << processors;
  }
}

// A mvf lexicon and translit source large enough for every stage to split under small thresholds.
class IndexBuildTest : public index_test::IndexTest {
 protected:
  // Writes 300 words, m1000 to m1299, with six source rows apiece, 1800 in all. The rows include
  // the awkward forms a parser meets: an empty key on the first row of every fiftieth word, a
  // third column on the sixth row of a word, and CRLF ends for every third word.
  void SetUp() override {
    std::vector<index_test::WordRow> rows;
    std::vector<testdata::ImlxExtraString> extras;
    const std::vector<std::string> letters = {"a", "b", "e", cps({0x1820}), cps({0x1828}), cps({0x4E2D}), "z"};
    for (int w = 0; w < 300; ++w) {
      const std::string word = "m" + std::to_string(1000 + w);
      rows.push_back({word, static_cast<std::uint32_t>((w * 37) % 11)});
      for (int k = 0; k < 6; ++k) {
        // For w = 1 and k = 2 this picks letters[5], letters[2] and the digit 3, so the key is
        // U+4E2D, e, 3. The leading letters cover six different first bytes.
        const std::string key = letters[(w + k * k) % letters.size()] + letters[(w * k) % letters.size()] +
                                std::to_string((w + k) % 9) + (k == 5 ? "\txx" : "");
        text_ += word + "\t" + (w % 50 == 0 && k == 0 ? std::string() : key) + (w % 3 == 0 ? "\r\n" : "\n");
      }
      if (w % 2 == 0) {
        extras.push_back({word + " m" + std::to_string(1000 + (w * 7) % 300) +
                              (w % 4 == 0 ? " m" + std::to_string(1000 + (w * 11) % 300) : ""),
                          static_cast<std::uint32_t>(w % 17)});
      }
    }
    tables_ = lexicon_tables("mvf", rows, extras);
    source_ = dir_.file("mvf_translit.tsv");
    // Binary mode keeps the mixed line ends as written. The stream is a temporary, so the file is
    // closed when this statement ends, before a build reads it.
    std::ofstream(source_, std::ios::binary) << text_;
  }

  // Fits the thresholds to the fixture: its 1800 rows pass a limit of 100, while the default parse
  // limit of 400000 would leave them whole.
  static IndexBuildTuning threaded(unsigned processors) {
    IndexBuildTuning tuning = with_processors(processors);
    tuning.parse_from_lines = 100;
    tuning.per_parse_shard = 400;
    tuning.sort_from_items = 100;
    tuning.per_sort_shard = 400;
    tuning.segments_from_items = 100;
    tuning.per_segment = 400;
    tuning.first_codes_from_items = 100;
    tuning.per_first_codes_shard = 400;
    return tuning;
  }

  // Uses EXPECT because ASSERT needs a function returning void, so the engine comes back even
  // after a failed build. A result holding false fails here just as an error does.
  std::shared_ptr<Engine> built(const IndexBuildTuning& tuning) {
    auto engine = make_engine(open_valid(tables_));
    auto result = build_translit_indexes(engine, source_, tuning);
    EXPECT_TRUE(result.has_value() && *result) << (result ? "false" : result.error());
    return engine;
  }

  testdata::ImlxTables tables_;
  std::string text_;
  std::filesystem::path source_;
};

TEST_F(IndexBuildTest, ThreadedTranslitBuildsEqualTheSingleThreadedOne) {
  auto single = built(IndexBuildTuning{});
  // Without these lower bounds, two empty builds would compare equal below.
  ASSERT_GT(single->translit_keys.size(), 1000u);
  ASSERT_GT(single->phrase_table.key_count(), 10u);

  for (unsigned processors : {2u, 3u, 4u, 8u}) {
    std::mutex mutex;
    std::multiset<std::string> started;
    IndexBuildTuning tuning = threaded(processors);
    // Workers may enter the hook at the same time, so the multiset is changed under the lock.
    tuning.worker_start = [&](std::string_view stage) {
      std::lock_guard lock(mutex);
      started.emplace(stage);
    };
    auto split = built(tuning);
    // Every stage really ran split.
    for (auto stage : {index_fault::kTranslitParse, index_fault::kSortBuckets, index_fault::kPrefixSegment,
                       index_fault::kFirstCodes}) {
      EXPECT_GE(started.count(std::string(stage)), 2u) << stage << " with " << processors;
    }
    EXPECT_EQ(contents(split->translit_keys.keys()), contents(single->translit_keys.keys())) << processors;
    EXPECT_EQ(contents(split->translit_buckets), contents(single->translit_buckets)) << processors;
    EXPECT_EQ(contents(split->phrase_table), contents(single->phrase_table)) << processors;
  }
}

// The exception must come back as an error value equal to the stage name, not as its own text, and
// whichever stage fails, the engine's tables must still be empty. A fresh engine per round keeps
// one round from affecting the next.
TEST_F(IndexBuildTest, AFailingWorkerEndsTheStepWithItsStageAndChangesNothing) {
  for (auto stage : {index_fault::kTranslitParse, index_fault::kSortBuckets, index_fault::kPrefixBuckets,
                     index_fault::kPrefixSegment, index_fault::kFirstCodes}) {
    IndexBuildTuning tuning = threaded(4);
    tuning.worker_start = [stage](std::string_view started) {
      if (started == stage) throw std::runtime_error("injected");
    };
    auto engine = make_engine(open_valid(tables_));
    auto result = build_translit_indexes(engine, source_, tuning);
    ASSERT_FALSE(result.has_value()) << stage;
    EXPECT_EQ(result.error(), stage);
    EXPECT_EQ(engine->translit_keys.size(), 0u);
    EXPECT_EQ(engine->translit_buckets.key_count(), 0u);
    EXPECT_EQ(engine->phrase_table.key_count(), 0u);
  }
}

TEST_F(IndexBuildTest, OtherLanguagesStartNoFirstCodesShards) {
  tables_.language = "ug";
  std::multiset<std::string> started;
  std::mutex mutex;
  IndexBuildTuning tuning = threaded(4);
  tuning.worker_start = [&](std::string_view stage) {
    std::lock_guard lock(mutex);
    started.emplace(stage);
  };
  auto engine = built(tuning);
  EXPECT_EQ(started.count(std::string(index_fault::kFirstCodes)), 0u);
  EXPECT_EQ(engine->phrase_table.key_count(), 0u);
  EXPECT_GT(engine->translit_buckets.key_count(), 0u);
}

TEST_F(IndexBuildTest, EngineIndexesAreTheBuildersTables) {
  constexpr char32_t KA = 0x0F40, KHA = 0x0F41, TSHEG = 0x0F0B;
  // Bytewise order puts KA first, because it is a prefix of the longer word, so KA has id 0 and KA
  // TSHEG KHA id 1.
  auto bo_tables = lexicon_tables("bo", {{cps({KA, TSHEG, KHA}), 4}, {cps({KA}), 2}}, {{cps({KHA}) + " " + cps({KA}), 3}});
  // Word 0 is followed by word 1 twice and by itself three times, so its row sums to 2 + 3 = 5,
  // the one value expected in ngram_sums.bigram.
  bo_tables.bigrams = {{0, {{1, 2}, {0, 3}}}};
  auto bo = make_engine(open_valid(bo_tables));
  auto indexes = build_engine_indexes(*bo, threaded(4));
  ASSERT_TRUE(indexes.has_value()) << indexes.error();
  EXPECT_EQ(contents(indexes->core.prefix_idx), contents(*build_prefix_idx(bo->lexicon)));
  EXPECT_EQ(indexes->core.ngram_sums.bigram.to_vector(), (std::vector<std::uint64_t>{5}));
  EXPECT_EQ(indexes->core.predict_fb.to_vector(), build_predict_fb(bo->lexicon)->to_vector());
  auto extras = build_extra_string_tables(bo->lexicon, bo->word_joiner);
  EXPECT_EQ(contents(indexes->core.extra_prefix), contents(extras->prefixes));
  EXPECT_EQ(contents(indexes->core.extra_first_word), contents(extras->first_word));
  EXPECT_EQ(contents(indexes->phrase_table), contents(*build_tibetan_phrase_table(bo->lexicon, bo->word_joiner)));
  EXPECT_EQ(indexes->phrase_table.key_count(), 2u);

  // The same words in another language: no root-letter table, no mvf indexes.
  auto mvf = make_engine(open_valid(tables_));
  indexes = build_engine_indexes(*mvf, IndexBuildTuning{});
  ASSERT_TRUE(indexes.has_value());
  // The mvf phrase table is filled by build_translit_indexes instead, as the threaded test shows.
  EXPECT_EQ(indexes->phrase_table.key_count(), 0u);
  EXPECT_EQ(indexes->core.mvf_suffix.source_ids.size(), 0u);  // no word begins with U+202F
  EXPECT_EQ(indexes->core.prefix_idx.key_count(), contents(*build_prefix_idx(mvf->lexicon)).size());
}

// One stage throws per round, so the error must name that stage. The damaged lexicon then makes
// several stages fail together, where the reported one must not depend on which worker stops
// first.
TEST_F(IndexBuildTest, AFailingCoreWorkerIsReportedByTheFirstFailingStageInStartOrder) {
  auto engine = make_engine(open_valid(tables_));
  for (auto stage : {index_fault::kPrefixIdx, index_fault::kNgramSums, index_fault::kPredictFb,
                     index_fault::kMvfSuffix, index_fault::kFvsIdx}) {
    IndexBuildTuning tuning;
    tuning.worker_start = [stage](std::string_view started) {
      if (started == stage) throw std::runtime_error("injected");
    };
    auto result = build_engine_indexes(*engine, tuning);
    ASSERT_FALSE(result.has_value()) << stage;
    EXPECT_EQ(result.error(), stage);
  }

  // Damaged word offsets fail every vocabulary reader; prefix_idx was started first.
  auto image = testdata::build_imlx(tables_);
  // The offset points far past the words of this small lexicon. The image is sealed after the edit
  // and must still open, so the damage comes to light only when a builder reads the words.
  image.put_u32(image.at(ImlxSection::WordOffsets, 5), 0x7FFFFFFF);
  image.seal();
  auto damaged = open(image);
  ASSERT_TRUE(damaged.has_value());
  auto damaged_engine = make_engine(std::move(*damaged));
  auto result = build_engine_indexes(*damaged_engine, IndexBuildTuning{});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), index_fault::kPrefixIdx);

  // The same damage met by the translit row parser.
  auto translit = build_translit_indexes(damaged_engine, source_, IndexBuildTuning{});
  ASSERT_FALSE(translit.has_value());
  EXPECT_EQ(translit.error(), index_fault::kTranslitParse);
}

}  // namespace
}  // namespace tavn
