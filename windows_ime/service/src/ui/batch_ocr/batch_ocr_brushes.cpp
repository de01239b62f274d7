// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_brushes.h"

#include <cstdint>
#include <span>

#include "gfx/tool_window/tool_roles.h"
#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_dwm.h"
#include "platform/window_system/window_painting.h"
#include "settings/settings.h"
#include "ui/text_edit.h"

namespace tavn {
namespace {

// Keeps the window's brushes in step with the theme. A renewal compares a small key of the dark
// flag and the theme setting with the stored one, and only on a difference deletes the old
// brushes, creates new ones, recolours the border and repaints the children. The window record
// owns the brushes, so each is deleted here before its handle is forgotten.
void delete_held(std::optional<std::intptr_t>& brush) {
  if (brush) (void)delete_brush(*brush);
  brush.reset();
}

void set_border_colour(WindowHandle window, const Color& colour) {
  const std::uint32_t ref = colour_ref(colour);
  // The attribute is passed as raw bytes, lowest first: 0x00332211 becomes 11 22 33 00.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(ref), static_cast<std::uint8_t>(ref >> 8),
                                 static_cast<std::uint8_t>(ref >> 16), static_cast<std::uint8_t>(ref >> 24)};
  (void)dwm_set_window_attribute(window, kDwmwaBorderColor, std::span(bytes));
}

}  // namespace

bool renew_batch_ocr_brushes(BatchOcrWindow& window, const Settings& settings) {
  // One reading of the system's mode serves both the key and the colours.
  const ToolWindowColors colors = batch_ocr_colors(settings);
  const BatchColourKey key{static_cast<std::uint8_t>(colors.theme.dark ? 1 : 0),
                           static_cast<std::uint8_t>(settings.app_theme)};
  if (key == window.colour_key) return false;
  const ToolRoles roles = tool_roles(colors);
  // Must come before the new brushes are stored, or the old handles would be overwritten without
  // being deleted.
  release_batch_ocr_brushes(window);
  window.result_brush = create_solid_brush(colour_ref(roles.panel));
  window.window_brush = create_solid_brush(colour_ref(roles.window));
  set_border_colour(window.hwnd, roles.border);
  // Stored after the release above, which resets the key.
  window.colour_key = key;
  // Children without a window are skipped. Erasing is requested so that their backgrounds are
  // filled again too, not just their contents.
  for (const auto& [id, child] : window.children) {
    if (child) (void)invalidate_rect(*child, std::nullopt, true);
  }
  return true;
}

// A second call finds both brushes empty and deletes nothing.
void release_batch_ocr_brushes(BatchOcrWindow& window) {
  delete_held(window.result_brush);
  delete_held(window.window_brush);
  window.colour_key = BatchColourKey{};
}

}  // namespace tavn
