// SPDX-License-Identifier: Apache-2.0
#pragma once
// One row of a page laid out into the frame being built: its texts, its control, its hit items
// and its entry in every per-row list.
#include <cstdint>
#include <utility>
#include <vector>

#include "gfx/font_store.h"
#include "layout/page_layout.h"
#include "model/page_model.h"

namespace tavn::settings_layout {

// box: the content column (or the sheet panel); inner: the card interior. The caller appends the
// row's row_groups entry first. Answers the y below the row.
float layout_row(PageLayout& layout, std::uint64_t row_index, const settings_model::PageRow& row, float y,
                 float box_x, float box_width, float inner_x, float inner_width, float scale, FontStore& fonts);

// The skin options with a backdrop picture, then the others, each in ascending order.
std::pair<std::vector<std::size_t>, std::vector<std::size_t>> split_skin_options(std::size_t option_count);

}  // namespace tavn::settings_layout
