// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/lattice_word_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "asset_builder/asset_builder.h"
#include "engine_fixture/engine_from_tables.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/format/lexicon_access.h"
#include "imlx_writer/imlx_writer.h"
#include "lexicon_fixture/lexicon_fixture.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Builds small in-memory engines, writes reading tables as tab-separated rows of word, spelling
// and weight into a temporary directory, and checks what build_lattice_word_index leaves in the
// engine's chinese->readings. Most tests call the builder directly on an engine held by one
// pointer, then look words up by id. The last one goes through load_engine_assets instead, to show
// that normal loading fills the same index.
const std::string kNihao = "\xE4\xBD\xA0\xE5\xA5\xBD";  // 你好
const std::string kLv = "\xE7\xBB\xBF";                 // 绿
const std::string kZhong = "\xE4\xB8\xAD";              // 中

class LatticeWordIndexTest : public testdata::TempDirTest {
 protected:
  // The words are sorted before the engine is made, so an id need not match the position in this
  // list; tests get ids through id_of.
  std::shared_ptr<Engine> engine(const std::string& language = "zh") {
    testdata::ImlxTables tables;
    tables.version = 3;
    tables.language = language;
    tables.words = {kNihao, kZhong, kLv};
    testdata::sort_words(tables);
    return testdata::engine_from_tables(tables);
  }

