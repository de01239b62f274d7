// SPDX-License-Identifier: Apache-2.0
#include "build_data/unihan_readings.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "build_data/toneless_pinyin.h"
#include "ime_core/base/utf8.h"
#include "temp_dir/temp_dir.h"

namespace tavn::builddata {
namespace {

const SyllableInventory& inventory() {
  static const SyllableInventory built = build_syllable_inventory();
  return built;
}

TEST(TonelessPinyinTest, StripsTonesAndWritesUmlautAsV) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"xíng", "xing"},  {"lüè", "lve"},  {"nǚ", "nv"},     {"Zhōng", "zhong"},
      {"ê̄", "e"},        // ê with a combining macron
      {"ế", "e"},        {"ǹg", "ng"},    {"ḿ", "m"},       {"le", "le"},
      {"", std::nullopt}, {"zho1ng", std::nullopt}, {"a b", std::nullopt}, {"\xFF", std::nullopt},
      {"ß", std::nullopt},
  };
  for (const auto& [toned, expected] : cases) EXPECT_EQ(strip_pinyin_tones(toned), expected) << toned;
}

TEST(TonelessPinyinTest, KeepsOnlySingleSyllablesOfTheInventoryInTheirOwnSpelling) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"zhong", "zhong"}, {"lve", "lve"}, {"lue", "lve"},  // the alias becomes the inventory's text
      {"e", "e"},         {"er", "er"},   {"ng", std::nullopt}, {"m", std::nullopt},
      {"hm", std::nullopt}, {"zhongguo", std::nullopt}, {"xx", std::nullopt},
  };
  for (const auto& [toneless, expected] : cases) EXPECT_EQ(inventory_syllable(inventory(), toneless), expected) << toneless;
}

// Real Unihan lines (trimmed) of characters that show each rule.
constexpr std::string_view kUnihan =
    "# Unihan_Readings.txt\n"
    "\n"
    "U+4E2D\tkHanyuPinlu\tzhōng(1000) zhòng(100)\n"                        // 中: tones merge
    "U+4E2D\tkTGHZ2013\t483.010:zhōng 487.020:zhòng\n"
    "U+4E86\tkHanyuPinlu\tle(30101) liǎo(654) liào(19)\n"                  // 了
    "U+4E86\tkHanyuPinyin\t10048.060:liǎo,le,liào\n"
    "U+4E86\tkTGHZ2013\t212.080:le 223.010,223.020:liǎo\r\n"
    "U+884C\tkCantonese\thang4 hong4 hang6 haang4\n"                       // 行
    "U+884C\tkHanyuPinlu\txíng(2943) háng(218)\n"
    "U+884C\tkHanyuPinyin\t20811.060:háng,xìng,xíng,hàng,héng\n"
    "U+884C\tkTGHZ2013\t131.140:háng 136.100:héng 408.120:xíng\n"
    "U+884C\tkXHC1983\t0442.080:háng 0443.050:hàng 0460.010:xìng 1290.030:xíng\n"
    "U+55EF\tkHanyuPinlu\tń(48) ň(48) ǹ(48) ńg(48) ňg(48) ǹg(48)\n"       // 嗯: only nasals
    "U+55EF\tkTGHZ2013\t264.050:ńg 264.060:ňg 264.070:ǹg\n"
    "U+6B38\tkMandarin\tāi\n"                                              // 欸: ê is e
    "U+6B38\tkTGHZ2013\t002.070:ǎi 088.010:ê̄ 088.020:ế 088.030:ê̌ 088.040:ề\n"
    "U+6B38\tkXHC1983\t0003.060:āi 0004.020:ǎi 0285.050:ēi 0285.060:éi 0285.070:ěi 0285.080:èi\n"
    "U+5514\tkMandarin\twú\n"                                              // 唔: a syllable and a nasal
    "U+5514\tkXHC1983\t1209.010:ń\n"
    "U+5463\tkMandarin\tḿ\n"                                               // 呣: no syllable left
    "U+7565\tkMandarin\tlüè\n"                                             // 略
    "U+5DF2\tkHanyuPinlu\tyǐ(2107)\n"                                       // 已: sì only as a variant
    "U+5DF2\tkXHC1983\t1091.021:sì 1366.030:yǐ\n"
    "U+379E\tkXHC1983\t1092.070*,1092.071:sóng 1264.050,1264.051:xiāo\n"   // made up: one main entry
    "U+39D1\tkXHC1983\t0500.030*:huī\n"                                   // made up: a stand-in only
    "U+3400\tkHanyuPinyin\t10019.020:qiū\n"                                // 㐀: older readings only
    "U+5F00\tkMandarin\tkāi\n"                                             // 开: older reading ignored
    "U+5F00\tkHanyuPinyin\t10.010:kāi,qiān\n"
    "U+4E0D\tkMandarin\tbù\n"                                              // malformed lines
    "U+ZZZZ\tkMandarin\tzhōng\n"
    "U+4E0E kMandarin yǔ\n"
    "4E0F\tkMandarin\tchǒu\n";

