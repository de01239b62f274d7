// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_vocabulary.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "build_data/unihan_readings.h"
#include "build_data/zh_open_gram.h"
#include "build_data/word_lexicon.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/engine/reading_index.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::builddata {
namespace {

// Builds a small Chinese vocabulary from made-up source files and checks its words, counts,
// readings and source list. The fixture writes a Unihan extract, a jieba word list, a luna_pinyin
// dictionary and conversion tables into a temporary tree. Tests then call build_zh_vocabulary on
// that tree, some after replacing or deleting a file. In the result, words, counts and readings
// are parallel vectors, so one index serves all three. One test goes further, writing the lexicon
// and reading tables to disk and loading them into the engine to compare what arrives.
constexpr std::string_view kUnihan =
    "U+4E2D\tkHanyuPinlu\tzhōng(1000) zhòng(100)\n"  // 中
    "U+4E2D\tkTGHZ2013\t483.010:zhōng\n"
    "U+56FD\tkMandarin\tguó\n"                        // 国
    "U+56FD\tkTGHZ2013\t133.010:guó\n"
    "U+570B\tkMandarin\tguó\n"                        // 國: traditional, not standard
    "U+94F6\tkTGHZ2013\t446.010:yín\n"                // 银
    "U+884C\tkHanyuPinlu\txíng(2943) háng(218)\n"     // 行
    "U+884C\tkTGHZ2013\t131.140:háng 136.100:héng 408.120:xíng\n"
    "U+4E86\tkHanyuPinlu\tle(30101) liǎo(654) liào(19)\n"  // 了
    "U+4E86\tkTGHZ2013\t212.080:le 223.010:liǎo\n"
    "U+89E3\tkHanyuPinlu\tjiě(1000)\n"                // 解
    "U+89E3\tkTGHZ2013\t170.010:jiě\n"
    "U+55EF\tkTGHZ2013\t264.050:ńg\n"                // 嗯: typed as en
    "U+5463\tkTGHZ2013\t263.010:ḿ\n";               // 呣: no syllable, so never a word

// Several rows are edge cases: 行 appears twice, 中行 has a count of 0, one row has no number at all,
// and 解 has a count that does not parse, so 解 enters the vocabulary only as a standard character.
constexpr std::string_view kJieba =
    "AT&T 3 nz\n"
    "B超 3 n\n"
    "中国 129470 ns\n"
    "中國 20 ns\n"
    "中行 0 nz\n"
    "了解 11774 v\n"
    "行 1000 v\n"
    "行 5 n\n"
    "银行 7684 n\n"
    "嗯 300 e\n"
    "呣 20 e\n"
    "broken line\n"
    "解 x v\n";

// The dictionary's header and a word the vocabulary lacks; tests that read words from it write their own.
constexpr std::string_view kLuna = "---\nname: luna_pinyin\n...\n\n中華\tzhong hua\n";

// gtest constructs a new fixture for each test, so a test may overwrite files or erase a version
// without affecting the others.
class ZhVocabularyTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    inputs_.work = dir_ / "work";
    inputs_.root = dir_ / "root";
    inputs_.versions = {{"python3-jieba", "0.42.1-3"},
                        {"unicode-data", "15.0.0-1"},
                        {"rime-data-luna-pinyin", "0.0~git20230204.79aeae2-3~deb12u1"}};
    write(inputs_.work / "Unihan_Readings.txt", kUnihan);
    write(inputs_.root / "usr/lib/python3/dist-packages/jieba/dict.txt", kJieba);
    write(inputs_.root / "usr/share/rime-data/luna_pinyin.dict.yaml", kLuna);
    // These rows turn the dictionary's traditional 銀行 into the vocabulary's 银行; without the first,
    // the reading listed for that word would find no match.
    write(inputs_.work / "opencc" / "TSCharacters.txt", "銀\t银\n華\t华\n");
    write(inputs_.work / "opencc" / "TSPhrases.txt", "");
  }

  // Replaces a file that already exists, which tests use to swap a source. The temporary stream
  // closes at the end of its statement, so the text is on disk when the function returns.
  static void write(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::vector<std::string> spellings(const std::vector<ZhReading>& readings) {
    std::vector<std::string> out;
    for (const ZhReading& r : readings) out.push_back(r.spelling);
    return out;
  }

  BuildInputs inputs_;
};

