#pragma once
// A picture drawn at another size in one step, filtered so that strong reductions stay smooth
// (cairo's "good" filter averages the pixels a target pixel covers).
#include <cstdint>
#include <optional>

#include "gfx/pixmap.h"

namespace tavn {

// Nothing when the target cannot be made (a side of 0, too many pixels).
std::optional<Pixmap> scale_picture(const Pixmap& picture, std::uint32_t width, std::uint32_t height);

}  // namespace tavn
