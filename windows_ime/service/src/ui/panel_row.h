// SPDX-License-Identifier: Apache-2.0
#pragma once
// A snapshot of one list-panel row, taken when one of its buttons is pressed, so that the release
// acts only on the row that was pressed.
#include <optional>
#include <variant>

#include "net_records/client_config.h"
#include "shared_state/ui_handle.h"

namespace tavn {

using PanelRow = std::variant<ClipItem, PhraseRow>;

// The current row when it is the pressed one, field by field; none when either is missing or they
// differ (the row changed or went away between the press and the release).
std::optional<PanelRow> row_unchanged(const std::optional<PanelRow>& current, const std::optional<PanelRow>& pressed);

}  // namespace tavn
