// SPDX-License-Identifier: Apache-2.0
#pragma once
// What tavn-tip-sim does at the language bar once the keys are typed: "left,menu,pick=3,right"
// clicks a button, lists its menu and picks from it, and the lines it prints for each.
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "sim/langbar_items.h"

namespace tavn::sim {

enum class LangBarActionKind { Left, Right, Menu, Pick };

struct LangBarAction {
  LangBarActionKind kind = LangBarActionKind::Left;
  UINT id = 0;  // the menu item picked
  friend bool operator==(const LangBarAction&, const LangBarAction&) = default;
};

// The actions in order; the error names the first that is none (an empty list is one).
std::expected<std::vector<LangBarAction>, std::string> parse_langbar_actions(std::string_view actions);

// What the user sees after the action on item: a menu's items, one a line ("7 0x1 Text", a
// submenu's indented two spaces beneath its item), or the call's failure, then the button's text
// ("button: 中"; "button: (no text)" when it gives none).
std::vector<std::string> run_langbar_action(LangBarItems& bar, tsf::ITfLangBarItem* item,
                                            const LangBarAction& action);

}  // namespace tavn::sim
