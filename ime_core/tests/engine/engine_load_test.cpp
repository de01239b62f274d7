// SPDX-License-Identifier: Apache-2.0
// Loading whole engines from generated asset folders: every language, the required-file errors,
// cache writing and reuse (the reading cache until its table changes), damaged caches, and the
// process GB2010 table.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "lexicon_fixture/lexicon_fixture.h"
#include "asset_builder/asset_builder.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/format/lexicon_access.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::AssetDamage;
using testdata::AssetLanguage;

// Builds asset folders on disk, loads them with load_engine_assets and checks the engine, the
// error text or the cache files that result. Files can be damaged while the folder is built, or
// later through damage_asset_file. The cache tests depend on the order of loads: one with
// write_caches on leaves the files, and a later one shows whether its tables are mapped or built
// again. Folders of a test share one temporary directory, so their names must differ. The GB2010
// table is not isolated in this way, because it sits in a slot shared by the whole process.
class EngineLoadTest : public ::testing::Test {
 protected:
  testdata::AssetFolder folder(AssetLanguage language, const std::string& name,
                               std::map<std::string, AssetDamage> damage = {}) {
    return testdata::build_asset_folder(language, dir_.file(name), {std::move(damage)});
  }
  // Reduces a load to one string, "loaded" or the error text, for comparison in a single
  // expectation. The engine itself is dropped on return.
  static std::string load_error(const testdata::AssetFolder& f) {
    const auto loaded = load_engine_assets(f.lexicon, {});
    return loaded ? std::string("loaded") : loaded.error();
  }
  testdata::TempDir dir_;
};

// Copies the held pointer inside the update callback and leaves the slot unchanged. The copy keeps
// its table alive, so comparing pointers shows whether a later load installed another.
std::shared_ptr<const Gb2010Table> process_gb2010_table() {
  std::shared_ptr<const Gb2010Table> table;
  gb2010_table_slot().update([&](std::shared_ptr<const Gb2010Table>& held) { table = held; });
  return table;
}

TEST_F(EngineLoadTest, EveryLanguageLoadsItsFolder) {
  for (AssetLanguage language : testdata::kAllAssetLanguages) {
    const auto f = folder(language, "lang" + std::to_string(int(language)));
    SCOPED_TRACE(f.language);
    const auto handle = load_engine_assets(f.lexicon, {.verify_lexicon = true, .write_caches = false});
    ASSERT_TRUE(handle.has_value()) << handle.error();
    const Engine& e = *handle->engine;
    EXPECT_EQ(e.word_joiner, f.language == "bo" ? "\xE0\xBC\x8B" : " ");
    EXPECT_EQ(e.chinese != nullptr, f.language == "zh");
    EXPECT_GT(e.translit_keys.size(), 0u);
    EXPECT_EQ(e.assets.suffix_raw_values.size(), 2u);
    EXPECT_EQ(e.assets.suffix_codes.size(), 2u);
    EXPECT_FALSE(e.assets.whitelist_phrases.empty());
    EXPECT_EQ(e.stem_bigram_table.record_count(), 2u);
    // Being Chinese is not enough for segmentation: the zh_v3 folder gives Chinese data but no
    // segmentation model.
    EXPECT_EQ(e.segmentation != nullptr, language == AssetLanguage::zh_v5);
    if (e.chinese) {
      EXPECT_EQ(e.chinese->source_identity, e.lexicon.source_identity);
    }
    EXPECT_EQ(handle->cache_weight, 0.0);
    EXPECT_FALSE(std::filesystem::exists(f.file("_core.aux")));
  }
}