TEST_F(ZhVocabularyTest, StandardWordsWithCountsAndEveryStandardCharacter) {
  const ZhVocabulary v = build_zh_vocabulary(inputs_);
  // Bytewise order is code point order; 國 and the Latin words are out, 呣 has no reading, and
  // the standard characters jieba lacks come in with a count of 1.
  EXPECT_EQ(v.words,
            (std::vector<std::string>{"中", "中国", "中行", "了", "了解", "嗯", "国", "行", "解", "银", "银行"}));
  // The two rows of 行 add up, 1000 + 5 = 1005, and the 0 of 中行 is raised to 1.
  EXPECT_EQ(v.counts, (std::vector<std::uint32_t>{1, 129470, 1, 1, 11774, 300, 1, 1005, 1, 1, 7684}));
  ASSERT_EQ(v.readings.size(), v.words.size());
  for (const auto& readings : v.readings) EXPECT_FALSE(readings.empty());
}

TEST_F(ZhVocabularyTest, PolyphonesKeepEveryReadingWithTheFrequentOneFirst) {
  const ZhVocabulary v = build_zh_vocabulary(inputs_);
  // For an absent word the index equals the size, and at() throws instead of reading past the end.
  const auto readings_of = [&](std::string_view word) {
    const auto at = std::find(v.words.begin(), v.words.end(), word) - v.words.begin();
    return v.readings.at(static_cast<std::size_t>(at));
  };
  // zhōng and zhòng are one syllable without tones, so 中 brings a single reading and the word does
  // too.
  EXPECT_EQ(spellings(readings_of("中国")), (std::vector<std::string>{"zhong'guo"}));
  // 行 weighs 2943/3161, about 0.93, as xing. Both hang and heng sit at the floor, and the tie goes
  // by spelling.
  EXPECT_EQ(spellings(readings_of("银行")), (std::vector<std::string>{"yin'xing", "yin'hang", "yin'heng"}));
  EXPECT_EQ(spellings(readings_of("了解")), (std::vector<std::string>{"le'jie", "liao'jie"}));
  const auto yinhang = readings_of("银行");
  // Exact comparison works because 银 has one reading of weight 1.0, and multiplying by 1.0 changes
  // nothing.
  EXPECT_EQ(yinhang[0].weight, 2943.0 / 3161.0);
  // The counted share of hang is 218/3161, about 0.07, which is below the floor and so is lifted
  // to it. The weights of a word therefore need not sum to 1.
  EXPECT_EQ(yinhang[1].weight, kDictionaryReadingFloor);
}

TEST_F(ZhVocabularyTest, WordsTheDictionaryListsReadAsItSaysOthersCombineTheirCharacters) {
  // Replaces the fixture's dictionary before the build. The single-character row for 行 is there to
  // show that it does not override Unihan.
  write(inputs_.root / "usr/share/rime-data/luna_pinyin.dict.yaml",
        "...\n銀行\tyin hang\n行\thang\n");
  const ZhVocabulary v = build_zh_vocabulary(inputs_);
  const auto readings_of = [&](std::string_view word) {
    const auto at = std::find(v.words.begin(), v.words.end(), word) - v.words.begin();
    return v.readings.at(static_cast<std::size_t>(at));
  };
  const auto yinhang = readings_of("银行");
  EXPECT_EQ(spellings(yinhang), (std::vector<std::string>{"yin'hang"}));
  EXPECT_EQ(yinhang[0].weight, 1.0);
  // A single character keeps its Unihan readings, weighed by use, and 了解 is not in the dictionary.
  EXPECT_EQ(spellings(readings_of("行")), (std::vector<std::string>{"xing", "hang", "heng"}));
  EXPECT_EQ(spellings(readings_of("了解")), (std::vector<std::string>{"le'jie", "liao'jie"}));
}

