// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page model: the pages the navigation column lists, each a flat list of rows whose texts
// are already in the interface language. Rows hold no setting values; layout, painter and
// accessibility read those by the row's id. The model is rebuilt whole, never edited in place,
// and a copy is an independent model.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/icon_kind.h"
#include "model/row_action.h"
#include "model/row_kind.h"

namespace tavn::settings_model {

struct PageRow {
  std::string label{};
  std::string sub{};
  std::string tip{};   // behind the row's tip mark
  std::string hint{};  // placeholder of a text field or try-out box
  RowKind kind{};
  // When present the whole row is one hit target.
  std::optional<RowAction> action{};
  // Movable list rows: the item's index and whether it can move up.
  std::uint64_t reorder_index = 0;
  bool can_move_up = false;
  // Present on movable list rows, holding whether the item can move down; the layout reserves a
  // grip at the row's start.
  std::optional<bool> reorder{};
  // The settings key the row edits, a catalog key stem, or "dyn.row" for rows made from data
  // items. Always a literal.
  std::string_view id{};
  bool enabled = true;
  // The row starts a new card.
  bool group_start = false;
  std::optional<IconKind> icon{};

  friend bool operator==(const PageRow&, const PageRow&) = default;
};

struct SettingsPage {
  std::string title{};
  std::vector<PageRow> rows{};
  // Stable across rebuilds: the window keeps its current page by it. Always a literal.
  std::string_view id{};
  IconKind icon = IconKind::Info;

  friend bool operator==(const SettingsPage&, const SettingsPage&) = default;
};

// In navigation order; a page's index is its position.
using PageModel = std::vector<SettingsPage>;

}  // namespace tavn::settings_model