TEST_F(EngineLoadTest, RequiredFileFailuresGiveTheirTexts) {
  for (AssetLanguage language : {AssetLanguage::zh_v3, AssetLanguage::mvf}) {
    const auto no_source = folder(language, "nosource" + std::to_string(int(language)), {{"_translit.tsv", AssetDamage::missing}});
    EXPECT_EQ(load_error(no_source),
              "explicit transliteration source is missing or unreadable: " + no_source.file("_translit.tsv").string());
    const auto bad_aux = folder(language, "badaux" + std::to_string(int(language)));
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // load. A bad transliteration aux fails the load, unlike the damaged core and reading caches
    // in the tests below.
    std::ofstream(bad_aux.file("_translit.aux")) << "not a cache";
    EXPECT_EQ(load_error(bad_aux), "required transliteration aux is missing, invalid or has an unsupported format: " +
                                       bad_aux.file("_translit.aux").string());
  }
  const auto no_segmentation = folder(AssetLanguage::zh_v5, "noseg", {{"_segmentation.tsv", AssetDamage::missing}});
  EXPECT_EQ(load_error(no_segmentation), "required Chinese segmentation asset is missing or unreadable: " +
                                             no_segmentation.file("_segmentation.tsv").string());
  // A segmentation file that exists but does not parse gets its own message, with the path first
  // and then the failing row.
  const auto bad_segmentation = folder(AssetLanguage::zh_v5, "badseg", {{"_segmentation.tsv", AssetDamage::unparsable}});
  EXPECT_EQ(load_error(bad_segmentation),
            bad_segmentation.file("_segmentation.tsv").string() + ": invalid segmentation row 1");
  // The segmentation model is made beside the earlier steps, yet their failures still come first.
  const auto both = folder(AssetLanguage::zh_v5, "both",
                           {{"_translit.tsv", AssetDamage::missing}, {"_segmentation.tsv", AssetDamage::missing}});
  EXPECT_EQ(load_error(both),
            "explicit transliteration source is missing or unreadable: " + both.file("_translit.tsv").string());

  // Other languages need neither translit file.
  for (AssetLanguage language : {AssetLanguage::bo, AssetLanguage::ug, AssetLanguage::kk_arab, AssetLanguage::mn_cyrl}) {
    const auto f = folder(language, "optional" + std::to_string(int(language)), {{"_translit.tsv", AssetDamage::missing}});
    EXPECT_EQ(load_error(f), "loaded") << f.language;
  }
  const auto bad_lexicon = folder(AssetLanguage::ug, "badlex", {{".imlx", AssetDamage::bad_magic}});
  // Opening the same file directly gives the expected error, so the test checks that the loader
  // passes the lexicon error on with its text unchanged.
  const auto open = open_imlx(bad_lexicon.lexicon, false);
  ASSERT_FALSE(open.has_value());
  EXPECT_EQ(load_error(bad_lexicon), describe_lexicon_error(open.error()));
}

TEST_F(EngineLoadTest, WrittenCachesAreMappedByTheNextLoad) {
  for (AssetLanguage language : {AssetLanguage::zh_v5, AssetLanguage::mvf, AssetLanguage::bo}) {
    const auto f = folder(language, "cache" + std::to_string(int(language)));
    SCOPED_TRACE(f.language);
    const auto first = load_engine_assets(f.lexicon, {.write_caches = true});
    ASSERT_TRUE(first.has_value()) << first.error();
    ASSERT_TRUE(std::filesystem::exists(f.file("_core.aux")));
    ASSERT_TRUE(std::filesystem::exists(f.file("_translit.aux")));
    // With the core cache the stem file is not read: its new content does not show.
    std::ofstream(f.file("_stem_bigram.tsv"), std::ios::trunc) << "other\tkey\t1\n";
    const auto second = load_engine_assets(f.lexicon, {.write_caches = true});
    ASSERT_TRUE(second.has_value()) << second.error();
    const Engine& a = *first->engine;
    const Engine& b = *second->engine;
    EXPECT_TRUE(b.core.prefix_idx.is_mapped());
    // For bo the keys are not mapped even though _translit.aux exists.
    EXPECT_EQ(b.translit_keys.keys().is_mapped(), language != AssetLanguage::bo);
    // Sections are compared because the two engines may hold the same content in different memory,
    // built in one and mapped from the file in the other.
    EXPECT_EQ(key_id_table_sections(a.core.prefix_idx), key_id_table_sections(b.core.prefix_idx));
    EXPECT_EQ(key_id_table_sections(a.core.extra_prefix), key_id_table_sections(b.core.extra_prefix));
    EXPECT_EQ(key_list_sections(a.core.fvs_idx.stripped), key_list_sections(b.core.fvs_idx.stripped));
    EXPECT_EQ(a.core.ngram_sums.bigram.to_vector(), b.core.ngram_sums.bigram.to_vector());
    EXPECT_EQ(a.core.predict_fb.to_vector(), b.core.predict_fb.to_vector());
    EXPECT_EQ(a.core.mvf_suffix.lists, b.core.mvf_suffix.lists);
    EXPECT_EQ(key_list_sections(a.translit_keys.keys()), key_list_sections(b.translit_keys.keys()));
    EXPECT_EQ(*phrase_table_sections(a.phrase_table), *phrase_table_sections(b.phrase_table));
    // The source file now holds just the key "other", so an equal first key shows that the second
    // engine took its stem table from the core cache.
    ASSERT_EQ(b.stem_bigram_table.key_count(), a.stem_bigram_table.key_count());
    EXPECT_EQ(b.stem_bigram_table.key_at(0), a.stem_bigram_table.key_at(0));
    if (language == AssetLanguage::zh_v5) {
      ASSERT_TRUE(b.segmentation && b.chinese->s2t);
      EXPECT_TRUE(b.segmentation->counts().is_mapped());
      EXPECT_EQ(as_text(b.segmentation->counts().bytes()), as_text(a.segmentation->counts().bytes()));
      EXPECT_TRUE(b.chinese->s2t->s2t_map.is_mapped());
      EXPECT_EQ(b.chinese->s2t->s2t_map.rows(), a.chinese->s2t->s2t_map.rows());
    }
  }
}

