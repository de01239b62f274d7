// SPDX-License-Identifier: Apache-2.0
#include "main/command_line.h"

namespace tavn::settings_shell {

std::optional<std::size_t> option_position(Arguments args, std::string_view option) {
  // The first argument is the program's path, never an option.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == option) return i;
  }
  return std::nullopt;
}

bool has_option(Arguments args, std::string_view option) { return option_position(args, option).has_value(); }

std::optional<std::string_view> option_value(Arguments args, std::string_view option) {
  const std::optional<std::size_t> at = option_position(args, option);
  if (!at || *at + 1 >= args.size()) return std::nullopt;
  return args[*at + 1];
}

}  // namespace tavn::settings_shell
