// SPDX-License-Identifier: Apache-2.0
#include "ui/hud_crossfade.h"

#include <algorithm>

#include "gfx/paint.h"

namespace tavn {

std::optional<HudCrossfade> compose_hud_crossfade(const Pixmap& outgoing, const Pixmap& incoming, double weight) {
  const std::uint32_t width = std::max(outgoing.width(), incoming.width());
  const std::uint32_t height = std::max(outgoing.height(), incoming.height());
  std::optional<Pixmap> canvas = Pixmap::create(width, height);
  if (!canvas) return std::nullopt;
  const double r = std::clamp(weight, 0.0, 1.0);
  const auto outgoing_top = static_cast<int>(height - outgoing.height());
  const auto incoming_top = static_cast<int>(height - incoming.height());
  draw_pixmap(*canvas, 0, outgoing_top, outgoing, static_cast<float>(1.0 - r));
  draw_pixmap(*canvas, 0, incoming_top, incoming, static_cast<float>(r));
  return HudCrossfade{std::move(*canvas), incoming_top};
}

}  // namespace tavn
