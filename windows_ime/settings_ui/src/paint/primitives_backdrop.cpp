// SPDX-License-Identifier: Apache-2.0
#include "gfx/backdrop_catalog.h"
#include "gfx/backdrop_images.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {

std::shared_ptr<const Pixmap> backdrop_band_image(std::uint8_t backdrop, std::uint32_t width, std::uint32_t height) {
  const auto id = static_cast<Backdrop>(backdrop);
  // The catalog has no item for none, nor for an index past the names.
  const BackdropItem* item = find_backdrop(backdrop_catalog(), id);
  if (item == nullptr) return nullptr;
  return render_vector_backdrop(id, width, height, item->focus_x, item->focus_y);
}

}  // namespace tavn::settings_paint
