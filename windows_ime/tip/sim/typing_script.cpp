// SPDX-License-Identifier: Apache-2.0
#include "sim/typing_script.h"

#include <charconv>

namespace tavn::sim {

namespace {
// Cuts a script at its focus moves in one pass from left to right, checking each move before
// adding the keys ahead of it. The first bad move ends the pass with an error and no steps.
constexpr std::string_view kFocusMove = "{doc:";
}  // namespace

std::expected<std::vector<ScriptStep>, std::string> split_focus_moves(std::string_view script, std::size_t documents) {
  std::vector<ScriptStep> steps;
  const auto add_keys = [&](std::string_view keys) {
    if (!keys.empty()) steps.push_back(ScriptStep{.keys = std::string(keys)});
  };
  std::size_t start = 0;
  for (std::size_t at; (at = script.find(kFocusMove, start)) != std::string_view::npos;) {
    const std::size_t close = script.find('}', at);
    // Without a closing brace the token runs to the end of the script, for the error text.
    const std::string_view token = script.substr(at, close == std::string_view::npos ? close : close + 1 - at);
    const std::string_view number = token.substr(kFocusMove.size(), token.size() - kFocusMove.size() - 1);
    std::size_t document = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), document);
    // The end check refuses "2x", where from_chars stops after the 2.
    if (close == std::string_view::npos || number.empty() || error != std::errc{} ||
        end != number.data() + number.size() || document == 0 || document > documents) {
      return std::unexpected("no document " + std::string(token) + " (there are " + std::to_string(documents) + ")");
    }
    add_keys(script.substr(start, at - start));
    steps.push_back(ScriptStep{.document = document});
    // In "ni{doc:2}hao" the move is at 2 and closes at 8, so the next keys start at 9.
    start = close + 1;
  }
  add_keys(script.substr(start));
  return steps;
}

}  // namespace tavn::sim
