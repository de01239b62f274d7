// SPDX-License-Identifier: Apache-2.0
// Asset load steps on an engine under construction: exclusive access, absent files, and the
// language rules of the s2t, GB2010 and segmentation steps.
#include <gtest/gtest.h>

#include <fstream>

#include "ime_core/engine/asset_steps.h"
#include "ime_core/engine/tibetan_abbrev.h"
#include "ime_core/engine/translit_tables.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

// Makes engines from a three-word lexicon, writes short TSV files and runs single load steps on
// them. The steps share one signature, engine and path in and a result out, so whole arrays of
// them can be put through the same check. Some steps read what earlier ones left on the engine:
// suffix chains need the suffix table, and suffix codes need both that table and the translit
// keys. The engine must have a single owner whenever a step is to succeed.
class AssetStepsTest : public testdata::LexiconTest {
 protected:
  std::shared_ptr<Engine> engine(std::string language, std::uint32_t version = 3) {
    testdata::ImlxTables tables;
    tables.words = {"a", "b", "\xE4\xB8\xAD"};
    testdata::sort_words(tables);
    // This replaces the whole struct, so version and language have to be set after it, or they
    // would be lost.
    if (version == 5) tables = testdata::minimal_v5_tables(tables.words);
    tables.version = version;
    tables.language = std::move(language);
    return make_engine(open_valid(tables));
  }
  std::filesystem::path write(const std::string& name, const std::string& text) {
    const auto path = dir_.file(name);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its path is returned. Binary mode keeps "\n" and "\r\n" exactly as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path absent() const { return dir_.file("absent.tsv"); }

  testdata::TempDir dir_;
};

TEST_F(AssetStepsTest, EveryWritingStepRefusesASharedEngine) {
  // Version 5 Chinese is chosen because the s2t and segmentation steps both apply to it.
  const auto e = engine("zh", 5);
  const auto path = write("x.tsv", "a\t1\n");
  // The extra owner has to live through the whole loop, because every step must see the engine as
  // shared.
  const std::shared_ptr<const Engine> second = e;
  const AssetStep steps[] = {load_suffix_raw,    load_block_list, load_keymap_alternatives, load_suffix_table,
                             load_suffix_chains, load_merge_map,  load_s2t_tables,          load_segmentation_asset,
                             load_stem_bigram_asset, load_num_bigram_asset, load_suffix_codes,
                             load_phrase_whitelist};
  for (AssetStep step : steps) {
    const auto result = step(e, path);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), kEngineSharedError);
  }
  EXPECT_TRUE(e->assets.suffix_raw_values.empty());
  // An untouched number bigram table has a total of 1, not 0, so this shows that nothing was
  // loaded.
  EXPECT_EQ(e->number_bigrams.total, 1u);
}

TEST_F(AssetStepsTest, AbsentFilesLeaveTablesAsTheyWere) {
  const auto e = engine("ug");
  // Three tables are filled first, so a step that cleared its table on an absent file would be
  // noticed below.
  ASSERT_TRUE(load_suffix_table(e, write("suffix.tsv", "ab\t\tback\t\t5\n")));
  ASSERT_TRUE(load_num_bigram_asset(e, write("num.tsv", "a\t4\n")));
  ASSERT_TRUE(load_stem_bigram_asset(e, write("stem.tsv", "k\tt\t1\n")));
  const AssetStep steps[] = {load_suffix_raw, load_block_list, load_keymap_alternatives, load_suffix_table,
                             load_suffix_chains, load_merge_map, load_s2t_tables, load_segmentation_asset,
                             load_stem_bigram_asset, load_num_bigram_asset};
  // Success is expected from all ten, including segmentation, because an absent segmentation file
  // is an error only for version 5 Chinese.
  for (AssetStep step : steps) EXPECT_TRUE(step(e, absent()).has_value());
  // A file that is not UTF-8 counts as absent too.
  EXPECT_TRUE(load_suffix_table(e, write("bad.tsv", "\xFF\t\tback\t\t1\n")).has_value());
  EXPECT_EQ(e->assets.suffix.total, 5u);
  EXPECT_EQ(e->number_bigrams.total, 4u);
  EXPECT_EQ(e->stem_bigram_table.key_count(), 1u);
}

