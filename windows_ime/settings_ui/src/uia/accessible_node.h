// SPDX-License-Identifier: Apache-2.0
#pragma once
// One entry of the settings window's accessibility list, built on the window thread when a tree
// is asked for; the providers answer everything fixed from it.
#include <cstdint>
#include <string>

namespace tavn::settings_uia {

// Screen coordinates in physical pixels.
struct NodeBounds {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const NodeBounds&, const NodeBounds&) = default;
};

struct AccessibleNode {
  std::string id;  // the automation id, by which the window finds the node again
  std::string name;
  std::string help_text;
  std::string value;
  NodeBounds bounds;
  std::int32_t control_type = 0;  // a UI Automation control type id
  bool has_focus = false;         // the keyboard-focus target when the list was built
  friend bool operator==(const AccessibleNode&, const AccessibleNode&) = default;
};

}  // namespace tavn::settings_uia
