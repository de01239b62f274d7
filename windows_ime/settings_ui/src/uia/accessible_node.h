#pragma once
// One entry of the settings window's accessibility list: what a screen reader is told about one
// thing on screen, fixed when the list is built.
#include <cstdint>
#include <string>

namespace tavn::settings_uia {

// Screen coordinates in physical pixels.
struct NodeBounds {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
  friend bool operator==(const NodeBounds&, const NodeBounds&) = default;
};

struct AccessibleNode {
  // The automation id, by which the window finds the node again.
  std::string id;
  std::string name;
  std::string help_text;
  // The row's state text; may be empty.
  std::string value;
  NodeBounds bounds;
  // The UI Automation control type id.
  std::int32_t control_type = 0;
  // The window's keyboard-focus target when the list was built.
  bool has_focus = false;
  friend bool operator==(const AccessibleNode&, const AccessibleNode&) = default;
};

}  // namespace tavn::settings_uia
