// SPDX-License-Identifier: Apache-2.0
// The generated asset folders: every language's lexicon opens with its header language and each
// file feeds its load step; damaged files read as their damage says.
#include <gtest/gtest.h>

#include "asset_builder/asset_builder.h"
#include "ime_core/engine/asset_steps.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using testdata::AssetDamage;
using testdata::AssetLanguage;

// Generates an asset folder for each language, runs the load steps on its files and checks the
// resulting table sizes on the engine. The second test damages files, either through the build
// options or after the folder is built, and checks how the readers respond. Both tests rely on the
// lexicon being opened first, since each step fills tables of the engine made from it.
class AssetFolderTest : public ::testing::Test {
 protected:
  std::shared_ptr<Engine> open_engine(const testdata::AssetFolder& folder) {
    auto lexicon = open_imlx(folder.lexicon, true);
    if (!lexicon) throw std::runtime_error(describe_lexicon_error(lexicon.error()));
    return make_engine(std::move(*lexicon));
  }
  testdata::TempDir dir_;
};

TEST_F(AssetFolderTest, EveryLanguageFeedsItsSteps) {
  for (AssetLanguage language : testdata::kAllAssetLanguages) {
    const std::string code = testdata::language_code(language);
    // The enum value is added to the code so that two entries with the same language code still
    // get separate folders.
    const auto folder = testdata::build_asset_folder(language, dir_.file(code + std::to_string(int(language))));
    SCOPED_TRACE(code);
    const auto engine = open_engine(folder);
    EXPECT_EQ(engine->lexicon.language, code);
    // The expected version is 5 for zh_v5, 3 for zh_v3 and 4 for all other languages.
    EXPECT_EQ(engine->lexicon.version, language == AssetLanguage::zh_v5 ? 5u : language == AssetLanguage::zh_v3 ? 3u : 4u);
    for (const std::string& suffix : folder.suffixes) {
      EXPECT_TRUE(read_asset_text(folder.file(suffix)).has_value()) << suffix;
    }
    // The order matters for one pair: the suffix table has to come before the suffix chains,
    // because chains are kept only for suffixes already loaded.
    const std::pair<AssetStep, const char*> steps[] = {
        {load_suffix_raw, "_suffix_raw.tsv"},     {load_block_list, "_block.tsv"},
        {load_keymap_alternatives, "_keymap.tsv"}, {load_suffix_table, "_suffix_table.tsv"},
        {load_suffix_chains, "_suffix_chain.tsv"}, {load_merge_map, "_merge.tsv"},
        {load_s2t_tables, "_s2t.tsv"},            {load_segmentation_asset, "_segmentation.tsv"},
        {load_stem_bigram_asset, "_stem_bigram.tsv"}, {load_num_bigram_asset, "_num_bigram.tsv"}};
    // Success alone proves little, as a step that does not apply to the language succeeds too. The
    // sizes and pointers checked below show what was really loaded.
    for (const auto& [step, suffix] : steps) ASSERT_TRUE(step(engine, folder.file(suffix))) << suffix;
    EXPECT_EQ(engine->assets.suffix_raw_values.size(), 2u);
    EXPECT_EQ(engine->assets.block.blocked_words.size(), 1u);
    EXPECT_EQ(engine->assets.block.blocked_word_pairs.size(), 1u);
    EXPECT_EQ(engine->assets.keymap_alternatives.size(), 2u);
    EXPECT_EQ(engine->assets.suffix.matches.size(), 2u);
    EXPECT_EQ(engine->assets.suffix_chains.size(), 1u);
    EXPECT_EQ(engine->assets.merge_map.size(), 1u);
    EXPECT_EQ(engine->stem_bigram_table.record_count(), 2u);
    EXPECT_EQ(engine->number_bigrams.list.size(), 2u);
    // The null check comes first because engines for other languages have no chinese part to look
    // into.
    EXPECT_EQ(engine->chinese != nullptr && engine->chinese->s2t.has_value(),
              language == AssetLanguage::zh_v3 || language == AssetLanguage::zh_v5);
    EXPECT_EQ(engine->segmentation != nullptr, language == AssetLanguage::zh_v5);
    // This loader returns its table instead of filling the engine, so it stands outside the list
    // of steps. It gives null for every language but mvf.
    EXPECT_EQ(load_gb2010_table(*engine, folder.file("_gb2010.tsv")) != nullptr, language == AssetLanguage::mvf);
  }
}

TEST_F(AssetFolderTest, DamageSwitches) {
  testdata::AssetFolderOptions options;
  // Damage is chosen by file suffix, and the lexicon is addressed the same way through ".imlx".
  options.damage = {{"_segmentation.tsv", AssetDamage::unparsable},
                    {"_keymap.tsv", AssetDamage::not_utf8},
                    {"_block.tsv", AssetDamage::missing},
                    {".imlx", AssetDamage::bad_magic}};
  const auto folder = testdata::build_asset_folder(AssetLanguage::zh_v5, dir_.file("damaged"), options);
  EXPECT_FALSE(std::filesystem::exists(folder.file("_block.tsv")));
  EXPECT_FALSE(read_asset_text(folder.file("_keymap.tsv")).has_value());
  EXPECT_FALSE(open_imlx(folder.lexicon, false).has_value());

  // A second folder is needed because the lexicon of the first no longer opens, so no engine can
  // be made from it.
  const auto intact = testdata::build_asset_folder(AssetLanguage::zh_v5, dir_.file("intact"));
  testdata::damage_asset_file(intact.file("_segmentation.tsv"), AssetDamage::unparsable);
  const auto engine = open_engine(intact);
  const auto result = load_segmentation_asset(engine, intact.file("_segmentation.tsv"));
  ASSERT_FALSE(result.has_value());
  // The message joins the full path with the number of the bad row, counted from 1.
  EXPECT_EQ(result.error(), intact.file("_segmentation.tsv").string() + ": invalid segmentation row 1");

  // The length has to be taken before the damage is done. The halving rounds down: a file of 45
  // bytes would keep 22.
  const std::size_t whole = read_asset_text(intact.file("_stem_bigram.tsv"))->size();
  testdata::damage_asset_file(intact.file("_stem_bigram.tsv"), AssetDamage::truncated);
  EXPECT_EQ(std::filesystem::file_size(intact.file("_stem_bigram.tsv")), whole / 2);
}

}  // namespace
}  // namespace tavn
