// SPDX-License-Identifier: Apache-2.0
#include "net/language_names.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

// Looks up display names row by row: listed codes give Chinese names, en and latin share one, and
// codes such as upper-case ZH, fr or the empty string come back unchanged.
TEST(LanguageDisplayName, TheTableAndAnyOtherCodeAsItIs) {
  const struct {
    const char* code;
    const char* name;
  } cases[] = {
      {"bo", "现代标准藏文"},  {"mvf", "传统蒙古文（老蒙文）"},
      {"mn_cyrl", "西里尔蒙古文"}, {"ug", "维吾尔文（阿拉伯字母）"},
      {"kk_arab", "中国哈萨克文（阿拉伯字母）"}, {"kk", "哈萨克斯坦哈萨克文（西里尔字母）"},
      {"zh", "中文"}, {"en", "英文"}, {"latin", "英文"}, {"ZH", "ZH"}, {"fr", "fr"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(language_display_name(c.code), c.name) << c.code;
}


}  // namespace
}  // namespace tavn
