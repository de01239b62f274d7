// SPDX-License-Identifier: Apache-2.0
#pragma once
// The accessibility nodes of the window's own minimize, maximize and close buttons, and the
// caption button an automation id names.
#include <array>
#include <cstdint>
#include <string_view>

#include "layout/page_layout.h"
#include "text_catalog/ui_strings.h"
#include "uia/accessible_node.h"

namespace tavn::settings_uia {

inline constexpr std::string_view kMinimizeNodeId = "window.minimize";
inline constexpr std::string_view kMaximizeNodeId = "window.maximize";
inline constexpr std::string_view kCloseNodeId = "window.close";
inline constexpr std::uint8_t kNoCaptionButton = 255;

// Minimize, maximize, close: Buttons at the layout's caption rectangles moved by the client
// origin. The middle one keeps its id when maximized and is named Restore then.
std::array<AccessibleNode, 3> caption_button_nodes(const std::array<settings_layout::Rect, 3>& buttons,
                                                   double origin_x, double origin_y, bool maximized,
                                                   const UiTables& texts);

// 0 minimize, 1 maximize, 2 close; kNoCaptionButton for any other id.
std::uint8_t caption_button_kind(std::string_view node_id);

}  // namespace tavn::settings_uia
