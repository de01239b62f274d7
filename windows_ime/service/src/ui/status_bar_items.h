// SPDX-License-Identifier: Apache-2.0
#pragma once
// The status bar's buttons as the focus messages and automation ids number them: from 1 in a fixed
// order that differs from the buttons' own ids (the batch recognition button comes last).
#include <cstdint>
#include <optional>

#include "gfx/status_bar_painter.h"

namespace tavn {

inline constexpr std::uint32_t kStatusBarCommandCount = 10;

// Nothing for 0 and anything above 10.
std::optional<StatusItemKind> status_item_of_command(std::uintptr_t index);
std::uint32_t command_index_of(StatusItemKind item);

}  // namespace tavn
