// SPDX-License-Identifier: Apache-2.0
#pragma once
// The clipboard panel's rows: each history entry with its age as a catalog text ("刚刚",
// "5 分钟前", ...), recomputed at every paint against the time then.
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/tool_panel_row.h"
#include "net_records/client_config.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

// One row per entry, in the entries' order: the text, its source, the age label, the delete action
// and no pin mark. An entry stamped in the future counts as just copied. now: Unix seconds.
std::vector<ToolPanelRow> relative_time_label(std::span<const ClipItem> entries, std::int64_t now,
                                              const UiTables& tables);

}  // namespace tavn
