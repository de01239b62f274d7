// SPDX-License-Identifier: Apache-2.0
#pragma once
// The line an installer writes on its result pipe: its whole 32-bit result, since a Linux exit
// status carries only 8 bits.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn::updater {

// "1641" or "3221225477", with any line ends after it: one unsigned decimal number of at most
// 4294967295. Anything else is no result, and the exit status counts instead.
std::optional<std::uint32_t> parse_installer_result_line(std::string_view line);

}  // namespace tavn::updater
