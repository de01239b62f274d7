// SPDX-License-Identifier: Apache-2.0
#pragma once
// The provider of one node of the snapshot. Several may exist for one node; each keeps its root
// and the snapshot alive.
#include <cstddef>
#include <memory>

#include "platform/window_system/accessibility.h"
#include "uia/uia_root.h"

namespace tavn::settings_uia {

// Null for an index at or past the end of the root's snapshot.
AutomationProviderPtr create_node_provider(std::shared_ptr<RootProvider> root, std::size_t index);

}  // namespace tavn::settings_uia
