// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_window.h"

#include <algorithm>

#include "settings/settings.h"
#include "store/settings_store.h"

namespace tavn {

float batch_ocr_scale(std::uint32_t dpi) { return static_cast<float>(std::max<std::uint32_t>(dpi, 96)) / 96.0F; }

std::optional<WindowHandle> batch_ocr_child(const BatchOcrWindow& window, std::uint64_t id) {
  for (const auto& [child_id, handle] : window.children) {
    if (child_id == id) return handle;
  }
  return std::nullopt;
}

ToolWindowColors batch_ocr_colors(const Settings& settings) {
  return tool_window_palette(resolve_skin_palette(settings.skin, resolve_dark_mode(settings.theme)),
                             settings.app_theme);
}

ToolWindowColors batch_ocr_window_colors(const BatchOcrWindow& window) {
  return window.context ? batch_ocr_colors(*current_settings(*window.context)) : batch_ocr_colors(Settings{});
}

}  // namespace tavn
