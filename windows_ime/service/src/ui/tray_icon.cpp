// SPDX-License-Identifier: Apache-2.0
#include "ui/tray_icon.h"

#include <array>
#include <optional>

#include "dirs/install_dirs.h"
#include "ime_core/base/utf8.h"
#include "platform/window_system/shell.h"
#include "shared_state/ui_handle.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// The executable's icon, then the executable's first icon, then the system's.
constexpr std::array<std::string_view, 3> kTrayIconNames = {"101", "1", "IDI_APPLICATION"};

// Tries the names in order and returns the first icon that both loads and has a name; one that
// loads without a name passes the turn to the next. Empty when all three fail, and the tray icon
// is then added with that empty name.
std::string tray_icon_name() {
  for (const std::string_view name : kTrayIconNames) {
    if (const auto icon = load_icon(name)) {
      if (auto loaded = icon_name(*icon)) return std::move(*loaded);
    }
  }
  return {};
}

// The interface language settings.json names now; the defaults' (the system's) when it cannot be
// read.
UiLanguage fresh_interface_language(SettingsStore* store) {
  // The store lends only its log here. The language comes from the file on disk, even when the
  // store holds other settings in memory.
  const std::filesystem::path path = data_paths_in(resolve_data_root()).settings;
  LogSink& reader_log = store != nullptr ? store->log : ui_log();
  Result<LoadedSettings> read = reread_settings_locked(path, true, reader_log);
  if (!read) {
    ui_log().write(LogLevel::Warn, read.error());
    return Settings{}.ui_language;
  }
  return read->settings.ui_language;
}

}  // namespace

std::string tray_tooltip_text(std::string_view utf8) {
  std::size_t units = 0;
  std::size_t kept = 0;  // bytes
  std::string_view rest = utf8;
  while (!rest.empty()) {
    const char32_t c = take_code_point(rest);
    const std::size_t width = c != kNoCodePoint && c >= 0x10000 ? 2 : 1;
    // With 126 ASCII letters and then an emoji, units is 126 and the emoji needs 2: 128 exceeds
    // 127, so the loop stops and 126 bytes are kept.
    if (units + width > kTrayTooltipUnits) break;
    units += width;
    // take_code_point shortens rest from the front, so the difference is the byte offset just past
    // the last character that fitted.
    kept = utf8.size() - rest.size();
  }
  return std::string(utf8.substr(0, kept));
}

bool add_tray_icon(WindowHandle host, SettingsStore* store) {
  const UiTables tables = ui_string_tables(fresh_interface_language(store));
  TrayIcon icon;
  icon.owner = host;
  icon.id = kTrayIconId;
  icon.callback_message = kUiTrayMessage;
  icon.tip = tray_tooltip_text(ui_text(tables, "tray.tooltip"));
  icon.icon = tray_icon_name();
  return notify_icon_add(icon);
}

void remove_tray_icon(WindowHandle host) { (void)notify_icon_delete(host, kTrayIconId); }

}  // namespace tavn
