// SPDX-License-Identifier: Apache-2.0
#pragma once
// A node's live calls: everything that must be answered by the window thread now rather than by
// the snapshot. Each names its node by id; the window resolves it against the current page.
#include <cstdint>
#include <optional>

#include "platform/window_system/accessibility.h"
#include "uia/accessible_node.h"
#include "uia/appearance_options.h"
#include "uia/node_requests.h"

namespace tavn::settings_uia {

// The confirm dialog that was open when the tree was asked for.
struct ConfirmInstance {
  bool open = false;
  std::uint64_t token = 0;  // identifies that dialog instance
  friend bool operator==(const ConfirmInstance&, const ConfirmInstance&) = default;
};

struct LiveNode {
  const AccessibleNode& node;
  WindowHandle window;
  ConfirmInstance confirm;
};

// WM_APP+34 for an appearance option; lparam is the mode (0 query, 1 select, 2 focus).
AutomationResult<std::intptr_t> send_appearance_option(WindowHandle window, AppearanceOption option,
                                                       NodeRequestMode mode);

// The selection-item request of a node: generic choices and plain radio buttons by node request,
// appearance options by WM_APP+34; none (success without a reply) for any other node.
AutomationResult<std::optional<std::intptr_t>> send_option_request(const LiveNode& live, NodeRequestMode mode);

// WM_APP+35 for a confirm button with lparam's mode bits; ElementNotAvailable without an open
// dialog.
AutomationResult<std::intptr_t> send_confirm_request(const LiveNode& live, std::intptr_t mode_bits);

AutomationResult<void> invoke_node(const LiveNode& live);
AutomationResult<void> toggle_node(const LiveNode& live);
AutomationResult<ToggleState> node_toggle_state(const LiveNode& live);
AutomationResult<void> select_node(const LiveNode& live);
AutomationResult<void> add_node_to_selection(const LiveNode& live);
AutomationResult<void> remove_node_from_selection(const LiveNode& live);
AutomationResult<bool> node_is_selected(const LiveNode& live);
AutomationResult<void> focus_node(const LiveNode& live);

}  // namespace tavn::settings_uia
