// SPDX-License-Identifier: Apache-2.0
#include "ui/emoji_view_open.h"

#include <utility>

namespace tavn {

PanelOutcome show_emoji_view(PanelState& panel, bool enabled, const EmojiSources& sources, const UiTables& tables) {
  PanelOutcome outcome;
  outcome.handled = true;
  if (panel.kind == PanelKind::Emoji || panel.emoji) {
    (void)close_panel(panel);
    outcome.changed = true;
    return outcome;
  }
  (void)close_panel(panel);
  if (!enabled) {
    outcome.notice = localized_text(tables, kEmojiPanelOffKey);
    return outcome;
  }
  EmojiRecents recents = panel.incognito ? EmojiRecents{} : read_emoji_recents(panel.recent_path);
  panel.emoji = new_emoji_view(std::move(recents), sources);
  panel.kind = PanelKind::Emoji;
  outcome.open = true;
  outcome.changed = true;
  return outcome;
}

}  // namespace tavn
