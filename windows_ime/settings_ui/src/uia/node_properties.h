// SPDX-License-Identifier: Apache-2.0
#pragma once
// GetPropertyValue of a node: texts, bounds-free facts and control type from the snapshot; the
// focus, enabling and selection properties asked of the window where they must be live.
#include <cstdint>

#include "platform/window_system/accessibility.h"
#include "uia/live_node.h"

namespace tavn::settings_uia {

// Empty for a property the node does not answer.
AutomationResult<AutomationValue> node_property_value(const LiveNode& live, std::int32_t property_id);

}  // namespace tavn::settings_uia
