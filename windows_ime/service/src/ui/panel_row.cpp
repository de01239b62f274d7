// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_row.h"

namespace tavn {

std::optional<PanelRow> row_unchanged(const std::optional<PanelRow>& current, const std::optional<PanelRow>& pressed) {
  if (!current || !pressed || *current != *pressed) return std::nullopt;
  return current;
}

}  // namespace tavn
