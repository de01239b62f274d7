// SPDX-License-Identifier: Apache-2.0
#include "platform/installer_result_line.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace tavn::updater {

std::optional<std::uint32_t> parse_installer_result_line(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) return std::nullopt;
  // Digits only: an unsigned reading cannot take a sign, and a number past 32 bits is refused
  // rather than wrapped round to a code that may read as success.
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (error != std::errc() || end != line.data() + line.size()) return std::nullopt;
  if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace tavn::updater
