#include "ui/status_bar_accessibility.h"

#include <string_view>

namespace tavn {
namespace {

std::string with_shortcut(const UiTables& tables, std::string_view key, const Shortcut& shortcut) {
  std::string name(ui_text(tables, key));
  if (!shortcut.is_off()) name += " (" + shortcut_text(shortcut) + ")";
  return name;
}

}  // namespace

std::string status_bar_item_name(const UiTables& tables, const Shortcuts& shortcuts, std::uint8_t item,
                                 StatusBarVoice voice) {
  switch (static_cast<StatusItemKind>(item)) {
    case StatusItemKind::LanguageMenu: return std::string(ui_text(tables, "sec.lang"));
    case StatusItemKind::Punctuation: return with_shortcut(tables, "item.key.punct", shortcuts.punct);
    case StatusItemKind::Emoji: return with_shortcut(tables, "item.key.emoji", shortcuts.emoji);
    case StatusItemKind::Phrases: return with_shortcut(tables, "item.key.phrases", shortcuts.phrases);
    case StatusItemKind::Voice:
      switch (voice) {
        case StatusBarVoice::Recording: return std::string(ui_text(tables, "toolbar.voice_stop"));
        case StatusBarVoice::Finishing: return std::string(ui_text(tables, "toolbar.voice_finishing"));
        case StatusBarVoice::Idle: break;
      }
      return with_shortcut(tables, "toolbar.voice", shortcuts.voice);
    case StatusItemKind::ScreenOcr: return with_shortcut(tables, "toolbar.ocr", shortcuts.ocr);
    case StatusItemKind::DocumentOcr: return std::string(ui_text(tables, "batch_ocr.title")) + " (PDF)";
    case StatusItemKind::Translate: return with_shortcut(tables, "item.tr.translate", shortcuts.translate);
    case StatusItemKind::Settings: return std::string(ui_text(tables, "tray.settings"));
    case StatusItemKind::Label: break;
  }
  return with_shortcut(tables, "item.key.toggle_lang", shortcuts.toggle_lang);
}

}  // namespace tavn
