// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tray icon's menu: the input languages, the traditional Mongolian encoding submenu, the
// tools with their hot keys, the settings and exit. A pick is posted to the host window as
// WM_COMMAND and carried out there by run_menu_command.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "language/language.h"
#include "settings/settings.h"
#include "text_catalog/ui_strings.h"
#include "ui/ui_state.h"

namespace tavn {

// The WM_COMMAND ids of the tray menu and its encoding submenu.
inline constexpr std::uint32_t kTrayCommandMvf = 4096;
inline constexpr std::uint32_t kTrayCommandMnCyrl = 4097;
inline constexpr std::uint32_t kTrayCommandZh = 4098;
inline constexpr std::uint32_t kTrayCommandLatin = 4112;
// 4128 + the MongolianEncodingMode, up to 4131.
inline constexpr std::uint32_t kTrayCommandEncoding = 4128;
inline constexpr std::uint32_t kTrayCommandSettings = 8193;
inline constexpr std::uint32_t kTrayCommandExit = 8194;
inline constexpr std::uint32_t kTrayCommandAiTools = 8195;
inline constexpr std::uint32_t kTrayCommandTranslate = 8196;
inline constexpr std::uint32_t kTrayCommandOfflineAi = 8197;
inline constexpr std::uint32_t kTrayCommandPhrases = 8198;
inline constexpr std::uint32_t kTrayCommandClipboard = 8199;
inline constexpr std::uint32_t kTrayCommandEmoji = 8200;
inline constexpr std::uint32_t kTrayCommandVoice = 8201;
inline constexpr std::uint32_t kTrayCommandOcr = 8202;
// The entry that opens the encoding submenu has no command of its own.
inline constexpr std::uint32_t kTrayEncodingSubmenu = 0;
// The divider is drawn above the first tool entry.
inline constexpr std::size_t kTrayMenuSeparator = 5;

struct TrayMenuEntry {
  std::uint32_t id = 0;
  std::string label;
  friend bool operator==(const TrayMenuEntry&, const TrayMenuEntry&) = default;
};

// The entries in their order, labelled in the tables' language (a key no table has shows itself);
// a tool with a hot key shows it after two spaces. The emoji entry only with `emoji_panel` on,
// the offline recognition entry only once the offline packages are set up.
std::vector<TrayMenuEntry> tray_menu_entries(const Settings& settings, const UiTables& tables, bool offline_ready);

// The four encodings, in MongolianEncodingMode order.
std::vector<std::string> tray_encoding_labels(const UiTables& tables);

// The entry that shows the language as checked: mvf 0, mn_cyrl 1, zh 2, every other one the Latin
// entry 3.
std::size_t checked_tray_entry(Language language);

// The current session's language (Latin when it told none), else the input language setting.
Language tray_checked_language(UiHandle& ui, const Settings& settings);

// kUiTrayMessage: a left press or a right release on the icon (LOWORD(lparam)) opens the menu at
// the cursor; anything else does nothing. Picking the checked language, or closing the menu,
// does nothing either.
void open_tray_menu(UiState& state, std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace tavn
