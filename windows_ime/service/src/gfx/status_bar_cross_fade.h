// SPDX-License-Identifier: Apache-2.0
#pragma once
// The status bar between its collapsed and its expanded picture: the frame an animation shows at
// one point of the way, and the developer samples' half-way picture.
#include <cstdint>
#include <optional>

#include "gfx/status_bar_painter.h"

namespace tavn {

// The frame at anim_value between 0 and 1: as wide as its share of the way, the expanded frame at
// that opacity under the collapsed one at the rest, clipped to the bar's rounded shape; the
// expanded frame's items and handle, moved with its right edge when anchored right. Nothing when
// the picture cannot be made.
std::optional<StatusBarPaint> cross_fade_status_bar(const StatusBarPaint& collapsed, const StatusBarPaint& expanded,
                                                    float anim_value, bool anchored_right, std::uint32_t dpi);

}  // namespace tavn
