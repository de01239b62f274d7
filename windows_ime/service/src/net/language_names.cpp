// SPDX-License-Identifier: Apache-2.0
#include "net/language_names.h"

#include <array>
#include <utility>

namespace tavn {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kDisplayNames = {{
    {"bo", "现代标准藏文"},
    {"mvf", "传统蒙古文（老蒙文）"},
    {"mn_cyrl", "西里尔蒙古文"},
    {"ug", "维吾尔文（阿拉伯字母）"},
    {"kk_arab", "中国哈萨克文（阿拉伯字母）"},
    {"kk", "哈萨克斯坦哈萨克文（西里尔字母）"},
    {"zh", "中文"},
    {"en", "英文"},
    {"latin", "英文"},
}};

}  // namespace

std::string language_display_name(std::string_view code) {
  for (const auto& [known, name] : kDisplayNames) {
    if (known == code) return std::string(name);
  }
  return std::string(code);
}

}  // namespace tavn
