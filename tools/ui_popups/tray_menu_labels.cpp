// SPDX-License-Identifier: Apache-2.0
#include "tray_menu_labels.h"

namespace tavn::ui_popups {

// The order of the add calls matters: checked is an index into the first four labels. The optional
// emoji entry comes at index 7, after the fixed separator value of 5, so leaving it out shifts
// neither.
TrayMenuPicture tray_menu_picture(const UiTables& tables, const Settings& settings) {
  TrayMenuPicture menu;
  const auto add = [&](std::string_view key) { menu.labels.emplace_back(ui_text(tables, key)); };
  add("lang.mvf");
  add("lang.mn_cyrl");
  add("lang.zh");
  add("lang.latin");
  menu.labels.push_back(fill_placeholders("{}  ›", {std::string(ui_text(tables, "tray.mvf_encoding"))}));
  add("item.key.phrases");
  add("item.key.clipboard");
  if (settings.emoji_panel) add("item.key.emoji");
  for (const char* key : {"toolbar.voice", "toolbar.ocr", "tray.ai_tools", "tray.translate", "tray.settings",
                          "tray.exit"}) {
    add(key);
  }
  const Language language = current_input_language(settings);
  // Any language other than the first three marks entry 3, lang.latin.
  menu.checked = language == Language::Mvf ? 0 : language == Language::MnCyrl ? 1 : language == Language::Zh ? 2 : 3;
  return menu;
}

}  // namespace tavn::ui_popups
