// SPDX-License-Identifier: Apache-2.0
// Built index tables written as aux cache sections and mapped back read the same.
#include <gtest/gtest.h>

#include <fstream>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/core_aux/translit_cache_steps.h"
#include "ime_core/engine/index_build.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"
#include "index_test_support.h"

namespace tavn {
namespace {

using index_test::contents;
using index_test::lexicon_tables;

// Takes the translit tables of an engine through a cache file and requires the mapped copies to
// equal the built ones. The helper builds from text, encodes the tables as one list of sections,
// writes them under a fingerprint, maps the file with the same fingerprint and compares content.
// One test covers mvf with phrases, the other Chinese with its prefix index.
class IndexCacheTest : public index_test::IndexTest {
 protected:
  // The translit tables of an engine, built from text, through a translit cache file and back.
  void round_trip(const std::shared_ptr<Engine>& engine, const std::string& text) {
    const auto source = dir_.file("source.tsv");
    std::ofstream(source, std::ios::binary) << text;
    auto built = build_translit_indexes(engine, source);
    ASSERT_TRUE(built.has_value() && *built);

    // Null when the engine has no Chinese part. The same pointer goes into the fingerprint and
    // into the mapping of the prefix index.
    const SyllableInventory* inventory = engine->chinese ? engine->chinese->inventory.get() : nullptr;
    auto phrase_sections = phrase_table_sections(engine->phrase_table);
    ASSERT_TRUE(phrase_sections.has_value()) << phrase_sections.error();
    std::vector<std::string> sections = key_list_sections(engine->translit_keys.keys());
    // This order fixes the section numbers used when mapping: the key list takes 0 and 1, the
    // buckets start at 2, the phrase table at 5, and the prefix index comes last.
    for (const auto& part : {key_id_table_sections(engine->translit_buckets), *phrase_sections,
                             prefix_index_sections(engine->translit_keys.prefix_index(), engine->translit_keys.size())}) {
      sections.insert(sections.end(), part.begin(), part.end());
    }
    ASSERT_EQ(sections.size(), kTranslitAuxSections);
    const std::uint64_t fingerprint = translit_aux_fingerprint(engine->lexicon, inventory);
    const auto path = dir_.file("cache" + std::string(kTranslitAuxSuffix));
    write_aux_cache(path, kTranslitAuxMagic, kTranslitAuxVersion, fingerprint, sections);
    auto cache = map_aux_file(path, kTranslitAuxMagic, kTranslitAuxVersion, fingerprint, kTranslitAuxSections,
                              kTranslitAuxTextSections);
    ASSERT_TRUE(cache);

    const std::uint64_t words = engine->lexicon.word_count;
    // The checks ask for whole characters, sorted keys and ids below the word count, so a lexicon
    // of three words admits ids 0 to 2.
    auto keys = map_key_list(cache, 0, 1, KeyListChecks{true, true, words});
    auto buckets = map_key_id_table(cache, 2, words);
    auto phrases = map_phrase_table(cache, 5, true);
    ASSERT_TRUE(keys && buckets && phrases);
    EXPECT_TRUE(keys->is_mapped());
    EXPECT_EQ(contents(*keys), contents(engine->translit_keys.keys()));
    EXPECT_EQ(contents(*buckets), contents(engine->translit_buckets));
    EXPECT_EQ(contents(*phrases), contents(engine->phrase_table));

    auto index = map_lexical_prefix_index(cache, keys->size(), inventory);
    ASSERT_TRUE(index.has_value());
    const LexicalPrefixIndex& own = engine->translit_keys.prefix_index();
    EXPECT_EQ(index->present(), own.present());
    // Copies the spans into vectors, which compare by content.
    auto bytes = [](ByteSpan span) { return std::vector<std::uint8_t>(span.begin(), span.end()); };
    EXPECT_EQ(bytes(index->nodes().bytes()), bytes(own.nodes().bytes()));
    EXPECT_EQ(bytes(index->children().bytes()), bytes(own.children().bytes()));
  }
};

TEST_F(IndexCacheTest, MvfTablesWithPhrasesReadTheSameFromTheCache) {
  auto engine = make_engine(open_valid(lexicon_tables(
      "mvf", {{"w1", 3}, {"w2", 5}, {"w3", 1}}, {{"w1 w2", 7}, {"w2 w3", 4}, {"w3 w1 w2", 2}})));
  // The keys are out of order here, while the mapping insists on sorted keys, so the build has to
  // sort them.
  round_trip(engine,
             "w1\tabc\nw1\tex\nw2\tbo\nw2\t\xE1\xA0\xA0x\nw3\tcu\nw3\tab\n");
  // An ASSERT that fails inside round_trip returns from the helper alone, so this line still runs.
  // It shows that the phrase comparison had entries to compare.
  EXPECT_GT(engine->phrase_table.key_count(), 3u);
}

TEST_F(IndexCacheTest, ChineseTablesAndTheirPrefixIndexReadTheSameFromTheCache) {
  auto engine = make_engine(open_valid(lexicon_tables("zh", {{"a", 3}, {"b", 5}, {"c", 1}})));
  round_trip(engine, "a\tzhong'guo\nb\tzhongguo\nc\tni'hao\na\tnihao\n");
  // Without an index on either side, the byte comparison in the helper would pass on nothing.
  EXPECT_TRUE(engine->translit_keys.prefix_index().present());
}

}  // namespace
}  // namespace tavn
