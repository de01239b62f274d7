#include "ui/status_bar_accessibility.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

using K = StatusItemKind;

std::uint8_t id(K kind) { return static_cast<std::uint8_t>(kind); }

TEST(StatusBarItemNames, CatalogTextsWithTheirSetShortcuts) {
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  Shortcuts shortcuts;
  const auto text = [&](std::string_view key) { return std::string(ui_text(zh, key)); };
  const struct {
    K item;
    StatusBarVoice voice;
    std::string name;
  } cases[] = {
      {K::Label, StatusBarVoice::Idle, text("item.key.toggle_lang") + " (Ctrl+Space)"},
      {K::LanguageMenu, StatusBarVoice::Idle, text("sec.lang")},
      {K::Punctuation, StatusBarVoice::Idle, text("item.key.punct") + " (Ctrl+Shift+P)"},
      {K::Emoji, StatusBarVoice::Idle, text("item.key.emoji") + " (Ctrl+Shift+E)"},
      {K::Phrases, StatusBarVoice::Idle, text("item.key.phrases") + " (Ctrl+Shift+U)"},
      {K::Voice, StatusBarVoice::Idle, text("toolbar.voice") + " (Ctrl+Shift+S)"},
      {K::Voice, StatusBarVoice::Recording, text("toolbar.voice_stop")},
      {K::Voice, StatusBarVoice::Finishing, text("toolbar.voice_finishing")},
      {K::ScreenOcr, StatusBarVoice::Idle, text("toolbar.ocr") + " (Ctrl+Shift+D)"},
      {K::DocumentOcr, StatusBarVoice::Idle, "批量识字 (PDF)"},
      {K::Translate, StatusBarVoice::Idle, text("item.tr.translate") + " (Ctrl+Shift+T)"},
      {K::Settings, StatusBarVoice::Idle, text("tray.settings")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(status_bar_item_name(zh, shortcuts, id(c.item), c.voice), c.name) << id(c.item);
  }
  EXPECT_EQ(status_bar_item_name(zh, shortcuts, 42, StatusBarVoice::Idle),
            status_bar_item_name(zh, shortcuts, id(K::Label), StatusBarVoice::Idle))
      << "an unknown id reads as the mode button";
  // A shortcut set to Off adds nothing.
  shortcuts.emoji = Shortcut::off();
  EXPECT_EQ(status_bar_item_name(zh, shortcuts, id(K::Emoji), StatusBarVoice::Idle), text("item.key.emoji"));
  EXPECT_NE(text("item.key.emoji"), "item.key.emoji") << "the catalog has the text";
}

}  // namespace
}  // namespace tavn