TEST_F(ZhVocabularyTest, WithTheOpenGramModelItsWordsJoinAndTheCountsMixTheirShares) {
  OpenGramModel model;
  model.words = {"", "中国", "银行", "国中", "中國"};
  // Parallel to model.words. The 0.1 of 中國 must stay out of the sum, or the shares expected below
  // would shrink.
  model.unigram = {0.2, 0.5, 0.25, 0.25, 0.1};
  const ZhVocabulary v = build_zh_vocabulary(inputs_, &model);
  // 国中 comes from the model; 中國 is not standard; 中行, which only jieba lists and only once,
  // is left out, while 嗯, seen as often but a single character, stays.
  EXPECT_EQ(v.words, (std::vector<std::string>{"中", "中国", "了", "了解", "嗯", "国", "国中", "行", "解", "银",
                                               "银行"}));
  const auto count_of = [&](std::string_view word) {
    return v.counts.at(static_cast<std::size_t>(std::find(v.words.begin(), v.words.end(), word) - v.words.begin()));
  };
  // Shares of 2^30: jieba's at 0.05 (its standard words count 150,234), the model's at 0.95 (its
  // standard words sum to 1).
  const double unit = 1 << 30;
  // The 150,234 includes 中行 at its raised count of 1, although that word is then left out. The
  // result is about (0.0431 + 0.475) * 2^30, or 556 million; the tolerance of 1.0 allows for
  // rounding to an integer.
  EXPECT_NEAR(count_of("中国"), (0.05 * 129470 / 150234 + 0.95 * 0.5) * unit, 1.0);
  EXPECT_NEAR(count_of("国中"), 0.95 * 0.25 * unit, 1.0);
  EXPECT_NEAR(count_of("了解"), 0.05 * 11774 / 150234 * unit, 1.0);
  // Neither jieba nor the model lists 中 by itself, so it keeps the minimum count and not a share.
  EXPECT_EQ(count_of("中"), 1u);
  EXPECT_EQ(v.readings.size(), v.words.size());
}

