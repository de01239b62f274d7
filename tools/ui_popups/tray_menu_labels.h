// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tray menu's entries as the host window shows them for the settings (shortcuts left out).
#include <string>
#include <vector>

#include "settings/settings.h"
#include "text_catalog/ui_strings.h"

namespace tavn::ui_popups {

struct TrayMenuPicture {
  std::vector<std::string> labels;
  std::size_t checked = 0;  // the input language's entry
  std::size_t separator = 5;
};

TrayMenuPicture tray_menu_picture(const UiTables& tables, const Settings& settings);

}  // namespace tavn::ui_popups
