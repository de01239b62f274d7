// SPDX-License-Identifier: Apache-2.0
#include "uia/caption_button_nodes.h"

#include <cstddef>
#include <string>

#include "platform/window_system/accessibility_ids.h"

namespace tavn::settings_uia {
namespace {

// Builds the nodes of the three caption buttons and turns an automation id back into a button
// number. Both directions rest on the position in this array: node i takes id i, name i and
// rectangle i, and the number returned for an id is its index. Reordering it alone would pair ids
// with the wrong names and rectangles and change the returned numbers.
constexpr std::array<std::string_view, 3> kCaptionNodeIds = {kMinimizeNodeId, kMaximizeNodeId, kCloseNodeId};

NodeBounds moved_bounds(const settings_layout::Rect& rect, double origin_x, double origin_y) {
  // Only the position moves: x 10 with origin 300 gives left 310, and the size is kept.
  return NodeBounds{static_cast<double>(rect.x) + origin_x, static_cast<double>(rect.y) + origin_y,
                    static_cast<double>(rect.width), static_cast<double>(rect.height)};
}

}  // namespace

std::array<AccessibleNode, 3> caption_button_nodes(const std::array<settings_layout::Rect, 3>& buttons,
                                                   double origin_x, double origin_y, bool maximized,
                                                   const UiTables& texts) {
  const std::array<std::string_view, 3> name_keys = {
      "a11y.window.minimize", maximized ? "a11y.window.restore" : "a11y.window.maximize", "a11y.window.close"};
  std::array<AccessibleNode, 3> nodes;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].id = std::string(kCaptionNodeIds[i]);
    nodes[i].name = localized_text(texts, name_keys[i]);
    nodes[i].bounds = moved_bounds(buttons[i], origin_x, origin_y);
    nodes[i].control_type = kUiaButtonControlTypeId;
  }
  return nodes;
}

std::uint8_t caption_button_kind(std::string_view node_id) {
  for (std::size_t i = 0; i < kCaptionNodeIds.size(); ++i) {
    if (node_id == kCaptionNodeIds[i]) return static_cast<std::uint8_t>(i);
  }
  return kNoCaptionButton;
}

}  // namespace tavn::settings_uia
