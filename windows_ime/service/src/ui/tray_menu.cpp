// SPDX-License-Identifier: Apache-2.0
#include "ui/tray_menu.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "offline/runtime.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_types.h"
#include "shortcut/shortcut.h"
#include "store/settings_store.h"
#include "ui/selection_menu.h"
#include "ui/ui_snapshots.h"

namespace tavn {
namespace {

// Builds the tray menu, runs it at the cursor and posts the pick to the host window as a command.
// Positions tie the parts together: entries 0 to 3 are the languages checked_tray_entry points at,
// entry 4 opens the encoding submenu, and the divider index 5 falls on the phrases entry. A new
// entry among the first five must move all of these. The keys below follow MongolianEncodingMode
// in the same way, because a label's index serves as the mode.
constexpr std::array<std::string_view, 4> kEncodingKeys = {
    "choice.mvf_encoding.unicode", "choice.mvf_encoding.gb2010", "choice.mvf_encoding.android",
    "choice.mvf_encoding.menksoft"};

// A shortcut that is off adds nothing, not even the two spaces.
std::string with_shortcut(std::string_view text, const Shortcut& shortcut) {
  if (shortcut.is_off()) return std::string(text);
  // "{}  {}"
  return std::string(text) + "  " + shortcut_text(shortcut);
}

void post_command(const UiState& state, std::uint32_t id) { (void)post_message(state.host, kWmCommand, id, 0); }

void open_encoding_menu(const UiState& state, WindowRect anchor, const Settings& settings, const UiTables& tables) {
  const std::vector<std::string> labels = tray_encoding_labels(tables);
  const MenuOutcome outcome =
      selection_menu_run(state.host, anchor, labels, static_cast<std::size_t>(settings.mongolian_encoding_mode),
                         std::nullopt, settings);
  // The checked encoding too: choosing it saves it again.
  if (outcome.status == MenuStatus::Chosen && outcome.index && *outcome.index < labels.size()) {
    // The index is the mode's offset: the third label, index 2, posts 4128 + 2 = 4130.
    post_command(state, kTrayCommandEncoding + static_cast<std::uint32_t>(*outcome.index));
  }
}

}  // namespace

std::vector<TrayMenuEntry> tray_menu_entries(const Settings& settings, const UiTables& tables, bool offline_ready) {
  const auto text = [&](std::string_view key) { return std::string(ui_text(tables, key)); };
  const auto tool = [&](std::string_view key, const Shortcut& shortcut) { return with_shortcut(ui_text(tables, key), shortcut); };
  const Shortcuts& keys = settings.shortcuts;
  std::vector<TrayMenuEntry> entries = {
      {kTrayCommandMvf, text("lang.mvf")},
      {kTrayCommandMnCyrl, text("lang.mn_cyrl")},
      {kTrayCommandZh, text("lang.zh")},
      {kTrayCommandLatin, text("lang.latin")},
      {kTrayEncodingSubmenu, text("tray.mvf_encoding") + "  ›"},
      {kTrayCommandPhrases, tool("item.key.phrases", keys.phrases)},
      {kTrayCommandClipboard, tool("item.key.clipboard", keys.clipboard)},
  };
  // The optional entries come after the seven fixed ones, so leaving one out never shifts the
  // language indexes, the submenu or the divider.
  if (settings.emoji_panel) entries.push_back({kTrayCommandEmoji, tool("item.key.emoji", keys.emoji)});
  entries.push_back({kTrayCommandVoice, tool("toolbar.voice", keys.voice)});
  entries.push_back({kTrayCommandOcr, tool("toolbar.ocr", keys.ocr)});
  entries.push_back({kTrayCommandAiTools, tool("tray.ai_tools", keys.ai)});
  entries.push_back({kTrayCommandTranslate, tool("tray.translate", keys.translate)});
  if (offline_ready) entries.push_back({kTrayCommandOfflineAi, text("tray.offline_ai")});
  entries.push_back({kTrayCommandSettings, text("tray.settings")});
  entries.push_back({kTrayCommandExit, text("tray.exit")});
  return entries;
}

std::vector<std::string> tray_encoding_labels(const UiTables& tables) {
  std::vector<std::string> labels;
  for (const std::string_view key : kEncodingKeys) labels.emplace_back(ui_text(tables, key));
  return labels;
}

std::size_t checked_tray_entry(Language language) {
  switch (language) {
    case Language::Mvf: return 0;
    case Language::MnCyrl: return 1;
    case Language::Zh: return 2;
    default: return 3;
  }
}

// A focused connection without a recorded language reads as Latin and does not fall back to the
// setting. The setting decides only when no connection has the focus or the lock is broken, and it
// is read after the lock is released.
Language tray_checked_language(UiHandle& ui, const Settings& settings) {
  if (auto state = ui.state.lock()) {
    const UiPendingState& pending = **state;
    if (pending.focused_connection) {
      const auto found = pending.connection_languages.find(*pending.focused_connection);
      return found != pending.connection_languages.end() ? found->second : Language::Latin;
    }
  }
  return current_input_language(settings);
}

void open_tray_menu(UiState& state, std::uintptr_t, std::intptr_t lparam) {
  const auto mouse = static_cast<std::uint32_t>(lparam & 0xFFFF);
  if (mouse != kWmLButtonDown && mouse != kWmRButtonUp) return;
  // Both menus work from this one snapshot, so a settings change while the first is open does not
  // alter the checked encoding in the second.
  const std::shared_ptr<const Settings> settings = store_settings(state.store.get());
  const UiTables tables = ui_string_tables(settings->ui_language);
  const Language language = state.ui ? tray_checked_language(*state.ui, *settings) : current_input_language(*settings);
  const std::size_t checked = checked_tray_entry(language);
  const std::vector<TrayMenuEntry> entries = tray_menu_entries(*settings, tables, published_offline_runtime() != nullptr);

  const std::optional<WindowPoint> cursor = get_cursor_pos();
  if (!cursor) return;
  // An empty rectangle at the cursor; the encoding menu opens at the same anchor.
  const WindowRect anchor{cursor->x, cursor->y, cursor->x, cursor->y};
  std::vector<std::string> labels;
  labels.reserve(entries.size());
  for (const TrayMenuEntry& entry : entries) labels.push_back(entry.label);
  const MenuOutcome outcome = selection_menu_run(state.host, anchor, labels, checked, kTrayMenuSeparator, *settings);
  if (outcome.status != MenuStatus::Chosen || !outcome.index || *outcome.index >= entries.size()) return;
  // checked lies between 0 and 3, so only picking the current language again ends here; the tools,
  // the settings and exit always go on.
  if (*outcome.index == checked) return;
  const TrayMenuEntry& picked = entries[*outcome.index];
  // Handled before posting, since the submenu's id 0 is no command.
  if (picked.id == kTrayEncodingSubmenu) {
    open_encoding_menu(state, anchor, *settings, tables);
    return;
  }
  post_command(state, picked.id);
}

}  // namespace tavn
