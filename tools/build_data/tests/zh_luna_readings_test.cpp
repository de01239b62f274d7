// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_luna_readings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn::builddata {
namespace {

const SyllableInventory& inventory() {
  static const SyllableInventory built = build_syllable_inventory();
  return built;
}

// The dictionary's layout with lines of the real file (銀行, 大學, 沒收, 綠色) and made-up ones
// for the rules the real lines do not all show.
constexpr std::string_view kDictionary =
    "# Rime dictionary\n"
    "---\n"
    "name: luna_pinyin\n"
    "銀行\tyin xing\n"  // still the header
    "...\n"
    "\n"
    "# a comment\n"
    "銀行\tyin hang\n"
    "重慶\tchong qing\r\n"
    "行\txing\t95%\n"
    "行\thang\t5%\n"
    "大學\tda xue\n"
    "大學\ttai xue\t0%\n"
    "沒收\tmei shou\t5%\n"       // listed first, weighs less
    "沒收\tmo shou\n"            // the 95% left
    "甲乙\tjia yi\n"
    "甲乙\tjia ya\t20%\n"
    "甲乙\tjie yi\n"             // shares the 80% left with jia yi
    "丙丁\tbing ding\t60%\n"
    "丙丁\tbing zheng\t40%\n"
    "丙丁\tbing ting\n"          // nothing left: half of the lightest, 40%
    "綠色\tlv se\n"
    "嗯哼\tng heng\t70%\n"       // ng is no syllable of the inventory
    "嗯哼\ten heng\n"
    "呣呣\tm m\n"                // no reading left: not listed at all
    "卡·拉\tka la\n"             // two syllables for three characters
    "滑滑\tgu gu\t0%\n"          // only never-used readings: both kept
    "滑滑\tgu hua\t0%\n"
    "裡面\tli mian\t80%\n"       // 裡面 and 裏面 are both 里面
    "裡面\tlei mian\n"
    "裏面\tli mian\n"
    "後面\thou mian\tmuch\n";   // not a percentage: no weight

class ZhLunaReadingsTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    inputs_.work = dir_ / "work";
    inputs_.root = dir_ / "root";
    write(inputs_.work / "opencc" / "TSCharacters.txt",
          "銀\t银\n慶\t庆\n學\t学\n沒\t没 沒\n綠\t绿\n裡\t里\n裏\t里\n後\t后\n");
    write(inputs_.work / "opencc" / "TSPhrases.txt", "大學\t大学\n");
    write(inputs_.root / "usr/share/rime-data/luna_pinyin.dict.yaml", kDictionary);
  }

  static void write(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  BuildInputs inputs_;
};

using Readings = std::vector<std::pair<std::string, double>>;

Readings readings_of(const LunaReadings& luna, std::string_view word) {
  Readings out;
  const auto found = luna.find(word);
  if (found == luna.end()) return out;
  for (const ZhReading& r : found->second) out.emplace_back(r.spelling, r.weight);
  return out;
}

TEST_F(ZhLunaReadingsTest, SimplifiedWordsWithWeightedReadingsBestFirst) {
  const LunaReadings luna = read_luna_readings(inputs_, inventory());
  const std::pair<std::string, Readings> cases[] = {
      {"银行", {{"yin'hang", 1.0}}},
      {"重庆", {{"chong'qing", 1.0}}},
      {"行", {{"xing", 0.95}, {"hang", 0.05}}},
      {"大学", {{"da'xue", 1.0}}},
      {"没收", {{"mo'shou", 0.95}, {"mei'shou", 0.05}}},
      {"甲乙", {{"jia'yi", 0.4}, {"jie'yi", 0.4}, {"jia'ya", 0.2}}},
      {"丙丁", {{"bing'ding", 0.6}, {"bing'zheng", 0.4}, {"bing'ting", 0.2}}},
      {"绿色", {{"lv'se", 1.0}}},
      {"嗯哼", {{"en'heng", 0.3}}},
      {"滑滑", {{"gu'gu", 0.5}, {"gu'hua", 0.5}}},
      {"里面", {{"li'mian", 1.0}, {"lei'mian", 0.2}}},
      {"后面", {{"hou'mian", 1.0}}},
  };
  for (const auto& [word, expected] : cases) {
    const Readings got = readings_of(luna, word);
    ASSERT_EQ(got.size(), expected.size()) << word;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, expected[i].first) << word;
      EXPECT_NEAR(got[i].second, expected[i].second, 1e-12) << word << " " << got[i].first;
    }
  }
  // No word is left without a reading, and none keeps its traditional key.
  for (const char* word : {"呣呣", "卡·拉", "銀行", "大學", "裡面"}) EXPECT_FALSE(luna.contains(word)) << word;
  for (const auto& [word, readings] : luna) EXPECT_FALSE(readings.empty()) << word;
}

TEST_F(ZhLunaReadingsTest, OnlyWordsOfSeveralCharactersAreLookedUp) {
  const LunaReadings luna = read_luna_readings(inputs_, inventory());
  ASSERT_TRUE(luna.contains("行"));
  EXPECT_EQ(luna_word_readings(luna, "行"), nullptr);
  EXPECT_EQ(luna_word_readings(luna, "了解"), nullptr);
  const auto* yinhang = luna_word_readings(luna, "银行");
  ASSERT_NE(yinhang, nullptr);
  EXPECT_EQ(yinhang, &luna.at("银行"));
}

TEST_F(ZhLunaReadingsTest, MissingFilesAndAnEndlessHeaderAreErrorsNamingThem) {
  const std::filesystem::path dictionary = inputs_.root / "usr/share/rime-data/luna_pinyin.dict.yaml";
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {dictionary, "luna_pinyin.dict.yaml"},
      {inputs_.work / "opencc" / "TSPhrases.txt", "TSPhrases.txt"},
      {inputs_.work / "opencc" / "TSCharacters.txt", "TSCharacters.txt"},
  };
  for (const auto& [path, named] : cases) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    in.close();
    std::filesystem::remove(path);
    try {
      read_luna_readings(inputs_, inventory());
      ADD_FAILURE() << "no error without " << named;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
    }
    write(path, kept.str());
  }
  write(dictionary, "---\nname: luna_pinyin\n銀行\tyin hang\n");
  EXPECT_THROW(read_luna_readings(inputs_, inventory()), std::runtime_error);
}

}  // namespace
}  // namespace tavn::builddata
