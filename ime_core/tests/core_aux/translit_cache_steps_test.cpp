// SPDX-License-Identifier: Apache-2.0
// The translit cache step: a written cache loads back as equal mapped tables for zh and mvf, and
// is never used by other languages, for another lexicon, or when damaged.
#include <gtest/gtest.h>

#include "asset_builder/asset_builder.h"
#include "ime_core/core_aux/translit_cache_steps.h"
#include "ime_core/engine/index_build.h"
#include "ime_core/format/imlx.h"
#include "ime_core/pinyin/syllable_fingerprints.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "imlx_writer/imlx_writer.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using testdata::AssetDamage;
using testdata::AssetLanguage;

// Builds a small asset folder in a temporary directory, lets one engine build its translit tables
// and write them to the cache, then asks a second engine opened from the same lexicon to load that
// file. A cache that is turned down shows up as a successful result holding false, while an engine
// with a second owner gets an error. The round trip is judged by turning the tables of both
// engines into byte sections and comparing them. The last test needs no engine: it rebuilds the
// cache fingerprint byte by byte and compares it with the library's value.
class TranslitCacheStepsTest : public ::testing::Test {
 protected:
  std::shared_ptr<Engine> open_engine(const testdata::AssetFolder& folder) {
    auto lexicon = open_imlx(folder.lexicon, false);
    // Setup failures are thrown because gtest's ASSERT macros work only in functions returning
    // void, and this helper returns the engine.
    if (!lexicon) throw std::runtime_error(describe_lexicon_error(lexicon.error()));
    return make_engine(std::move(*lexicon));
  }
  // An engine with translit tables built from the folder's source, and its cache written.
  std::shared_ptr<Engine> built_and_written(const testdata::AssetFolder& folder) {
    auto engine = open_engine(folder);
    const auto built = build_translit_indexes(engine, folder.file("_translit.tsv"));
    // Two outcomes stop here: an error, and a successful result holding false. Without the second
    // check a test could go on with empty tables.
    if (!built || !*built) throw std::runtime_error("translit tables not built");
    write_translit_aux(*engine, folder.directory);
    return engine;
  }
  testdata::TempDir dir_;
};

// Lists the sections in a fixed order: keys, buckets, phrases, prefix index. Two engines are equal
// when the lists are equal, whether their tables are mapped or built in memory.
std::vector<std::string> all_sections(const Engine& e) {
  std::vector<std::string> out = key_list_sections(e.translit_keys.keys());
  for (auto& s : key_id_table_sections(e.translit_buckets)) out.push_back(std::move(s));
  auto phrases = phrase_table_sections(e.phrase_table);
  if (!phrases) throw std::runtime_error(phrases.error());
  for (auto& s : *phrases) out.push_back(std::move(s));
  const auto& index = e.translit_keys.prefix_index();
  // When no prefix index is present, the initial record for the same key count takes its place, so
  // this part of the comparison also works for mvf.
  for (auto& s : index.present() ? prefix_index_sections(index, e.translit_keys.size())
                                 : prefix_index_initial_record(e.translit_keys.size())) {
    out.push_back(std::move(s));
  }
  return out;
}

TEST_F(TranslitCacheStepsTest, WrittenCacheLoadsBackEqualAndMapped) {
  for (AssetLanguage language : {AssetLanguage::zh_v5, AssetLanguage::mvf}) {
    const auto folder = testdata::build_asset_folder(language, dir_.file(testdata::language_code(language)));
    SCOPED_TRACE(folder.language);
    const auto built = built_and_written(folder);
    ASSERT_TRUE(std::filesystem::exists(folder.file("_translit.aux")));
    // Rules out a round trip that passes only because both sides are empty.
    EXPECT_GT(built->translit_keys.size(), 0u);

    const auto loaded = open_engine(folder);
    const auto result = load_translit_aux(loaded, folder.directory);
    // The two checks differ: the first says the load met no error, the second that the cache was
    // really used.
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);
    EXPECT_TRUE(loaded->translit_keys.keys().is_mapped());
    EXPECT_TRUE(loaded->phrase_table.is_mapped());
    // Of the two languages in this loop, only zh_v5 gets a prefix index; for mvf it must stay
    // absent after loading too.
    EXPECT_EQ(loaded->translit_keys.prefix_index().present(), language == AssetLanguage::zh_v5);
    EXPECT_EQ(all_sections(*loaded), all_sections(*built));

    // A loaded cache is never written over.
    const auto before = std::filesystem::last_write_time(folder.file("_translit.aux"));
    write_translit_aux(*loaded, folder.directory);
    EXPECT_EQ(std::filesystem::last_write_time(folder.file("_translit.aux")), before);
  }
}

TEST_F(TranslitCacheStepsTest, OtherLanguagesNeverReadTheCache) {
  const auto folder = testdata::build_asset_folder(AssetLanguage::ug, dir_.file("ug"));
  built_and_written(folder);
  ASSERT_TRUE(std::filesystem::exists(folder.file("_translit.aux")));  // written for every language
  const auto loaded = open_engine(folder);
  // The file exists and was written from this very folder, so the language alone explains the
  // false. It is a plain "not used", not an error, and the key list stays empty.
  EXPECT_EQ(load_translit_aux(loaded, folder.directory), Result<bool>(false));
  EXPECT_EQ(loaded->translit_keys.size(), 0u);
}

