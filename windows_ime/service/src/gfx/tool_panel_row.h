// SPDX-License-Identifier: Apache-2.0
#pragma once
// One row of the tool panel painter (the phrase and clipboard lists), with the row actions the
// selected row shows.
#include <cstdint>
#include <string>
#include <vector>

namespace tavn {

enum class RowActionKind : std::uint8_t { Pin = 0, Unpin = 1, Edit = 2, Delete = 3 };

struct ToolPanelRow {
  std::string text;        // any length, may hold line breaks
  std::string badge;       // chip at the right end (a phrase's shortcut); empty for none
  std::string source;      // second line: where a clipboard entry came from; empty for this computer
  std::string time_label;  // second line: the entry's relative age
  std::vector<RowActionKind> actions;  // left to right, on the selected row
  bool pinned = false;                 // draws the pin mark
  friend bool operator==(const ToolPanelRow&, const ToolPanelRow&) = default;
};

}  // namespace tavn
