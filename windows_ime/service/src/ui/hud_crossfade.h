// SPDX-License-Identifier: Apache-2.0
#pragma once
// The HUD's change of state as one picture: the pill that goes fades out while the one that comes
// fades in, both standing on the bottom edge so the text line does not jump.
#include <cstdint>
#include <optional>

#include "gfx/pixmap.h"

namespace tavn {

struct HudCrossfade {
  Pixmap pixmap;                    // as wide and as tall as the larger of the two
  std::int32_t incoming_offset = 0;  // how far down the incoming pill stands in it
};

// weight: the incoming pill's opacity (the outgoing one has 1 - weight). None when no picture of
// that size can be made.
std::optional<HudCrossfade> compose_hud_crossfade(const Pixmap& outgoing, const Pixmap& incoming, double weight);

}  // namespace tavn
