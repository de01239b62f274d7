// SPDX-License-Identifier: Apache-2.0
#include "language/language.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

TEST(Languages, CodesReadBackExactly) {
  for (std::size_t i = 0; i < kLanguageCodes.size(); ++i) {
    EXPECT_EQ(language_from_code(kLanguageCodes[i]), static_cast<Language>(i));
  }
  EXPECT_EQ(language_code(Language::KkArab), "kk_arab");
  for (const char* code : {"", "ZH", "zh ", "mn-cyrl", "latin1"}) EXPECT_EQ(language_from_code(code), std::nullopt);
}


}  // namespace
}  // namespace tavn
