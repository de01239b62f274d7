#pragma once
// The line an installer writes on its result pipe: its whole 32-bit result, since a Linux exit
// status carries only 8 bits.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn::updater {

// "1641", "3221225477" or its signed form "-1073741819", with any line ends after it: one decimal
// number of 32 bits. Anything else is no result, and the exit status counts instead.
std::optional<std::uint32_t> parse_installer_result_line(std::string_view line);

}  // namespace tavn::updater