TEST_F(EngineLoadTest, DamagedCoreCacheIsIgnoredAndKept) {
  for (AssetDamage damage : {AssetDamage::bad_magic, AssetDamage::truncated}) {
    const auto f = folder(AssetLanguage::ug, "core" + std::to_string(int(damage)));
    ASSERT_TRUE(load_engine_assets(f.lexicon, {.write_caches = true}).has_value());
    testdata::damage_asset_file(f.file("_core.aux"), damage);
    // Measured after the damage, so an unchanged size at the end means that the truncated file was
    // not replaced by a full one.
    const auto size = std::filesystem::file_size(f.file("_core.aux"));
    const auto loaded = load_engine_assets(f.lexicon, {.write_caches = false});
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    // Not mapped and yet not empty: the index was built again.
    EXPECT_FALSE(loaded->engine->core.prefix_idx.is_mapped());
    EXPECT_GT(loaded->engine->core.prefix_idx.key_count(), 0u);
    EXPECT_EQ(std::filesystem::file_size(f.file("_core.aux")), size);
  }
}

// Reading rows over the folder's first words: several spellings, one of them on two lines.
std::string reading_table(const Engine& e, const std::string& last_weight) {
  // Rows name words by text, not by id. Word 0 gets zhong'guo twice, with 3 and 1, and chong'guo
  // with the given weight; word 1 gets ren with 2 and yin with 0.5.
  const auto word = [&](std::uint32_t id) { return std::string(*word_text(e.lexicon, id)); };
  return word(0) + "\tzhong'guo\t3\n" + word(1) + "\tren\t2\n" + word(0) + "\tzhong'guo\t1\n" + word(0) +
         "\tchong'guo\t" + last_weight + "\n" + word(1) + "\tyin\t0.5\n";
}

struct ReadingProbe {
  std::uint32_t word;
  const char* spelling;
};
// Besides the pairs in the table, the probes ask for a spelling that belongs to another word (0
// with ren), a word without rows (2) and an id with its top bit set. Keep the order, because the
// test reads places 0 and 3 directly.
constexpr ReadingProbe kReadingProbes[] = {{0, "zhong'guo"}, {0, "chong'guo"}, {0, "ren"}, {1, "ren"},
                                           {1, "yin"},       {2, "ren"},       {0x80000000u, "ren"}};

std::vector<double> reading_values(const Engine& e) {
  std::vector<double> values;
  for (const ReadingProbe& p : kReadingProbes) values.push_back(e.chinese->readings.log_probability(p.word, p.spelling));
  return values;
}

TEST_F(EngineLoadTest, ReadingCacheServesLoadsUntilItsTableChanges) {
  const auto f = folder(AssetLanguage::zh_v5, "reading");
  const auto table = f.file("_reading.tsv");
  const auto cache = f.file("_reading.aux");
  // Throws on failure because ASSERT macros need a function returning void, and this lambda
  // returns the handle. GoogleTest reports the exception as a test failure.
  const auto load = [&](bool write) {
    auto loaded = load_engine_assets(f.lexicon, {.write_caches = write});
    if (!loaded) throw std::runtime_error(loaded.error());
    return std::move(*loaded);
  };
  {
    // The table needs the texts of the folder's words, so an engine is loaded first to supply
    // them.
    const auto plain = load(false);
    testdata::write_file(table, reading_table(*plain.engine, "4"));
  }
  EXPECT_FALSE(std::filesystem::exists(cache));  // only a load that writes caches writes it
  const auto first = load(true);
  ASSERT_TRUE(std::filesystem::exists(cache));
  // The load that writes the cache keeps the index it built from the table; mapping starts with
  // the next load.
  EXPECT_FALSE(first.engine->chinese->readings.is_mapped());
  const std::vector<double> values = reading_values(*first.engine);
  // Repeated lines add up: zhong'guo has 3 + 1 = 4 of word 0's total 4 + 4 = 8, and ren has 2 of
  // word 1's total 2.5. The values are natural logarithms of these shares.
  EXPECT_EQ(values[0], std::log(4.0 / 8.0));
  EXPECT_EQ(values[3], std::log(2.0 / 2.5));

  // Writing is off here, yet the existing cache is mapped: write_caches governs writing, not
  // reading.
  const auto second = load(false);
  EXPECT_TRUE(second.engine->chinese->readings.is_mapped());
  EXPECT_EQ(reading_values(*second.engine), values);

  // One changed byte of the table: the cache no longer holds, the table is read again.
  testdata::write_file(table, reading_table(*first.engine, "5"));
  // The weight went from 4 to 5, so the file kept its length and its size alone cannot reveal the
  // change.
  const auto changed = load(false);
  EXPECT_FALSE(changed.engine->chinese->readings.is_mapped());
  const std::vector<double> new_values = reading_values(*changed.engine);
  // zhong'guo still has 4, but the total is now 4 + 5 = 9.
  EXPECT_EQ(new_values[0], std::log(4.0 / 9.0));
  // A load that writes caches replaces it, and the next one maps the new values.
  EXPECT_FALSE(load(true).engine->chinese->readings.is_mapped());
  const auto remapped = load(false);
  EXPECT_TRUE(remapped.engine->chinese->readings.is_mapped());
  EXPECT_EQ(reading_values(*remapped.engine), new_values);

  // Without its table the cache is not used: every spelling weighs the same again.
  std::filesystem::remove(table);
  const auto without = load(true);
  EXPECT_TRUE(without.engine->chinese->readings.empty());
  // The leftover cache file is not deleted, even though this load was allowed to write.
  EXPECT_TRUE(std::filesystem::exists(cache));
}

