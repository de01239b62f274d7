// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_source_model.h"
#include "build_data/zh_input_preview_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ime_core/engine/engine_load.h"
#include "ime_core/format/imlx.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_segmentation/segmentation.h"
#include "ime_core/zh_input_assets/input_asset_blob.h"
#include "input_assets_writer/input_assets_writer.h"
#include "temp_dir/temp_dir.h"

namespace tavn::builddata {
namespace {

// Builds small count tables, turns them into a source model with source_model_tables, and checks
// the discounts, the coefficients and the evidence stored beside each bigram row. Later tests
// write that model to disk and open it again as a lexicon, then load a whole engine from it. The
// coefficients are probabilities in units of one billionth, so the expected integers are fractions
// cut to nine decimals. Most tests start from count_tables(), and a change there moves the
// expected numbers in several of them.
constexpr std::uint32_t kStart = 0xFFFFFFFFu;

// 中 中国 人 国 我们 (bytewise order): ids 0..4.
testdata::ImlxTables count_tables() {
  // The sentence-start row stands first and its entries run 4, 1, so the order checks further down
  // pass only if source_model_tables sorts both rows and entries.
  testdata::ImlxTables t;
  t.version = 3;
  t.words = {"中", "中国", "人", "国", "我们"};
  t.counts = {50, 40, 30, 20, 60};
  // Singletons 3, doubletons 1 among the bigrams: discount 3 / 5.
  t.bigrams = {{kStart, {{4, 6}, {1, 1}}}, {1, {{2, 2}, {0, 1}}}, {4, {{1, 1}}}};
  t.trigrams = {{4, 1, {{2, 3}}}};
  return t;
}

TEST(ZhSourceModel, DiscountComesFromCountOfCountsWithAFallbackForPrunedRows) {
  // With n1 counts of one and n2 counts of two the discount is n1 / (n1 + 2 x n2): 3 / (3 + 2) =
  // 0.6. If either is zero it is 0.5. The last case would be 1 / 2001, and is raised to the floor
  // of 0.05.
  EXPECT_DOUBLE_EQ(absolute_discount(3, 1), 0.6);
  EXPECT_DOUBLE_EQ(absolute_discount(0, 7), 0.5);
  EXPECT_DOUBLE_EQ(absolute_discount(9, 0), 0.5);
  EXPECT_DOUBLE_EQ(absolute_discount(1, 1000), 0.05);
}

TEST(ZhSourceModel, RowsBecomeDiscountedCoefficientsWithTheirEvidence) {
  SourceModelStats stats;
  const auto model = source_model_tables(count_tables(), nullptr, &stats);
  EXPECT_DOUBLE_EQ(stats.bigram_discount, 0.6);
  // The one trigram has a count of 3, so there are no counts of one or two and the fallback
  // applies.
  EXPECT_DOUBLE_EQ(stats.trigram_discount, 0.5);
  ASSERT_EQ(model.bigrams.size(), 3u);
  // Context order is unsigned, so the sentence start comes last; entries by word id.
  EXPECT_EQ(model.bigrams[0].context, 1u);
  EXPECT_EQ(model.bigrams[2].context, kStart);
  const auto& start = model.bigrams[2].entries;
  ASSERT_EQ(start.size(), 2u);
  EXPECT_EQ(start[0], (std::pair<std::uint32_t, std::uint32_t>{1, 57142857}));  // (1 - 0.6) / 7
  EXPECT_EQ(start[1], (std::pair<std::uint32_t, std::uint32_t>{4, 771428571}));  // (6 - 0.6) / 7
  EXPECT_DOUBLE_EQ(model.evidence[2].context, 7.0);
  // Observed is what the row keeps after the discount is taken off each of its two entries: 7 - 2
  // x 0.6 = 5.8. The missing 1.2 / 7 is the share left to the back-off.
  EXPECT_DOUBLE_EQ(model.evidence[2].observed, 7.0 - 1.2);
  EXPECT_EQ(model.trigrams[0].entries[0].second, 833333333u);  // (3 - 0.5) / 3
}

// With the row totals given, the divisor is the context's full count and not the sum of the
// entries that were kept. The statistics follow the input's row order, so the 20 of input row 0
// has to move along with its row to output row 2.
TEST(ZhSourceModel, PrunedRowsDivideByTheirFullContextCountWithTheGivenDiscounts) {
  auto counts = count_tables();
  counts.kneser_ney = true;
  counts.bigram_discount = 0.8;
  counts.trigram_discount = 0.7;
  // Row 0 (sentence start) kept 7 of 20; rows 1 and 2 kept all they saw.
  counts.bigram_stats = {{20, 9}, {3, 2}, {1, 1}};
  counts.trigram_stats = {{3, 1}};
  SourceModelStats stats;
  const auto model = source_model_tables(counts, nullptr, &stats);
  // The given 0.8 wins over the 0.6 that these same counts would yield.
  EXPECT_DOUBLE_EQ(stats.bigram_discount, 0.8);
  EXPECT_DOUBLE_EQ(stats.trigram_discount, 0.7);
  const auto& start = model.bigrams[2].entries;
  EXPECT_EQ(start[1].second, 260000000u);  // (6 - 0.8) / 20
  EXPECT_DOUBLE_EQ(model.evidence[2].context, 20.0);
  EXPECT_DOUBLE_EQ(model.evidence[2].observed, 7.0 - 1.6);
  testdata::TempDir dir;
  testdata::write_imlx(model, dir.file("zh.imlx"));
  auto lexicon = open_imlx(dir.file("zh.imlx"), true);
  EXPECT_TRUE(lexicon.has_value()) << describe_lexicon_error(lexicon.error());
}

// A coefficient is a ratio, so the unit cancels: 192 / 256 = 0.75. Evidence is an absolute amount
// and would come out 64 times too large, so the context count comes from the separate list: 4
// seen, of which 0.75 x 4 = 3 observed.
TEST(ZhSourceModel, RowsInOtherUnitsTakeTheirEvidenceFromTheCountsAsSeen) {
  auto counts = count_tables();
  counts.kneser_ney = true;
  counts.bigram_discount = 0.0;  // stored already discounted, in units of 1/64
  counts.bigrams = {{1, {{2, 64 * 3}}}};
  counts.bigram_stats = {{64 * 4, 2}};
  const std::vector<std::uint64_t> seen = {4};
  const auto model = source_model_tables(counts, &seen);
  ASSERT_EQ(model.evidence.size(), 1u);
  EXPECT_EQ(model.bigrams[0].entries[0].second, 750000000u);
  EXPECT_DOUBLE_EQ(model.evidence[0].context, 4.0);
  EXPECT_DOUBLE_EQ(model.evidence[0].observed, 3.0);
  // The list needs one number for each bigram row; an empty list against one row is refused.
  const std::vector<std::uint64_t> short_list;
  EXPECT_THROW(source_model_tables(counts, &short_list), std::invalid_argument);
}

TEST(ZhSourceModel, WrittenModelOpensAsAValidVersionFiveLexicon) {
  testdata::TempDir dir;
  const auto model = source_model_tables(count_tables());
  testdata::write_imlx(model, dir.file("zh.imlx"));
  auto lexicon = open_imlx(dir.file("zh.imlx"), true);
  ASSERT_TRUE(lexicon.has_value()) << describe_lexicon_error(lexicon.error());
  EXPECT_EQ(lexicon->version, 5u);
  EXPECT_EQ(lexicon->source_identity, model.source_identity);
  // The argument is a row index, not a word id: row 2 is the sentence start, and its entry 1 is
  // word 4.
  auto row = bigram_row(*lexicon, 2);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->entry(1).value, 771428571u);

