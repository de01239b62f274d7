// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/translit_tables.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ime_core/engine/index_build.h"
#include "index_test_support.h"

namespace tavn {
namespace {

using index_test::contents;
using index_test::IdLists;
using index_test::KeyEntries;
using index_test::lexicon_tables;
using index_test::PhraseLists;

class TranslitTablesTest : public index_test::IndexTest {
 protected:
  std::shared_ptr<Engine> engine(const testdata::ImlxTables& tables) { return make_engine(open_valid(tables)); }

  std::filesystem::path source(const std::string& text) {
    auto path = dir_.file("translit" + std::to_string(serial_++) + ".tsv");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Builds from the text and fails the test unless the tables were built.
  void build(const std::shared_ptr<Engine>& target, const std::string& text) {
    auto built = build_translit_indexes(target, source(text));
    ASSERT_TRUE(built.has_value()) << built.error();
    ASSERT_TRUE(*built);
  }
};

TEST_F(TranslitTablesTest, RowsGiveTheKeyListAndPrefixBuckets) {
  auto target = engine(lexicon_tables("ug", {{"w1", 5}, {"w2", 9}, {"w3", 5}, {"w4", 1}}));
  build(target,
        "w1\tab\tmore text\n"
        "no tab here\n"
        "zz\tab\n"          // not a word of the lexicon
        "w2\tab\r\n"
        "\n"
        "w3\tab\n"
        "w3\tabcde\n"
        "w1\tax\n"          // w1's second key under a: w1 is listed there once
        "w4\t\n"            // empty key: a key list entry, no bucket
        "w4\tab");          // last line without a line feed
  const KeyEntries keys = {{"", 3}, {"ab", 0}, {"ab", 1}, {"ab", 2}, {"ab", 3}, {"abcde", 2}, {"ax", 0}};
  EXPECT_EQ(contents(target->translit_keys.keys()), keys);
  EXPECT_EQ(target->translit_keys.find("ab"), (IndexRange{1, 5}));

  // Highest count first, equal counts by id; keys of five characters reach four.
  const IdLists buckets = {{"a", {1, 0, 2, 3}}, {"ab", {1, 0, 2, 3}}, {"abc", {2}}, {"abcd", {2}}, {"ax", {0}}};
  EXPECT_EQ(contents(target->translit_buckets), buckets);
  EXPECT_FALSE(target->translit_keys.prefix_index().present());
  EXPECT_EQ(target->phrase_table.key_count(), 0u);
}

TEST_F(TranslitTablesTest, ABucketKeepsTheFortyBestWords) {
  std::vector<index_test::WordRow> rows;
  std::string text;
  for (int i = 0; i < 41; ++i) {
    rows.push_back({"w" + std::to_string(100 + i), i == 0 ? 1u : 2u});
    text += "w" + std::to_string(100 + i) + "\tk" + std::to_string(i) + "\n";
  }
  auto target = engine(lexicon_tables("ug", rows));
  build(target, text);
  std::vector<std::uint32_t> expected;
  for (std::uint32_t id = 1; id <= 40; ++id) expected.push_back(id);
  EXPECT_EQ(target->translit_buckets.values_for("k"), expected);
}

TEST_F(TranslitTablesTest, AWordWithManyKeysUnderOnePrefixCountsOnce) {
  std::vector<index_test::WordRow> rows = {{"best", 9}};
  std::string text;
  for (int i = 0; i < 100; ++i) text += "best\ta" + std::to_string(i) + "\n";
  for (int i = 0; i < 45; ++i) {
    rows.push_back({"w" + std::to_string(100 + i), 1});
    text += "w" + std::to_string(100 + i) + "\taz\n";
  }
  auto target = engine(lexicon_tables("ug", rows));
  build(target, text);
  std::vector<std::uint32_t> expected = {0};
  for (std::uint32_t id = 1; id < MAX_IDS_PER_KEY; ++id) expected.push_back(id);
  EXPECT_EQ(target->translit_buckets.values_for("a"), expected);
}

TEST_F(TranslitTablesTest, AbsentEmptyAndSharedSources) {
  auto target = engine(lexicon_tables("ug", {{"w1", 5}}));
  build(target, "w1\tab\n");
  ASSERT_EQ(target->translit_keys.size(), 1u);

  auto absent = build_translit_indexes(target, dir_.file("missing.tsv"));
  ASSERT_TRUE(absent.has_value());
  EXPECT_FALSE(*absent);
  EXPECT_EQ(target->translit_keys.size(), 1u);

  auto other_reference = target;
  auto shared = build_translit_indexes(target, source(""));
  ASSERT_FALSE(shared.has_value());
  EXPECT_EQ(shared.error(), "engine assets are shared; finish asset loading before sharing");
  EXPECT_EQ(target->translit_keys.size(), 1u);
  other_reference.reset();

  build(target, "");
  EXPECT_EQ(target->translit_keys.size(), 0u);
  EXPECT_EQ(target->translit_buckets.key_count(), 0u);
}

TEST_F(TranslitTablesTest, ChineseEnginesGetThePrefixIndexAndLosePriorBlocks) {
  auto target = engine(lexicon_tables("zh", {{"a", 5}}));
  ASSERT_TRUE(target->chinese);
  target->chinese->translit_prior_blocks.store(std::make_shared<const TranslitPriorBlocks>(TranslitPriorBlocks{{7}, {}}));
  build(target, "a\tni\n");
  EXPECT_TRUE(target->translit_keys.prefix_index().present());
  EXPECT_EQ(target->chinese->translit_prior_blocks.load(), nullptr);
}

TEST_F(TranslitTablesTest, MvfPhrasesAreFoundByTheFirstLettersOfTheirWords) {
  std::vector<index_test::WordRow> rows = {{"w1", 1}, {"w2", 1}};
  std::string text = "w1\tabc\nw1\tex\nw1\taz\nw2\tbo\n";
  for (int i = 1; i <= 5; ++i) {
    rows.push_back({"v" + std::to_string(i), 1});
    text += "v" + std::to_string(i) + "\tdd\nv" + std::to_string(i) + "\tcc\n";
  }
  std::vector<testdata::ImlxExtraString> extras = {
      {"w1 w2", 7}, {"w1 zz", 9}, {"w1  w2", 9}, {"w1", 9}, {"v1 v2 v3 v4 v5", 3}};
  for (int i = 0; i < 25; ++i) {
    rows.push_back({"u" + std::to_string(10 + i), 1});
    text += "u" + std::to_string(10 + i) + "\tg\n";
    extras.push_back({"u" + std::to_string(10 + i) + " w2", static_cast<std::uint32_t>(i)});
  }
  extras.push_back({"u34 w2", 2});  // the same phrase again with a lower value: counted once
  auto target = engine(lexicon_tables("mvf", rows, extras));

  // An existing entry under a new key is replaced; others are kept.
  target->phrase_table = *flatten_phrase_table(
      {{"ab", {{std::make_shared<const std::string>("old"), 1}}}, {"zz", {{std::make_shared<const std::string>("keep"), 2}}}});
  build(target, text);

  PhraseLists table = contents(target->phrase_table);
  std::vector<std::string> five_word_keys;
  PhraseLists others;
  for (auto& [key, records] : table) {
    if (key.size() == 5) {
      five_word_keys.push_back(key);
      EXPECT_EQ(records, (std::vector<std::pair<std::string, std::uint32_t>>{{"v1 v2 v3 v4 v5", 3}})) << key;
    } else {
      others.emplace_back(key, records);
    }
  }
  // 16 of the 32 combinations, the last word varying fastest.
  std::vector<std::string> expected_five;
  for (int combination = 0; combination < 16; ++combination) {
    std::string key = "c";
    for (int bit = 3; bit >= 0; --bit) key += (combination >> bit) & 1 ? 'd' : 'c';
    expected_five.push_back(key);
  }
  EXPECT_EQ(five_word_keys, expected_five);

  std::vector<std::pair<std::string, std::uint32_t>> gb;
  for (std::uint32_t value = 24; value >= 5; --value) gb.push_back({"u" + std::to_string(10 + value) + " w2", value});
  const PhraseLists expected_others = {
      {"ab", {{"w1 w2", 7}}}, {"eb", {{"w1 w2", 7}}}, {"gb", gb}, {"zz", {{"keep", 2}}}};
  EXPECT_EQ(others, expected_others);

  // Records of one phrase under several keys share its text.
  auto ab = phrase_find_key(target->phrase_table, "ab");
  auto eb = phrase_find_key(target->phrase_table, "eb");
  EXPECT_EQ(phrase_record_at(target->phrase_table, phrase_record_range(target->phrase_table, ab.index).first).text.get(),
            phrase_record_at(target->phrase_table, phrase_record_range(target->phrase_table, eb.index).first).text.get());
}

TEST(TranslitSegments, CutsNeverSeparateKeysOfOneFirstByte) {
  const std::vector<std::string> keys = {"a1", "a2", "a3", "b1", "b2", "c1", "c2", "c3", "c4", "", "d"};
  std::vector<TranslitItem> items;
  for (const auto& key : keys) items.push_back({key, 0});
  std::sort(items.begin(), items.end(), translit_item_less);  // "" first
  // Candidates 3 and 7 (of 11, three parts) move on to the next first byte: 4 ("b1") and 10 ("d").
  EXPECT_EQ(prefix_segment_cuts(items, 3), (std::vector<std::size_t>{0, 4, 10, 11}));

  std::vector<TranslitItem> same(9, TranslitItem{"x", 0});
  EXPECT_EQ(prefix_segment_cuts(same, 4), (std::vector<std::size_t>{0, 9}));
}

}  // namespace
}  // namespace tavn
