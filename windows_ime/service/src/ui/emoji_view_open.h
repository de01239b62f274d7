// SPDX-License-Identifier: Apache-2.0
#pragma once
// Opening the emoji view in a panel: the recents read (unless incognito), the first tab chosen.
#include "text_catalog/ui_strings.h"
#include "ui/panel_state.h"

namespace tavn {

inline constexpr std::string_view kEmojiPanelOffKey = "item.emoji_panel";

// A panel showing emoji already is reset (handled, changed, not open). Otherwise the panel is reset
// and, when the emoji panel is enabled, opens on a new emoji view (handled, open, changed); when it
// is not, the outcome only carries the notice of "item.emoji_panel".
PanelOutcome show_emoji_view(PanelState& panel, bool enabled, const EmojiSources& sources, const UiTables& tables);

}  // namespace tavn