  const std::string segmentation = segmentation_asset_text(model);
  // The segmentation text carries the plain word counts in id order, untouched by the discounts.
  EXPECT_TRUE(segmentation.starts_with("中\t50\n中国\t40\n")) << segmentation;
  auto parsed = parse_segmentation_asset(*lexicon, segmentation, dir.file("zh_segmentation.tsv"));
  ASSERT_TRUE(parsed.has_value()) << parsed.error();
}

TEST(ZhSourceModel, IdentityNamesTheTablesExactly) {
  auto changed = count_tables();
  // A single count going from 20 to 21 must change the identity, while two separate builds of
  // equal tables must agree.
  changed.counts[3] += 1;
  EXPECT_NE(source_model_tables(count_tables()).source_identity, source_model_tables(changed).source_identity);
  EXPECT_EQ(source_model_tables(count_tables()).source_identity, source_model_tables(count_tables()).source_identity);
}

TEST(ZhSourceModel, EngineLoadsAndItsInputAssetsBindToTheIdentity) {
  testdata::TempDir dir;
  const auto model = source_model_tables(count_tables());
  testdata::write_imlx(model, dir.file("zh.imlx"));
  // The segmentation and transliteration files go beside the lexicon before the load, since the
  // call below is given only the lexicon's path.
  std::ofstream(dir.file("zh_segmentation.tsv")) << segmentation_asset_text(model);
  std::ofstream(dir.file("zh_translit.tsv")) << "中\tzhong\n中国\tzhong'guo\n人\tren\n国\tguo\n我们\two'men\n";
  auto handle = load_engine_assets(dir.file("zh.imlx"), {});
  ASSERT_TRUE(handle.has_value()) << handle.error();
  // The preview file is the blob of that engine, and it checks against the lexicon's identity.
  write_zh_input_preview(dir.path());
  std::ifstream in(dir.file("zh_input_preview.bin"), std::ios::binary);
  const std::string blob((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(blob, testdata::derive_input_asset_blob(*handle->engine).value());
  auto checked = check_chinese_input_asset(as_bytes(blob), model.source_identity, handle->engine->chinese->inventory);
  EXPECT_TRUE(checked.has_value()) << checked.error();
}

}  // namespace
}  // namespace tavn::builddata
