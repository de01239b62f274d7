// SPDX-License-Identifier: Apache-2.0
#pragma once
// The small mark at a page row's end that tells done, failed and recognizing pages apart.
#include <string_view>

#include "gfx/pixmap.h"
#include "gfx/tool_window/tool_roles.h"

namespace tavn {

// Centred on (cx, cy) at scale s, by the row's state key; any other key draws nothing.
void paint_page_status_mark(Pixmap& target, std::string_view state_key, float cx, float cy, float s,
                            const ToolRoles& roles);

}  // namespace tavn