TEST_F(ZhVocabularyTest, TheEngineLoadsTheReadingsAndKeysAsWritten) {
  const ZhVocabulary v = build_zh_vocabulary(inputs_);
  const auto folder = dir_ / "zh";
  WordCounts counts;
  for (std::size_t w = 0; w < v.words.size(); ++w) counts.add(v.words[w], v.counts[w]);
  write_word_lexicon(folder, counts, "zh", 3);
  // Both tables go into the lexicon's folder before the load below, which is given only the path
  // of zh.imlx.
  write_zh_reading_assets(v, folder);

  const std::string translit = read(folder / "zh_translit.tsv");
  const std::string reading = read(folder / "zh_reading.tsv");
  EXPECT_TRUE(translit.starts_with("中\tzhong\n中国\tzhong'guo\n中行\tzhong'xing\n中行\tzhong'hang\n")) << translit;
  EXPECT_TRUE(reading.starts_with("中\tzhong\t1\n中国\tzhong'guo\t1\n")) << reading;
  // Every weight reads back to the value it was written from, line by line in order.
  std::istringstream lines(reading);
  // w and r point at the next expected reading, while rows counts the lines read and is compared
  // with the engine's keys later.
  std::size_t w = 0, r = 0, rows = 0;
  for (std::string line; std::getline(lines, line); ++rows) {
    while (r == v.readings[w].size()) ++w, r = 0;
    const ZhReading& expected = v.readings[w][r++];
    EXPECT_EQ(line.substr(0, line.find('\t')), v.words[w]);
    const std::string weight = line.substr(line.rfind('\t') + 1);
    double parsed = 0.0;
    std::from_chars(weight.data(), weight.data() + weight.size(), parsed);
    // Exact equality, not a tolerance: the written digits must identify the same double.
    EXPECT_EQ(parsed, expected.weight) << line;
  }
  // w stops at the word of the last row, so this fails if the table ends before the last word.
  EXPECT_EQ(w + 1, v.words.size());

  auto loaded = load_engine_assets(folder / "zh.imlx", {});
  // A fatal assertion, since the next line dereferences the result.
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  const Engine& engine = *loaded->engine;
  const auto id = [&](std::string_view word) { return find_word_id(engine.lexicon, word)->id; };
  // Every written row became a key of the word: nothing was dropped as an unknown syllable.
  std::set<std::pair<std::string, std::uint32_t>> keys;
  for (std::size_t i = 0; i < engine.translit_keys.size(); ++i) {
    keys.emplace(engine.translit_keys.key_at(i), engine.translit_keys.word_id_at(i));
  }
  // The set merges equal pairs, so the sizes agree only if each row gave a distinct pair of key
  // and word.
  EXPECT_EQ(keys.size(), rows);
  EXPECT_TRUE(keys.contains({"yin'hang", id("银行")}));
  EXPECT_TRUE(keys.contains({"liao'jie", id("了解")}));
  const ReadingIndex& index = engine.chinese->readings;
  EXPECT_EQ(index.word_count(), v.words.size());
  // The index holds normalised probabilities, so the expected value divides the floor by the sum
  // of the three weights of 银行.
  const double total = 2943.0 / 3161.0 + 2 * kDictionaryReadingFloor;
  EXPECT_NEAR(reading_log_probability(index, id("银行"), "yin'hang"), std::log(kDictionaryReadingFloor / total), 1e-12);
  // A word's only reading has probability 1, whose logarithm is 0.
  EXPECT_NEAR(reading_log_probability(index, id("中国"), "zhong'guo"), 0.0, 1e-12);
}

TEST_F(ZhVocabularyTest, MissingSourcesAreErrorsNamingThem) {
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {inputs_.work / "Unihan_Readings.txt", "Unihan_Readings.txt"},
      {inputs_.root / "usr/lib/python3/dist-packages/jieba/dict.txt", "jieba/dict.txt"},
      {inputs_.root / "usr/share/rime-data/luna_pinyin.dict.yaml", "luna_pinyin.dict.yaml"},
      {inputs_.work / "opencc" / "TSCharacters.txt", "TSCharacters.txt"},
  };
  // One source is missing at a time: each file is put back before the next is removed, so the
  // error can only concern the file named.
  for (const auto& [path, named] : cases) {
    const std::string kept = read(path);
    std::filesystem::remove(path);
    try {
      build_zh_vocabulary(inputs_);
      // Records the failure without leaving the loop, so the file is still restored and the
      // remaining cases run.
      ADD_FAILURE() << "no error without " << named;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
    }
    write(path, kept);
  }
}

TEST_F(ZhVocabularyTest, SourcesNameTheInstalledVersions) {
  const auto sources = zh_vocabulary_sources(inputs_);
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources[0].package, "python3-jieba");
  EXPECT_EQ(sources[0].version, "0.42.1-3");
  EXPECT_EQ(sources[1].package, "unicode-data");
  EXPECT_EQ(sources[1].version, "15.0.0-1");
  EXPECT_EQ(sources[2].package, "rime-data-luna-pinyin");
  EXPECT_EQ(sources[2].version, "0.0~git20230204.79aeae2-3~deb12u1");
  for (const auto& s : sources) EXPECT_FALSE(s.licence.empty() || s.use.empty()) << s.package;
  // A package without a recorded version has to raise an error, not yield a source with a blank
  // version.
  inputs_.versions.erase("unicode-data");
  EXPECT_THROW(zh_vocabulary_sources(inputs_), std::runtime_error);
}

}  // namespace
}  // namespace tavn::builddata
