// SPDX-License-Identifier: Apache-2.0
#pragma once
// Vertical colour gradients of the candidate cells: the shader from a rectangle's top to its
// bottom, and a path filled with it.
#include <optional>
#include <span>

#include "gfx/paint.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"

namespace tavn {

// From `top` (offset 0) down to `bottom` (offset 1), the stops' offsets clamped to 0..1 and padded
// beyond the ends. Nothing when it cannot be made: no stops, top or bottom not finite, bottom not
// below top, or an offset or colour channel that is not a number.
std::optional<LinearGradient> vertical_gradient(float top, float bottom, std::span<const GradientStop> stops);

// Fills the path, anti-aliased and source-over, through the mask when one is given (it has the
// target's size), with vertical_gradient over the rectangle's top and bottom. Three or four stops;
// false, drawing nothing, when there are not or the gradient cannot be made.
bool fill_path_gradient(Pixmap& target, const Path& path, const Rect& over, std::span<const GradientStop> stops,
                        const Mask* mask = nullptr);

}  // namespace tavn
