// SPDX-License-Identifier: Apache-2.0
#pragma once
// Committing an entry of the open panel into the application: an emoji cell, a clipboard row or a
// phrase row, by its index or the one selected.
#include <cstdint>

#include "ui/panel_state.h"

namespace tavn {

// The entry at index of the panel shown: an emoji is selected and remembered among the recents
// first. A closed panel does nothing (not handled); an index past the entries commits nothing and
// leaves the panel as it is, open.
PanelOutcome commit_panel_entry(PanelState& state, std::uint64_t index, const PanelServices& services = {});

// commit_panel_entry with the selected emoji cell, clipboard row or phrase row.
PanelOutcome commit_selected_entry(PanelState& state, const PanelServices& services = {});

}  // namespace tavn
