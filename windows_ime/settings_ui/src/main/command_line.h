// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's command line: options are whole arguments, compared exactly, anywhere in
// the list; the first occurrence counts and its value is the argument after it.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::settings_shell {

using Arguments = std::span<const std::string>;

bool has_option(Arguments args, std::string_view option);

// Where the first occurrence of option stands; none when it is absent.
std::optional<std::size_t> option_position(Arguments args, std::string_view option);

// The argument after the first occurrence of option; none when it is absent or the last argument.
std::optional<std::string_view> option_value(Arguments args, std::string_view option);

}  // namespace tavn::settings_shell