TEST_F(TranslitCacheStepsTest, DamagedOrForeignCachesAreNotLoaded) {
  const auto v3 = testdata::build_asset_folder(AssetLanguage::zh_v3, dir_.file("v3"));
  built_and_written(v3);
  const auto v5 = testdata::build_asset_folder(AssetLanguage::zh_v5, dir_.file("v5"));
  // The copied file is undamaged and only its lexicon differs. The v5 folder must not have a cache
  // of its own yet, since copy_file without options fails when the target exists.
  std::filesystem::copy_file(v3.file("_translit.aux"), v5.file("_translit.aux"));
  EXPECT_EQ(load_translit_aux(open_engine(v5), v5.directory), Result<bool>(false));  // another lexicon

  for (AssetDamage damage : {AssetDamage::bad_magic, AssetDamage::truncated, AssetDamage::missing}) {
    // The damage value is part of the folder name, so each round starts with a fresh folder and
    // cache.
    const auto folder = testdata::build_asset_folder(AssetLanguage::mvf, dir_.file("mvf" + std::to_string(int(damage))));
    built_and_written(folder);
    testdata::damage_asset_file(folder.file("_translit.aux"), damage);
    // A size of 0 stands for the missing file and switches off the size check after the load.
    const auto size = std::filesystem::exists(folder.file("_translit.aux"))
                          ? std::filesystem::file_size(folder.file("_translit.aux"))
                          : 0;
    EXPECT_EQ(load_translit_aux(open_engine(folder), folder.directory), Result<bool>(false)) << int(damage);
    if (size) {
      // Turning a cache down must leave the file as it was: the load neither deletes nor rewrites
      // it.
      EXPECT_EQ(std::filesystem::file_size(folder.file("_translit.aux")), size);
    }
  }
}

TEST_F(TranslitCacheStepsTest, RefusesASharedEngine) {
  const auto folder = testdata::build_asset_folder(AssetLanguage::mvf, dir_.file("shared"));
  const auto engine = open_engine(folder);
  // This second owner raises the use count to 2 and has to stay alive until the load has returned.
  // No cache was written here, yet the result is an error and not false, so sharing is noticed
  // before the absent file matters.
  const std::shared_ptr<const Engine> second = engine;
  const auto result = load_translit_aux(engine, folder.directory);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), kEngineSharedError);
}

// The fingerprint, assembled from the documented byte sequence.
std::uint64_t expected_print(const LexiconFile& lexicon, const SyllableInventory* inventory) {
  std::string bytes = lexicon.language;
  auto put = [&bytes](std::uint64_t v, int width) {
    // Writes the low byte first, whatever the byte order of the machine: the value 3 with width 8
    // becomes 03 followed by seven zero bytes.
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // The scale and the source identity are optional fields, read here only for version 5. Other
  // versions add nothing in their place.
  if (lexicon.version == 5) {
    bytes += "SourceDiscountedObserved";
    put(*lexicon.probability_scale, 4);
    bytes.append(lexicon.source_identity->begin(), lexicon.source_identity->end());
  }
  // A null inventory adds no bytes at all, so its fingerprint differs from one taken with an
  // inventory.
  if (inventory) {
    auto digest = syllable_mapping_fingerprint(*inventory);
    bytes.append(digest.begin(), digest.end());
  }
  // The order is part of the fingerprint. The casts give the list a single element type, and the
  // nine values add 72 bytes.
  for (std::uint64_t v : {std::uint64_t{3}, lexicon.word_count, lexicon.extra_string_count, lexicon.total_count,
                          std::uint64_t{4}, std::uint64_t{40}, std::uint64_t{20}, std::uint64_t{16},
                          std::uint64_t{400000}}) {
    put(v, 8);
  }
  return fnv1a64(as_bytes(bytes));
}

TEST(TranslitAuxFingerprint, CoversLexiconInventoryAndLimits) {
  testdata::TempDir dir;
  auto path = [&dir](const char* name) { return dir.path() / name; };
  testdata::ImlxTables tables;
  tables.words = {"a", "b"};
  tables.counts = {3, 4};
  tables.language = "mvf";
  tables.extras = {{"a b", 1}};
  testdata::write_imlx(tables, path("mvf.imlx"));
  auto v3 = open_imlx(path("mvf.imlx"), true);
  ASSERT_TRUE(v3.has_value());

  testdata::ImlxTables source = testdata::minimal_v5_tables({"a", "b"});
  testdata::write_imlx(source, path("zh.imlx"));
  auto v5 = open_imlx(path("zh.imlx"), true);
  ASSERT_TRUE(v5.has_value());
  // Flipping one bit always changes the byte, whatever it held. The second file then differs from
  // the first only in its source identity, so the last check below depends on that field alone.
  source.source_identity[5] ^= 1;
  testdata::write_imlx(source, path("zh2.imlx"));
  auto other_source = open_imlx(path("zh2.imlx"), true);
  ASSERT_TRUE(other_source.has_value());

  const SyllableInventory inventory = build_syllable_inventory();
  EXPECT_EQ(translit_aux_fingerprint(*v3, nullptr), expected_print(*v3, nullptr));
  EXPECT_EQ(translit_aux_fingerprint(*v5, &inventory), expected_print(*v5, &inventory));
  EXPECT_NE(translit_aux_fingerprint(*v5, &inventory), translit_aux_fingerprint(*v5, nullptr));
  EXPECT_NE(translit_aux_fingerprint(*v5, &inventory), translit_aux_fingerprint(*other_source, &inventory));
}

}  // namespace
}  // namespace tavn
