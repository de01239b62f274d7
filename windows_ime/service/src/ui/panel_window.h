// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate window while a list panel (phrases, clipboard history) is open: the panel painted
// in place of the candidates, placed by the caret as a candidate list is, its row actions offered
// to screen readers as native buttons. The emoji panel has a window of its own and hides this one.
#include <cstdint>
#include <string_view>

#include "gfx/tool_panel.h"
#include "settings/settings.h"
#include "text_catalog/ui_strings.h"
#include "ui/ui_state.h"

namespace tavn {

inline constexpr std::string_view kClipboardTitleKey = "item.key.clipboard";
inline constexpr std::string_view kPhraseTitleKey = "item.group.phrase";

// The tool windows' colours of the settings' theme and app theme.
ToolWindowColors panel_colors(const Settings& settings);

// What the painter gets for the open list panel; now: Unix seconds for the clipboard's time labels.
ToolPanelView list_panel_view(const UiState& state, const UiTables& tables, const ToolWindowColors& colors,
                              std::uint32_t dpi, std::int64_t now, bool reveal_selected);

// Paints, places and presents the open list panel (a panel replaces the HUD); hides the window
// for the emoji panel or when nothing can be painted.
void show_list_panel(UiState& state);

}  // namespace tavn
