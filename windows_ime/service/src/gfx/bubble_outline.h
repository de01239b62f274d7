// SPDX-License-Identifier: Apache-2.0
#pragma once
// The speech-bubble shape of the bubble skins' candidate cells: a body with a small tail below
// its left part, either a rounded card with its top right corner cut off (glass, paper) or a
// cloud.
#include <optional>

#include "gfx/candidate_skins.h"
#include "gfx/path.h"

namespace tavn {

// The closed outline inside the body rectangle (x, y, w, h) in pixels, the bubble's sizes in DIPs
// times s. The tail takes at most a sixth of h and its tip lies on the rectangle's bottom; the
// cloud's curves may bulge slightly past the rectangle. Nothing when w or h is not positive or a
// point is not finite.
std::optional<Path> bubble_outline(float x, float y, float w, float h, const BubbleSpec& bubble, float s);

}  // namespace tavn
