// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/phrase_code.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::ImlxExtraString;
using testdata::ImlxTables;

class PhraseCodeTest : public testdata::TempDirTest {
 protected:
  std::shared_ptr<Engine> engine_with(std::vector<ImlxExtraString> extras, std::string language = "mn") {
    ImlxTables tables;
    tables.version = 3;
    tables.language = std::move(language);
    tables.words = {"a", "b"};
    tables.extras = std::move(extras);
    fs::path path = dir_ / "lexicon.imlx";
    testdata::build_imlx(tables).write_to(path);
    auto lexicon = open_imlx(path, true);
    // Thrown, so that the test fails with the reason instead of reading an empty result.
    if (!lexicon) throw std::runtime_error(describe_lexicon_error(lexicon.error()));
    return make_engine(std::move(*lexicon));
  }

  fs::path write_codes(const std::string& text) {
    fs::path path = dir_ / "x_phrase_code.tsv";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

using Listing = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::uint32_t>>>>;

Listing listing(const PhraseTable& table) {
  Listing out;
  for (std::size_t i = 0; i < table.key_count(); ++i) {
    auto [first, end] = phrase_record_range(table, i);
    std::vector<std::pair<std::string, std::uint32_t>> records;
    for (std::size_t j = first; j < end; ++j) {
      records.emplace_back(*phrase_record_at(table, j).text, phrase_record_at(table, j).value);
    }
    out.emplace_back(std::string(phrase_key_at(table, i)), std::move(records));
  }
  return out;
}

TEST_F(PhraseCodeTest, RowsAreMatchedAgainstMultiWordPhrasesAndMalformedRowsSkipped) {
  auto engine = engine_with({{"red sun", 7}, {"blue sky", 3}, {"single", 9}, {"red sun", 11}});
  auto path = write_codes(
      "rs\tred sun\tignored third field\n"
      "bs\tblue sky\r\n"
      "r1\tred sun\n"      // digit in the code
      "r s\tred sun\n"     // space in the code
      "\xC3\xA9\tred sun\n"  // non-ASCII letter
      "\tred sun\n"        // empty code
      "no tab at all\n"
      "sg\tsingle\n"       // single-word extra strings are not phrases
      "zz\tunknown phrase\n"
      "RS\tblue sky");     // last line without LF, case kept
  ASSERT_TRUE(build_lexicon_tables(engine, path).has_value());
  Listing expected = {
      {"RS", {{"blue sky", 3}}},
      {"bs", {{"blue sky", 3}}},
      {"rs", {{"red sun", 11}}},  // two extra strings with one text keep the larger value
  };
  EXPECT_EQ(listing(engine->phrase_table), expected);
}

TEST_F(PhraseCodeTest, FileOnlyCodesKeepFileOrderRepeatsAndLength) {
  std::vector<ImlxExtraString> extras;
  std::string rows;
  for (int i = 0; i < 25; ++i) {
    extras.push_back({"w " + std::to_string(i), static_cast<std::uint32_t>(i)});
    rows += "k\tw " + std::to_string(i) + "\n";
  }
  rows += "k\tw 3\n";
  auto engine = engine_with(extras);
  ASSERT_TRUE(build_lexicon_tables(engine, write_codes(rows)).has_value());
  auto table = listing(engine->phrase_table);
  ASSERT_EQ(table.size(), 1u);
  ASSERT_EQ(table[0].second.size(), 26u);
  EXPECT_EQ(table[0].second[0].first, "w 0");
  EXPECT_EQ(table[0].second[24].first, "w 24");
  EXPECT_EQ(table[0].second[25].first, "w 3");
}

TEST_F(PhraseCodeTest, CodesMergeWithExistingKeysKeepingTheBestTwenty) {
  std::vector<ImlxExtraString> extras = {{"new one", 1000}, {"new two", 1}, {"shared text", 500}};
  auto engine = engine_with(extras);

  std::vector<PhraseGroup> existing;
  PhraseGroup k{"k", {}};
  for (int i = 0; i < 20; ++i) {
    k.records.push_back({std::make_shared<const std::string>("old " + std::to_string(i)),
                         static_cast<std::uint32_t>(100 + i)});
  }
  k.records.push_back({std::make_shared<const std::string>("shared text"), 50});
  existing.push_back(k);
  existing.push_back({"m", {{std::make_shared<const std::string>("kept"), 1}}});
  engine->phrase_table = *flatten_phrase_table(existing);

  ASSERT_TRUE(build_lexicon_tables(engine, write_codes("k\tnew one\nk\tnew two\nk\tshared text\n")).has_value());
  auto table = listing(engine->phrase_table);
  ASSERT_EQ(table.size(), 2u);
  const auto& merged = table[0].second;
  ASSERT_EQ(merged.size(), 20u);
  EXPECT_EQ(merged[0], (std::pair<std::string, std::uint32_t>{"new one", 1000}));
  EXPECT_EQ(merged[1], (std::pair<std::string, std::uint32_t>{"shared text", 500}));  // once, higher value
  EXPECT_EQ(merged[2], (std::pair<std::string, std::uint32_t>{"old 19", 119}));
  EXPECT_EQ(merged[19], (std::pair<std::string, std::uint32_t>{"old 2", 102}));  // "new two" and two olds fall off
  EXPECT_EQ(table[1], (Listing::value_type{"m", {{"kept", 1}}}));
}

TEST_F(PhraseCodeTest, EqualValuesOrderByTextWhenMerging) {
  auto engine = engine_with({{"b b", 5}, {"a a", 5}});
  engine->phrase_table = *flatten_phrase_table({{"k", {{std::make_shared<const std::string>("c c"), 5}}}});
  ASSERT_TRUE(build_lexicon_tables(engine, write_codes("k\tb b\nk\ta a\n")).has_value());
  Listing expected = {{"k", {{"a a", 5}, {"b b", 5}, {"c c", 5}}}};
  EXPECT_EQ(listing(engine->phrase_table), expected);
}

TEST_F(PhraseCodeTest, TibetanPhrasesAreJoinedWithTheTsheg) {
  const std::string tsheg = "\xE0\xBC\x8B";
  auto engine = engine_with({{"ka kha", 4}}, "bo");
  auto path = write_codes("kk\tka" + tsheg + "kha\nks\tka kha\n");
  ASSERT_TRUE(build_lexicon_tables(engine, path).has_value());
  Listing expected = {{"kk", {{"ka" + tsheg + "kha", 4}}}};
  EXPECT_EQ(listing(engine->phrase_table), expected);
}

TEST_F(PhraseCodeTest, NothingChangesWithoutFileOrExtraStrings) {
  auto engine = engine_with({{"red sun", 1}});
  engine->phrase_table = *flatten_phrase_table({{"x", {{std::make_shared<const std::string>("y"), 1}}}});
  ASSERT_TRUE(build_lexicon_tables(engine, dir_ / "missing.tsv").has_value());
  EXPECT_EQ(listing(engine->phrase_table).size(), 1u);

  auto bare = engine_with({});
  ASSERT_TRUE(build_lexicon_tables(bare, write_codes("rs\tred sun\n")).has_value());
  EXPECT_EQ(bare->phrase_table.key_count(), 0u);

  // Not UTF-8: the file counts as absent.
  ASSERT_TRUE(build_lexicon_tables(engine, write_codes("rs\tred sun\n\xFF\n")).has_value());
  EXPECT_EQ(listing(engine->phrase_table).size(), 1u);
}

TEST_F(PhraseCodeTest, SharedEngineIsRefused) {
  auto engine = engine_with({{"red sun", 1}});
  auto second = engine;
  auto result = build_lexicon_tables(engine, write_codes("rs\tred sun\n"));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "engine assets are shared; finish asset loading before sharing");
  EXPECT_EQ(engine->phrase_table.key_count(), 0u);
}

TEST_F(PhraseCodeTest, ExtraStringsPastTheIndexLimitNeverMatch) {
  std::vector<ImlxExtraString> extras(MAX_EXTRA_STRINGS + 1, ImlxExtraString{"p q", 1});
  extras[MAX_EXTRA_STRINGS - 1] = {"last in", 2};
  extras[MAX_EXTRA_STRINGS] = {"first out", 3};
  auto engine = engine_with(std::move(extras));
  ASSERT_TRUE(build_lexicon_tables(engine, write_codes("li\tlast in\nfo\tfirst out\n")).has_value());
  Listing expected = {{"li", {{"last in", 2}}}};
  EXPECT_EQ(listing(engine->phrase_table), expected);
}

TEST_F(PhraseCodeTest, DamagedExtraStringOffsetsAreAnErrorNotACrash) {
  ImlxTables tables;
  tables.version = 3;
  tables.words = {"a"};
  tables.extras = {{"red sun", 1}, {"blue sky", 2}};
  auto image = testdata::build_imlx(tables);
  // Point the middle offset far past the blob.
  image.put_u32(image.section(ImlxSection::ExtraStringOffsets) + 4, 0x7FFFFFFF);
  image.seal();
  fs::path path = dir_ / "damaged.imlx";
  image.write_to(path);
  auto lexicon = open_imlx(path, true);
  ASSERT_TRUE(lexicon.has_value());
  auto engine = make_engine(std::move(*lexicon));
  auto result = build_lexicon_tables(engine, write_codes("rs\tred sun\n"));
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error().find("词库数据损坏"), std::string::npos);
}

}  // namespace
}  // namespace tavn
