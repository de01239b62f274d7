// SPDX-License-Identifier: Apache-2.0
#include "ui/hresult_error_text.h"

#include <fmt/format.h>

#include <cstdint>

namespace tavn {

std::optional<std::string> hresult_error_text(std::string_view what, HResult code) {
  if (code == kSOk) return std::nullopt;
  return fmt::format("{}: HRESULT=0x{:08X}", what, static_cast<std::uint32_t>(code));
}

}  // namespace tavn
