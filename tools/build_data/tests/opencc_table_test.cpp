// SPDX-License-Identifier: Apache-2.0
#include "build_data/opencc_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tavn::builddata {
namespace {

TEST(OpenccConverterTest, LongestPhraseFirstThenCharactersThenTheCharacterItself) {
  const OpenccConverter converter(
      OpenccTable{{"乾隆", "乾隆"}, {"頭髮", "头发"}, {"白乾", "白干"}, {"白乾隆", "白乾隆"}},
      OpenccTable{{"乾", "干"}, {"頭", "头"}, {"髮", "发"}, {"長", "长"}, {"銀", "银"}, {"行", "行"}});
  const std::pair<std::string, std::string> cases[] = {
      {"乾隆", "乾隆"},          // the phrase keeps the character its table would change
      {"乾淨", "干淨"},          // 淨 is in no table
      {"銀行", "银行"},
      {"頭髮", "头发"},
      {"頭髮長了", "头发长了"},
      {"白乾隆", "白乾隆"},      // the longer phrase wins
      {"銀乾隆乾", "银乾隆干"},  // phrases match inside the text too
      {"a乾", "a干"},
      {"", ""},
  };
  for (const auto& [traditional, simplified] : cases) {
    EXPECT_EQ(converter.convert(traditional), simplified) << traditional;
  }
}

}  // namespace
}  // namespace tavn::builddata