TEST_F(EngineLoadTest, DamagedReadingCacheFallsBackToItsTable) {
  for (AssetDamage damage : {AssetDamage::bad_magic, AssetDamage::truncated}) {
    const auto f = folder(AssetLanguage::zh_v3, "reading" + std::to_string(int(damage)));
    // This engine is the reference: once its cache is damaged, the next load must reach equal
    // values from the table.
    const auto written = load_engine_assets(f.lexicon, {.write_caches = true});
    ASSERT_TRUE(written.has_value()) << written.error();
    testdata::damage_asset_file(f.file("_reading.aux"), damage);
    const auto size = std::filesystem::file_size(f.file("_reading.aux"));
    const auto loaded = load_engine_assets(f.lexicon, {.write_caches = false});
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_FALSE(loaded->engine->chinese->readings.is_mapped());
    EXPECT_FALSE(loaded->engine->chinese->readings.empty());
    EXPECT_EQ(reading_values(*loaded->engine), reading_values(*written->engine));
    EXPECT_EQ(std::filesystem::file_size(f.file("_reading.aux")), size);
  }
  // Only Chinese engines have the index, and the cache.
  const auto other = folder(AssetLanguage::mvf, "reading_mvf");
  ASSERT_TRUE(load_engine_assets(other.lexicon, {.write_caches = true}).has_value());
  EXPECT_FALSE(std::filesystem::exists(other.file("_reading.aux")));
}

TEST_F(EngineLoadTest, Gb2010TableReplacedOnlyBySuccessfulMvfLoads) {
  const auto first = folder(AssetLanguage::mvf, "gb1");
  // Fills the slot first, so the later comparisons start from a known pointer whatever earlier
  // tests left there.
  ASSERT_EQ(load_error(first), "loaded");
  const auto installed = process_gb2010_table();
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(installed->words.size(), 1u);

  // A failing load with its own table, and a load without one, keep the installed table.
  const auto failing = folder(AssetLanguage::mvf, "gb2", {{"_translit.tsv", AssetDamage::missing}});
  // This table has two w rows where the installed one has one word. The load stops at the missing
  // transliteration source, and the new table must not reach the slot.
  std::ofstream(failing.file("_gb2010.tsv"), std::ios::trunc) << "w\tx\ty\nw\tz\tq\n";
  EXPECT_NE(load_error(failing), "loaded");
  EXPECT_EQ(process_gb2010_table(), installed);
  // This load succeeds, so success alone does not clear the slot: an mvf engine without a table
  // leaves the held one in place.
  const auto without = folder(AssetLanguage::mvf, "gb3", {{"_gb2010.tsv", AssetDamage::missing}});
  EXPECT_EQ(load_error(without), "loaded");
  EXPECT_EQ(process_gb2010_table(), installed);
}

TEST_F(EngineLoadTest, EmptyHeaderLanguageReadsNoAssets) {
  testdata::ImlxTables tables;
  tables.language = "";
  tables.words = {"a", "b"};
  testdata::sort_words(tables);
  const auto path = dir_.file("plain.imlx");
  testdata::write_imlx(tables, path);
  // A table lies beside the lexicon under its bare suffix name, so the empty result below means
  // the loader passed it over, not that there was no file.
  std::ofstream(dir_.file("_suffix_raw.tsv")) << "a\t1\n";
  const auto loaded = load_engine_assets(path, {.write_caches = true});
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  EXPECT_TRUE(loaded->engine->assets.suffix_raw_values.empty());
  // The prefix index is still built from the lexicon, but no core cache is written for it, even
  // with write_caches on.
  EXPECT_GT(loaded->engine->core.prefix_idx.key_count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("_core.aux")));
}

}  // namespace
}  // namespace tavn
