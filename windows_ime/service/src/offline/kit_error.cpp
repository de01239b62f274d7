// SPDX-License-Identifier: Apache-2.0
#include "offline/kit_error.h"

#include <array>
#include <utility>

namespace tavn {

std::string_view kit_code_text(std::int32_t code) {
  static constexpr std::array<std::pair<std::int32_t, std::string_view>, 11> kTexts = {{
      {0, "成功"},
      {12001, "参数无效"},
      {12006, "资源路径未设置"},
      {12007, "未找到资源文件"},
      {12028, "语种无效"},
      {12042, "处理异常"},
      {12045, "输入文本无效"},
      {14003, "还有未回收的 session"},
      {14004, "还有后续结果"},
      {14005, "没有结果"},
      {90001, "内部错误"},
  }};
  for (const auto& [known, text] : kTexts) {
    if (known == code) return text;
  }
  return "未知错误码";
}

std::string kit_error_text(const KitError& error) {
  return error.message + "：" + std::string(kit_code_text(error.code)) + "（" + std::to_string(error.code) + "）";
}

}  // namespace tavn
