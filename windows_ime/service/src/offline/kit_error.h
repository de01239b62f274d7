// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the OCR kit answered when a call failed, in the form the service reports it.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavn {

// message names the failed call or condition; code is the kit's return code.
struct KitError {
  std::int32_t code = 0;
  std::string message;
};

// The kit's return codes as the service knows them; "未知错误码" for any other.
std::string_view kit_code_text(std::int32_t code);

// "{message}：{code text}（{code}）", e.g. "BallerOCRPut：没有结果（14005）".
std::string kit_error_text(const KitError& error);

}  // namespace tavn