TEST_F(AssetStepsTest, SuffixChainsFollowTheLoadedSuffixTable) {
  const auto e = engine("kk_arab");
  const auto chains = write("chain.tsv", "ab\tcd\n");
  ASSERT_TRUE(load_suffix_chains(e, chains));
  // The step succeeds but keeps nothing, since neither "ab" nor "cd" is a known suffix yet.
  EXPECT_TRUE(e->assets.suffix_chains.empty());
  ASSERT_TRUE(load_suffix_table(e, write("suffix.tsv", "ab\t\tback\t\t5\ncd\t\tfront\t\t2\n")));
  ASSERT_TRUE(load_suffix_chains(e, chains));
  // The chain file gives only the two texts. The class 'b' and the count 2 come from the "cd" row
  // of the suffix table, where the class is written as "front".
  EXPECT_EQ(e->assets.suffix_chains.at("ab"), (std::vector<SuffixEntry>{{"cd", 'b', 2}}));
}

TEST_F(AssetStepsTest, S2tTablesStayOnlyWithAChineseEngine) {
  const auto s2t = write("s2t.tsv", "a\tb\n");
  const auto other = engine("mvf");
  ASSERT_TRUE(load_s2t_tables(other, s2t));
  // The step succeeds for mvf as well, but must not create a chinese part.
  EXPECT_EQ(other->chinese, nullptr);
  const auto zh = engine("zh");
  // Each row lacks one side, so no row is usable, and the step leaves s2t unset instead of storing
  // an empty table.
  ASSERT_TRUE(load_s2t_tables(zh, write("empty_rows.tsv", "a\t\n\tb\n")));
  EXPECT_FALSE(zh->chinese->s2t.has_value());
  ASSERT_TRUE(load_s2t_tables(zh, s2t));
  ASSERT_TRUE(zh->chinese->s2t.has_value());
  EXPECT_EQ(zh->chinese->s2t->s2t_map.find("a"), "b");
}

TEST_F(AssetStepsTest, Gb2010TableOnlyForMvf) {
  const auto rows = write("gb.tsv", "w\tk\tv\n");
  // The file is good here, so the language alone gives null. In the next check the language is
  // right and the file is absent.
  EXPECT_EQ(load_gb2010_table(*engine("mn_cyrl"), rows), nullptr);
  EXPECT_EQ(load_gb2010_table(*engine("mvf"), absent()), nullptr);
  // The engine is a temporary that is gone after this statement, while the table is still read
  // below, so the table must not depend on it.
  const auto table = load_gb2010_table(*engine("mvf"), rows);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->words.at("k"), "v");
}

TEST_F(AssetStepsTest, SegmentationIsRequiredOnlyForVersion5Chinese) {
  EXPECT_TRUE(load_segmentation_asset(engine("zh", 3), absent()).has_value());
  EXPECT_TRUE(load_segmentation_asset(engine("ug", 4), absent()).has_value());
  const auto zh = engine("zh", 5);
  const auto missing = load_segmentation_asset(zh, absent());
  ASSERT_FALSE(missing.has_value());
  // The message names the path, and it covers both a missing and an unreadable file.
  EXPECT_EQ(missing.error(), "required Chinese segmentation asset is missing or unreadable: " + absent().string());
  ASSERT_TRUE(load_segmentation_asset(zh, write("seg.tsv", "a\t3\n")));
  ASSERT_NE(zh->segmentation, nullptr);
  // The step also leaves three entries in prediction_order, although the file has one row; the
  // lexicon was built from three words.
  EXPECT_EQ(zh->prediction_order.size(), 3u);
}

