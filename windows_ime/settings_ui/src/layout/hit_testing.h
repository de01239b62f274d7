// SPDX-License-Identifier: Apache-2.0
#pragma once
// What lies under the pointer, read from the last layout: whether a point drags the window as its
// title bar, and which interactive item it is on.
#include <cstdint>
#include <optional>

#include "layout/page_layout.h"

namespace tavn::settings_layout {

bool caption_hit_test(const PageLayout& layout, float x, float y);

// A pointer into the layout, or null.
const HitItem* hit_test(const PageLayout& layout, float x, float y);

// The row whose tip icon holds the point, inside the page viewport only; of icons that overlap, the
// earlier row's.
std::optional<std::uint64_t> tip_icon_at(const PageLayout& layout, float x, float y);

}  // namespace tavn::settings_layout
