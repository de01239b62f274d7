// SPDX-License-Identifier: Apache-2.0
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "build_data/build_data.h"
#include "build_data/tests/open_gram_fixture.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::builddata {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Every character in the standard table (kTGHZ2013), most with frequencies.
constexpr std::string_view kUnihan =
    "U+6211\tkHanyuPinlu\twǒ(5000)\n"   // 我
    "U+6211\tkTGHZ2013\t1.010:wǒ\n"
    "U+4EEC\tkHanyuPinlu\tmen(3000)\n"  // 们
    "U+4EEC\tkTGHZ2013\t2.010:men\n"
    "U+4E00\tkHanyuPinlu\tyī(4000)\n"   // 一
    "U+4E00\tkTGHZ2013\t3.010:yī\n"
    "U+8D77\tkHanyuPinlu\tqǐ(800)\n"    // 起
    "U+8D77\tkTGHZ2013\t4.010:qǐ\n"
    "U+8D70\tkHanyuPinlu\tzǒu(900)\n"   // 走
    "U+8D70\tkTGHZ2013\t5.010:zǒu\n"
    "U+5947\tkHanyuPinlu\tqí(300)\n"    // 奇
    "U+5947\tkTGHZ2013\t6.010:qí\n"
    "U+594F\tkHanyuPinlu\tzòu(100)\n"   // 奏
    "U+594F\tkTGHZ2013\t7.010:zòu\n"
    "U+4E2D\tkTGHZ2013\t8.010:zhōng\n"  // 中
    "U+56FD\tkTGHZ2013\t9.010:guó\n";   // 国

constexpr std::string_view kJieba =
    "我 6000 r\n"
    "们 100 k\n"
    "我们 5000 r\n"
    "一 4000 m\n"
    "起 800 v\n"
    "一起 3000 d\n"
    "走 900 v\n"
    "奇 300 a\n"
    "奏 100 v\n"
    "一奇 50 m\n"
    "中国 3000 ns\n"
    "中 2000 f\n"
    "国 1500 n\n";

constexpr const char* kPackages[] = {
    "python3-jieba",     "unicode-data",         "libopencc1.1",           "opencc",
    "manpages-zh",       "libreoffice-help-zh-cn", "libreoffice-l10n-zh-cn", "debian-reference-zh-cn",
    "debian-faq-zh-cn",  "maint-guide-zh-cn",    "debian-edu-doc-zh-cn",   "sunpinyin-data",
    "scowl",             "unicode-cldr-core",    "rime-data-luna-pinyin"};

// The open-gram model of the fixture: the boundary, a comma and three words of the vocabulary.
constexpr std::string_view kOpenGramDump =
    "\\0-gram\\1\n  0.000005 0.0000001 (0,0)\n"
    "\\1-gram\\5\n"
    "  0 0.10 1.0 (0,0)\n  1 0.10 1.0 (0,0)\n  2 0.30 0.5 (0,0)\n  3 0.30 0.5 (0,0)\n  4 0.20 0.5 (0,0)\n"
    "\\2-gram\\2\n  0 2 0.50 0.8 (1,1)\n  2 3 0.60 0.7 (1,2)\n"
    "\\3-gram\\1\n  0 2 3 0.90 (1,0)\n";

class ZhBuilderTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    inputs_.work = dir_ / "work";
    inputs_.root = dir_ / "root";
    for (const char* package : kPackages) {
      inputs_.versions[package] = std::string("1.0-") + package;
    }
    write(inputs_.work / "Unihan_Readings.txt", kUnihan);
    write(inputs_.root / "usr/lib/python3/dist-packages/jieba/dict.txt", kJieba);
    write(inputs_.work / "opencc" / "STCharacters.txt", "国\t國\n们\t們\n");
    write(inputs_.work / "opencc" / "STPhrases.txt", "中国\t中國\n");
    write(inputs_.work / "opencc" / "TSCharacters.txt", "國\t国\n們\t们\n");
    write(inputs_.work / "opencc" / "TSPhrases.txt", "中國\t中国\n");
    write(inputs_.root / "usr/share/rime-data/luna_pinyin.dict.yaml", "...\n我們\two men\n");
    write(inputs_.work / "open_gram" / "pydict_sc.bin",
          testing::open_gram_dictionary({U"", U"，", U"我们", U"一起", U"走"}));
    write(inputs_.work / "open_gram" / "lm_sc.txt", kOpenGramDump);
    write(inputs_.work / "zh_corpus.txt", "我们一起走。我们一起走！\n我们一起走 Linux 我们一起\n中国\n");
  }

  static void write(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  static std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  BuildInputs inputs_;
};

