// SPDX-License-Identifier: Apache-2.0
// tavn-ui-popups OUT_DIR [--dpi N] [--dark] [--ui-language CODE] [--skin NAME]
// Writes tray-menu.png, tooltip.png and long-menu.png: the popups as the service presents them, on
// one headless monitor at that DPI, in the interface language given (zh by default).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/theme_palette.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "settings/settings_values.h"
#include "tray_menu_labels.h"
#include "ui/selection_menu.h"
#include "ui/tooltip.h"

namespace {

using namespace tavn;

// Lies in the range kept for an application's own messages, so it does not collide with the
// system's.
constexpr std::uint32_t kCaptureMessage = kWmApp + 200;

struct Options {
  std::string out_dir;
  // 96 DPI is the unscaled size, 100 percent.
  std::uint32_t dpi = 96;
  bool dark = false;
  UiLanguage language = UiLanguage::Zh;
  Skin skin = Skin::Paper;
};

// The value a setting's stored name stands for.
template <class T>
std::optional<T> setting_named(std::string_view name) {
  // The position of a name is cast straight to the enum value, so kNames must list the names in
  // the order of the enumerators, counted from 0. The match is exact, including case.
  const auto& names = SettingEnum<T>::kNames;
  const auto found = std::find(std::begin(names), std::end(names), name);
  if (found == std::end(names)) return std::nullopt;
  return static_cast<T>(found - std::begin(names));
}

// Accepts the options in any order around exactly one folder. An unknown option, a value option in
// last place, an unknown setting name or a second folder all end in false, and main then prints
// the usage.
bool parse_options(const std::vector<std::string_view>& args, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool has_value = i + 1 < args.size();
    if (args[i] == "--dark") {
      options.dark = true;
    } else if (args[i] == "--dpi" && has_value) {
      // strtoul needs a terminated string, which a string_view does not promise, hence the copy.
      options.dpi = static_cast<std::uint32_t>(std::strtoul(std::string(args[++i]).c_str(), nullptr, 10));
    } else if (args[i] == "--ui-language" && has_value) {
      const auto language = setting_named<UiLanguage>(args[++i]);
      if (!language) return false;
      options.language = *language;
    } else if (args[i] == "--skin" && has_value) {
      const auto skin = setting_named<Skin>(args[++i]);
      if (!skin) return false;
      options.skin = *skin;
    } else if (options.out_dir.empty() && !args[i].starts_with("--")) {
      options.out_dir = std::string(args[i]);
    } else {
      return false;
    }
  }
  return !options.out_dir.empty();
}

// Writes the open menu's frame once the menu's loop runs, then closes it.
std::intptr_t capture_owner_proc(WindowHandle window, std::uint32_t message, std::uintptr_t, std::intptr_t lparam) {
  if (message != kCaptureMessage) return def_window_proc(window, message, 0, lparam);
  // lparam carries the address of write_menu's path, not a copy, so that string must still be
  // alive when this message is dispatched.
  const auto* path = reinterpret_cast<const std::string*>(lparam);
  for (const WindowHandle top : top_level_windows()) {
    // The owner is a top-level window too; the class name picks out the menu.
    if (window_class_name(top) != kSelectionMenuClass) continue;
    // A failed write is only printed. The close below is posted either way, because without it the
    // menu's loop would go on waiting and write_menu would not return.
    if (auto written = write_window_frame_png(top, *path); !written) std::fprintf(stderr, "%s\n", written.error().c_str());
    (void)post_message(top, kWmClose, 0, 0);
  }
  return 0;
}

// The capture message is posted first because selection_menu_run holds this thread until the menu
// ends. The menu's own loop then delivers the message to capture_owner_proc, which takes the
// picture and closes the menu.
void write_menu(WindowHandle owner, const std::vector<std::string>& labels, std::optional<std::size_t> current,
                std::optional<std::size_t> separator, const Settings& settings, const std::string& path) {
  (void)post_message(owner, kCaptureMessage, 0, reinterpret_cast<std::intptr_t>(&path));
  const WindowRect anchor{200, 160, 200, 160};
  const MenuOutcome outcome = selection_menu_run(owner, anchor, labels, current, separator, settings);
  // The menu closing without a choice is the expected end here, so only NotShown is reported.
  if (outcome.status == MenuStatus::NotShown) std::fprintf(stderr, "%s: the menu could not be shown\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(std::vector<std::string_view>(argv + 1, argv + argc), options)) {
    std::fprintf(stderr, "usage: tavn-ui-popups OUT_DIR [--dpi N] [--dark] [--ui-language CODE] [--skin NAME]\n");
    return 2;
  }
  // The monitor comes before any window, so that the windows are made for its DPI. A refused
  // monitor exits with 2, like wrong usage.
  if (auto set = set_monitors({monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, options.dpi)}); !set) {
    std::fprintf(stderr, "%s\n", set.error().c_str());
    return 2;
  }
  // From here on time moves only through advance_window_clock, so the tooltip's delay needs no
  // real waiting and the pictures do not depend on timing.
  use_manual_window_clock();
  Settings settings;
  settings.ui_language = options.language;
  settings.skin = options.skin;
  settings.theme = options.dark ? ThemeMode::Dark : ThemeMode::Light;
  // Brings in the tray menu's optional entry, which makes 14 labels.
  settings.emoji_panel = true;
  (void)register_class(WindowClass{"TavnTypePopupsOwner", capture_owner_proc, 0});
  // This window exists to own the popups and to receive the capture message; its class must be
  // registered first.
  const auto owner = create_window_ex(CreateWindowParams{.class_name = "TavnTypePopupsOwner", .width = 1, .height = 1});
  if (!owner) return 1;
  const UiTables tables = ui_string_tables(options.language);

  const ui_popups::TrayMenuPicture tray = ui_popups::tray_menu_picture(tables, settings);
  write_menu(*owner, tray.labels, tray.checked, tray.separator, settings, options.out_dir + "/tray-menu.png");

  std::vector<std::string> long_labels;
  for (int i = 1; i <= 40; ++i) {
    long_labels.push_back(fill_placeholders(ui_text(tables, "a11y.item_of"), {std::string(ui_text(tables, "lang.zh")),
                                                                               std::to_string(i), "40"}));
  }
  // The current entry is counted from 0, so 20 marks the label numbered 21 of 40. This menu has no
  // separator.
  write_menu(*owner, long_labels, 20, std::nullopt, settings, options.out_dir + "/long-menu.png");

  TooltipState tooltip;
  const ToolWindowColors palette =
      tool_window_palette(resolve_skin_palette(settings.skin, options.dark), settings.app_theme);
  // Showing only starts the delay. The clock must then be moved on by that delay and the queued
  // messages handled before the tooltip has a frame to write.
  tooltip_show(tooltip, *owner, WindowRect{400, 400, 440, 432}, ui_text(tables, "tray.tooltip"), palette,
               options.dpi);
  advance_window_clock(kTooltipDelayMs);
  (void)process_queued_messages();
  // No modal loop runs for a tooltip, so its frame is written directly instead of through the
  // capture message.
  if (auto written = write_window_frame_png(tooltip.hwnd, options.out_dir + "/tooltip.png"); !written) {
    std::fprintf(stderr, "%s\n", written.error().c_str());
    return 1;
  }
  return 0;
}
