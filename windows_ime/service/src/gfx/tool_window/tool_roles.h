// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tool windows' colour roles, by the slot of the tool-window palette each one reads.
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn {

struct ToolRoles {
  Color accent;      // slot 0, also the focus ring
  Color on_accent;   // slot 1
  Color window;      // slot 3
  Color text;        // slot 5
  Color text_muted;  // slot 6
  Color divider;     // slot 7
  Color track;       // slot 8, also a pressed button
  Color panel;       // slot 9, also a hovered button
  Color border;      // slot 10
  friend bool operator==(const ToolRoles&, const ToolRoles&) = default;
};

inline ToolRoles tool_roles(const ToolWindowColors& colors) {
  return {colors.accent,     colors.accent_text, colors.surface, colors.text,    colors.text_muted,
          colors.separator,  colors.pressed,     colors.hovered, colors.border};
}

}  // namespace tavn