UnihanReadings parsed() {
  std::istringstream in{std::string(kUnihan)};
  return parse_unihan_readings(in, inventory());
}

std::vector<CharReading> readings_of(const UnihanReadings& unihan, char32_t c) {
  const auto found = unihan.by_char.find(c);
  return found == unihan.by_char.end() ? std::vector<CharReading>{} : found->second;
}

TEST(UnihanReadingsTest, CountedReadingsKeepTheirShareAndListedOnesTheFloor) {
  const UnihanReadings unihan = parsed();
  EXPECT_EQ(readings_of(unihan, U'中'), (std::vector<CharReading>{{"zhong", 1.0}}));
  // liǎo and liào merge (673 of 30774), under the floor; le keeps its share.
  EXPECT_EQ(readings_of(unihan, U'了'),
            (std::vector<CharReading>{{"le", 30101.0 / 30774.0}, {"liao", kDictionaryReadingFloor}}));
  // héng is only listed; háng is counted under the floor; equal weights go by syllable.
  EXPECT_EQ(readings_of(unihan, U'行'), (std::vector<CharReading>{{"xing", 2943.0 / 3161.0},
                                                                   {"hang", kDictionaryReadingFloor},
                                                                   {"heng", kDictionaryReadingFloor}}));
}

TEST(UnihanReadingsTest, UncountedReadingsPreferTheCustomaryOne) {
  const UnihanReadings unihan = parsed();
  EXPECT_EQ(readings_of(unihan, U'欸'), (std::vector<CharReading>{{"ai", 1.0},
                                                                   {"e", kDictionaryReadingFloor},
                                                                   {"ei", kDictionaryReadingFloor}}));
  EXPECT_EQ(readings_of(unihan, U'略'), (std::vector<CharReading>{{"lve", 1.0}}));
  EXPECT_EQ(readings_of(unihan, 0x379E), (std::vector<CharReading>{{"xiao", 1.0}}));
  EXPECT_EQ(readings_of(unihan, U'已'), (std::vector<CharReading>{{"yi", 1.0}}));
  EXPECT_EQ(readings_of(unihan, U'开'), (std::vector<CharReading>{{"kai", 1.0}}));  // not qian
  EXPECT_EQ(readings_of(unihan, 0x3400), (std::vector<CharReading>{{"qiu", 1.0}}));
  EXPECT_EQ(readings_of(unihan, U'不'), (std::vector<CharReading>{{"bu", 1.0}}));
}

TEST(UnihanReadingsTest, CharactersWithoutASyllableAndMalformedLinesAreLeftOut) {
  const UnihanReadings unihan = parsed();
  EXPECT_FALSE(unihan.by_char.contains(U'呣'));
  EXPECT_FALSE(unihan.by_char.contains(0x39D1));
  // A character read only as a syllabic nasal is typed as en; one with a syllable keeps that alone.
  EXPECT_EQ(readings_of(unihan, U'嗯'), (std::vector<CharReading>{{"en", 1.0}}));
  EXPECT_EQ(readings_of(unihan, U'唔'), (std::vector<CharReading>{{"wu", 1.0}}));
  EXPECT_FALSE(unihan.by_char.contains(U'与'));
  EXPECT_FALSE(unihan.by_char.contains(U'丏'));
  EXPECT_EQ(unihan.by_char.size(), 12u);
  // The standard table is every kTGHZ2013 character, with readings or not.
  EXPECT_EQ(unihan.standard, (std::set<char32_t>{U'中', U'了', U'行', U'嗯', U'欸'}));
}

TEST(UnihanReadingsTest, AMissingFileIsAnErrorNamingIt) {
  testdata::TempDir dir;
  try {
    read_unihan_readings(dir.file("Unihan_Readings.txt"), inventory());
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Unihan_Readings.txt"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tavn::builddata
