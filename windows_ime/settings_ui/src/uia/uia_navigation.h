// SPDX-License-Identifier: Apache-2.0
#pragma once
// Navigation over the flat node list: a container is followed directly by its fixed number of
// children, every other node is a child of the root. Index arithmetic only.
#include <cstddef>
#include <optional>
#include <span>

#include "platform/window_system/accessibility_ids.h"
#include "uia/accessible_node.h"

namespace tavn::settings_uia {

struct NavigationTarget {
  enum class Kind : std::uint8_t { None, Root, Node };
  Kind kind = Kind::None;
  std::size_t index = 0;  // for Node
  friend bool operator==(const NavigationTarget&, const NavigationTarget&) = default;
};

// Where direction leads from the node at index; None for a result past the end of the list or a
// direction that does not apply.
NavigationTarget navigate_from(std::span<const AccessibleNode> nodes, std::size_t index, NavigateDirection direction);

}  // namespace tavn::settings_uia
