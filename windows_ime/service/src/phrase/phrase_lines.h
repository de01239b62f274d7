// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the phrase files' lines are cut: trailing carriage returns dropped, fields split at every
// TAB without trimming.
#include <string_view>
#include <vector>

namespace tavn {

inline std::string_view without_trailing_returns(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

inline std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace tavn
