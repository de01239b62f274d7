// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_word_readings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tavn::builddata {
namespace {

std::vector<ZhReading> combine(const std::vector<std::vector<CharReading>>& chars, std::size_t best) {
  std::vector<const std::vector<CharReading>*> pointers;
  for (const auto& c : chars) pointers.push_back(&c);
  return combine_word_readings(pointers, best);
}

std::vector<std::string> spellings(const std::vector<ZhReading>& readings) {
  std::vector<std::string> out;
  for (const ZhReading& r : readings) out.push_back(r.spelling);
  return out;
}

TEST(ZhWordReadingsTest, ProductsOfCharacterWeightsHeaviestFirst) {
  const std::vector<std::vector<CharReading>> chars = {{{"p", 0.6}, {"q", 0.4}}, {{"r", 0.7}, {"s", 0.3}}};
  const auto all = combine(chars, 8);
  EXPECT_EQ(spellings(all), (std::vector<std::string>{"p'r", "q'r", "p's", "q's"}));
  EXPECT_EQ(all[0].weight, 0.6 * 0.7);
  EXPECT_EQ(all[3].weight, 0.4 * 0.3);
  // Cut at 3: every reading is still used, so nothing comes back.
  EXPECT_EQ(spellings(combine(chars, 3)), (std::vector<std::string>{"p'r", "q'r", "p's"}));
  // Cut at 1: q and s return in the heaviest combination that uses each.
  EXPECT_EQ(spellings(combine(chars, 1)), (std::vector<std::string>{"p'r", "q'r", "p's"}));
}

TEST(ZhWordReadingsTest, EqualWeightsGoBySpelling) {
  const std::vector<CharReading> three = {{"a", 1.0 / 3}, {"e", 1.0 / 3}, {"o", 1.0 / 3}};
  // 27 combinations tie: the 8 first by spelling, then e and o at the first place, which none of
  // those 8 use.
  EXPECT_EQ(spellings(combine({three, three, three}, 8)),
            (std::vector<std::string>{"a'a'a", "a'a'e", "a'a'o", "a'e'a", "a'e'e", "a'e'o", "a'o'a", "a'o'e",
                                      "e'a'a", "o'a'a"}));
  // The main reading of 银行 is the wrong one (xing); hang and heng tie and go by spelling.
  const std::vector<std::vector<CharReading>> yinhang = {{{"yin", 1.0}},
                                                         {{"xing", 0.93}, {"hang", 0.15}, {"heng", 0.15}}};
  EXPECT_EQ(spellings(combine(yinhang, 8)), (std::vector<std::string>{"yin'xing", "yin'hang", "yin'heng"}));
}

TEST(ZhWordReadingsTest, EveryReadingOfALongWordStaysReachable) {
  // 4^12 combinations of equal weight: far more than the search visits.
  const std::vector<CharReading> four = {{"ba", 0.25}, {"bo", 0.25}, {"bu", 0.25}, {"bi", 0.25}};
  const std::vector<std::vector<CharReading>> chars(12, four);
  const auto readings = combine(chars, 8);
  ASSERT_FALSE(readings.empty());
  EXPECT_EQ(readings.front().spelling, "ba'ba'ba'ba'ba'ba'ba'ba'ba'ba'ba'ba");
  std::vector<std::set<std::string>> seen(chars.size());
  for (const ZhReading& r : readings) {
    std::size_t place = 0;
    for (std::size_t start = 0; start <= r.spelling.size(); ++place) {
      const std::size_t end = std::min(r.spelling.find('\'', start), r.spelling.size());
      seen.at(place).insert(r.spelling.substr(start, end - start));
      start = end + 1;
    }
    EXPECT_EQ(place, chars.size()) << r.spelling;
  }
  for (const auto& syllables : seen) EXPECT_EQ(syllables.size(), four.size());
  // The 8 kept differ only in the last two places (ba or bi, then any), so the first ten places
  // bring back 3 readings each and the eleventh 2.
  EXPECT_EQ(readings.size(), 8 + 10 * 3 + 2u);
}

}  // namespace
}  // namespace tavn::builddata