  // Every call writes the same file name, so a later call replaces the earlier text. The stream is
  // a temporary that closes at the end of its statement, so the text is on disk before the path is
  // returned.
  std::filesystem::path readings(const std::string& text) {
    auto path = dir_ / "zh_reading.tsv";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The lookup result is dereferenced unchecked, so the word must be in the engine's vocabulary.
  static std::uint32_t id_of(const Engine& e, const std::string& word) { return find_word_id(e.lexicon, word)->id; }
};

TEST_F(LatticeWordIndexTest, WeightsBecomeLogSharesOfCanonicalSpellings) {
  auto e = engine();
  // For 你好 the weights are 3 + 1 = 4 for ni'hao and 4 for ni'ha'o, 8 in total, so each share is 4
  // / 8 and its log is log(0.5).
  auto path = readings(kNihao + "\tni'hao\t3\n" +
                       kNihao + "\tni'hao\t1\r\n" +   // the same spelling adds up
                       kNihao + "\tni'ha'o\t4\n" +
                       kLv + "\tlue\t2\n" +          // an alias is stored as its syllable
                       kZhong + "\tzhong\t+0.5");     // last line without a line feed
  ASSERT_TRUE(build_lattice_word_index(e, path).has_value());
  const ReadingIndex& index = e->chinese->readings;
  ASSERT_EQ(index.word_count(), 3u);
  EXPECT_DOUBLE_EQ(reading_log_probability(index, id_of(*e, kNihao), "ni'hao"), std::log(0.5));
  EXPECT_DOUBLE_EQ(reading_log_probability(index, id_of(*e, kNihao), "ni'ha'o"), std::log(0.5));
  // A word's only spelling has share 1 and log 0, the same value an absent spelling gives, so
  // contains is needed to tell them apart.
  EXPECT_EQ(reading_log_probability(index, id_of(*e, kLv), "lve"), 0.0);
  EXPECT_TRUE(index.contains(id_of(*e, kLv), "lve"));
  EXPECT_FALSE(index.contains(id_of(*e, kLv), "lue"));
  EXPECT_TRUE(index.contains(id_of(*e, kZhong), "zhong"));
  // Absent spellings and words read as 0.
  EXPECT_EQ(reading_log_probability(index, id_of(*e, kNihao), "nihao"), 0.0);
  EXPECT_EQ(reading_log_probability(index, 12345, "ni'hao"), 0.0);
}

TEST_F(LatticeWordIndexTest, MalformedRowsAreSkipped) {
  auto e = engine();
  // One accepted row would leave the index non-empty, so the single check at the end covers every
  // row here.
  const std::string rows[] = {
      kNihao + "\tni'hao",                 // two fields
      kNihao + "\tni'hao\t1\textra",       // four fields
      "\xE6\x9C\xAA\tni'hao\t1",           // not in the vocabulary
      kNihao + "\tni'hao\t0",              // weight not positive
      kNihao + "\tni'hao\t-2",
      kNihao + "\tni'hao\tinf",
      kNihao + "\tni'hao\tnan",
      kNihao + "\tni'hao\t1x",
      kNihao + "\tni'hao\t",
      kNihao + "\tnihao\t1",               // a piece that is no single syllable
      kNihao + "\tni''hao\t1",             // an empty piece
      kNihao + "\t'ni'hao\t1",
      kNihao + "\tni'hao'\t1",
  };
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  // Bad rows are no error: the build still returns a value.
  ASSERT_TRUE(build_lattice_word_index(e, readings(text)).has_value());
  EXPECT_TRUE(e->chinese->readings.empty());
}

TEST_F(LatticeWordIndexTest, NothingChangesWithoutFileOrChineseData) {
  auto e = engine();
  ASSERT_TRUE(build_lattice_word_index(e, readings(kZhong + "\tzhong\t1\n")).has_value());
  ASSERT_EQ(e->chinese->readings.word_count(), 1u);
  // The result has three outcomes: true for a table that was read, false for one that was not, and
  // an error. Comparing with false therefore also rules out an error, which has_value alone would
  // not separate from true.
  EXPECT_EQ(build_lattice_word_index(e, dir_ / "missing.tsv"), false);  // reported as missing
  EXPECT_EQ(e->chinese->readings.word_count(), 1u);
  EXPECT_EQ(build_lattice_word_index(e, readings(kZhong + "\tzhong\t1\n\xFF")), false);  // not UTF-8
  EXPECT_EQ(e->chinese->readings.word_count(), 1u);
  // A file that is read replaces the whole index, even when no row survives, and empties the
  // value derived from the old one.
  e->chinese->readings.derived.store(std::make_shared<const int>(7));
  e->chinese->readings.derived_count.store(3);
  EXPECT_EQ(build_lattice_word_index(e, readings("no rows here\n")), true);
  EXPECT_TRUE(e->chinese->readings.empty());
  EXPECT_EQ(e->chinese->readings.derived.load(), nullptr);
  EXPECT_EQ(e->chinese->readings.derived_count.load(), 0u);

  // An engine of another language has a null chinese member, and the build must still return a
  // value rather than an error.
  auto other = engine("mvf");
  EXPECT_EQ(other->chinese, nullptr);
  EXPECT_TRUE(build_lattice_word_index(other, readings(kZhong + "\tzhong\t1\n")).has_value());
}

TEST_F(LatticeWordIndexTest, SharedEngineIsRefused) {
  auto e = engine();
  // The second pointer makes the engine shared and must stay alive during the call. The refusal
  // comes as an error, not as false, and leaves the index empty.
  auto second = e;
  auto result = build_lattice_word_index(e, readings(kZhong + "\tzhong\t1\n"));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "engine assets are shared; finish asset loading before sharing");
  EXPECT_TRUE(e->chinese->readings.empty());
}

TEST_F(LatticeWordIndexTest, EngineLoadReadsTheReadingTable) {
  for (auto language : {testdata::AssetLanguage::zh_v3, testdata::AssetLanguage::zh_v5}) {
    // Each version gets its own subfolder, so the files of one cannot be picked up by the other.
    auto folder = testdata::build_asset_folder(language, dir_ / (language == testdata::AssetLanguage::zh_v3 ? "v3" : "v5"));
    auto handle = load_engine_assets(folder.lexicon, {});
    ASSERT_TRUE(handle.has_value()) << handle.error();
    EXPECT_FALSE(handle->engine->chinese->readings.empty());
  }
}

}  // namespace
}  // namespace tavn