TEST_F(ZhBuilderTest, WritesTheLexiconWithRowsAndTheAssetsAnEngineLoads) {
  const auto folder = dir_ / "zh";
  const LanguageBuild build = build_zh(inputs_, folder);
  EXPECT_EQ(build.language, "zh");
  EXPECT_THAT(folder_entries(folder), ElementsAre("zh.imlx", "zh_input_preview.bin", "zh_reading.tsv", "zh_s2t.tsv",
                                                  "zh_segmentation.tsv", "zh_translit.tsv"));

  auto handle = load_engine_assets(folder / "zh.imlx", {});
  ASSERT_TRUE(handle.has_value()) << handle.error();
  const LexiconFile& lexicon = handle->engine->lexicon;
  EXPECT_EQ(lexicon.version, 5u);
  EXPECT_EQ(lexicon.word_count, 13u);
  EXPECT_TRUE(lexicon.source_identity.has_value());
  EXPECT_TRUE(handle->engine->segmentation != nullptr);
  const auto women = find_word_id(lexicon, "我们");
  const auto yiqi = find_word_id(lexicon, "一起");
  ASSERT_TRUE(women && women->found && yiqi && yiqi->found);
  EXPECT_TRUE(bigram_context_row(lexicon, kSentenceStartWordId).found);
  EXPECT_TRUE(bigram_context_row(lexicon, women->id).found);
  EXPECT_TRUE(pair_table_contains(lexicon, kSentenceStartWordId, women->id).found);

  // The engine converts with it: the corpus sentence is the first candidate.
  RealtimeQuery query;
  query.keys = "womenyiqizou";
  query.desired_count = 5;
  auto product = realtime_query(*handle, query);
  ASSERT_TRUE(product.has_value()) << product.error();
  ASSERT_FALSE(product->candidates.empty());
  EXPECT_EQ(product->candidates.front().text, "我们一起走");
}

TEST_F(ZhBuilderTest, ListsEverySourceWithVersionAndLicenceAndNotesTheCounts) {
  const LanguageBuild build = build_zh(inputs_, dir_ / "zh");
  std::vector<std::string> packages;
  for (const NoticeSource& source : build.sources) {
    packages.push_back(source.package);
    EXPECT_EQ(source.version, inputs_.version_of(source.package)) << source.package;
    EXPECT_FALSE(source.licence.empty()) << source.package;
    EXPECT_FALSE(source.use.empty()) << source.package;
  }
  for (const char* package : kPackages) {
    if (std::string_view(package) == "opencc") continue;  // its tables are libopencc1.1's data
    EXPECT_EQ(std::count(packages.begin(), packages.end(), package), 1) << package;
  }
  // The Debian FAQ is not under the GPL: its copyright file grants copies under SPI's own notice.
  const auto faq = std::find_if(build.sources.begin(), build.sources.end(),
                                [](const NoticeSource& source) { return source.package == "debian-faq-zh-cn"; });
  ASSERT_NE(faq, build.sources.end());
  EXPECT_THAT(faq->licence, HasSubstr("Software in the Public Interest"));
  EXPECT_THAT(faq->licence, Not(HasSubstr("GPL")));
  ASSERT_GE(build.notes.size(), 4u);
  EXPECT_THAT(build.notes[3], HasSubstr("2 bigrams and 1 trigrams carried over"));
  EXPECT_THAT(build.notes[0], HasSubstr("13 words"));
  EXPECT_THAT(build.notes[1], HasSubstr("3 lines, 5 runs"));
}

TEST_F(ZhBuilderTest, MissingCorpusIsNamed) {
  std::filesystem::remove(inputs_.work / "zh_corpus.txt");
  try {
    build_zh(inputs_, dir_ / "zh");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("zh_corpus.txt"));
  }
}

TEST_F(ZhBuilderTest, AVocabularyThatComesOutEmptyIsRefusedBeforeAnythingIsWritten) {
  // Readings, but no character of the standard table: no word of either source can be typed.
  write(inputs_.work / "Unihan_Readings.txt", "U+6211\tkHanyuPinlu\twǒ(5000)\nU+4EEC\tkHanyuPinlu\tmen(3000)\n");
  const auto folder = dir_ / "zh";
  try {
    build_zh(inputs_, folder);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "build_zh: the Chinese vocabulary came out empty");
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "zh.imlx"));
}

}  // namespace
}  // namespace tavn::builddata