TEST_F(AssetStepsTest, SuffixCodesNeedSuffixesAndTranslitKeys) {
  const auto e = engine("ug");
  // The first two fields are suffix and code, and later ones are ignored. "notab" has no code and
  // "xx" is not a loaded suffix, so both rows are dropped.
  const auto codes = write("codes.tsv", "ab\tzz\tanything\ncd\taa\nab\tbb\nnotab\nxx\tcc\n");
  ASSERT_TRUE(load_suffix_table(e, write("suffix.tsv", "ab\t\tback\t\t5\ncd\t\tfront\t\t2\n")));
  ASSERT_TRUE(load_suffix_codes(e, codes));
  EXPECT_TRUE(e->assets.suffix_codes.empty());  // no translit keys yet

  const std::vector<TranslitItem> items = {{"a", 0}};
  e->translit_keys = TranslitKeyList(*build_translit_key_list(items));
  ASSERT_TRUE(load_suffix_codes(e, codes));
  // The pairs are turned round to code first and sorted by code, not by file order. "ab" appears
  // twice because it has two codes.
  const std::vector<std::pair<std::string, std::string>> expected = {{"aa", "cd"}, {"bb", "ab"}, {"zz", "ab"}};
  EXPECT_EQ(e->assets.suffix_codes, expected);

  // The opposite case: translit keys are there but suffixes are not, and again nothing is kept.
  const auto no_suffixes = engine("ug");
  no_suffixes->translit_keys = TranslitKeyList(*build_translit_key_list(items));
  ASSERT_TRUE(load_suffix_codes(no_suffixes, codes));
  EXPECT_TRUE(no_suffixes->assets.suffix_codes.empty());
}

TEST_F(AssetStepsTest, WhitelistPhrasesPairKeysAndFirstWords) {
  const auto e = engine("mvf");
  // The phrase ends at the first tab, and a carriage return is dropped, so the first two rows give
  // the same phrase. The last row has an empty phrase and is skipped.
  ASSERT_TRUE(load_phrase_whitelist(e, write("wl.tsv", "x y\tignored\nx y\r\n b  c\n\tonly tab\n")));
  ASSERT_TRUE(load_phrase_whitelist(e, write("wl2.tsv", "a\n")));
  // Each space becomes one \x1f, with no merging: " b  c" turns into \x1f, b, \x1f, \x1f, c. The
  // literals are split because a hex escape would otherwise swallow the letters b and c.
  EXPECT_EQ(e->assets.whitelist_pair_keys,
            (TextSet{"x\x1fy", "\x1f" "b\x1f\x1f" "c", "a"}));
  // " b  c" starts with a space and so adds no first word. "a" comes from the second file but
  // stands first, so loads add up and the list is kept sorted.
  EXPECT_EQ(e->assets.whitelist_first_words, (std::vector<std::string>{"a", "x"}));
  EXPECT_EQ(e->assets.whitelist_phrases, (TextSet{"x y", " b  c", "a"}));
}

TEST_F(AssetStepsTest, TibetanWhitelistPhrasesJoinTheRootKeyTable) {
  const std::string bod = "\xE0\xBD\x96\xE0\xBD\xBC\xE0\xBD\x91";  // བོད
  const std::string yig = "\xE0\xBD\xA1\xE0\xBD\xB2\xE0\xBD\x82";  // ཡིག
  // The file separates the syllables with a space, while the stored phrase has U+0F0B between
  // them. The key is taken from this joined form, and the lookup below relies on that.
  const std::string joined = bod + "\xE0\xBC\x8B" + yig;
  const auto key = tibetan_root_key(joined);
  ASSERT_TRUE(key.has_value());
  const auto e = engine("bo");
  const auto file = write("wl.tsv", bod + " " + yig + "\n");
  ASSERT_TRUE(load_phrase_whitelist(e, file));
  EXPECT_EQ(e->assets.whitelist_phrases, TextSet{joined});
  const auto records = phrase_records_for_key(e->phrase_table, *key);
  ASSERT_TRUE(records.has_value());
  EXPECT_EQ(*records, (std::vector<PhraseRecordView>{{joined, 1}}));
  // Filed once: a second load of the same phrase adds no record.
  const std::size_t count = e->phrase_table.record_count();
  ASSERT_TRUE(load_phrase_whitelist(e, file));
  EXPECT_EQ(e->phrase_table.record_count(), count);
}

}  // namespace
}  // namespace tavn
