// SPDX-License-Identifier: Apache-2.0
#pragma once
// The application icon: a rounded square in the product's blue with a white T and, beside it, a
// golden stroke in the manner of a Mongolian letter's spine.
#include <cstdint>
#include <optional>

#include "gfx/pixmap.h"

namespace tavn {

inline constexpr std::uint32_t kAppIconSize = 256;

std::optional<Pixmap> paint_app_icon();

}  // namespace tavn
