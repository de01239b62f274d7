// SPDX-License-Identifier: Apache-2.0
// The tile pickers: app themes four to a line, the skins in two groups (plain colours, then
// those with a backdrop picture), and the backdrops at their thumbnail size.
#include <algorithm>
#include <cmath>

#include "gfx/backdrop_catalog.h"
#include "gfx/candidate_skins.h"
#include "gfx/text_shaping.h"
#include "layout/dip.h"
#include "layout/row_layout.h"
#include "layout/row_layout_parts.h"

namespace tavn::settings_layout {
namespace {

namespace kinds = settings_model::row_kind;

struct TileGroup {
  // Indexes into the row's own options, in the order the tiles are shown.
  std::vector<std::size_t> options;
  // An upper limit: layout_tile_picker lowers it when the group has fewer options than columns.
  std::size_t columns = 1;
  float tile_height = 0.0F;
  float gap = 0.0F;
  std::optional<float> tile_width;  // none: the columns share the inner width
};

struct TilePlan {
  std::vector<TileGroup> groups;
  float offset = 0.0F;  // above the first group and below the last
};

std::vector<std::size_t> all_options(std::size_t count) {
  std::vector<std::size_t> options(count);
  for (std::size_t i = 0; i < count; ++i) options[i] = i;
  return options;
}

TilePlan app_theme_tiles(std::size_t count, float scale) {
  const float tile_height = px(20, scale) + px(66, scale) + 2.0F * px(4, scale);
  // Fewer than four themes get as many columns as there are themes, and no themes still give 1, so
  // the count is never zero.
  return {{TileGroup{all_options(count), std::max<std::size_t>(std::min<std::size_t>(count, 4), 1), tile_height,
                     px(12, scale), std::nullopt}},
          px(14, scale)};
}

TilePlan skin_tiles(std::size_t count, float scale) {
  // The split answers the pictured skins first, while the groups below are listed plain first,
  // since their order here is their order down the page.
  auto [with_picture, plain] = split_skin_options(count);
  const float plain_height = px(44, scale) + 2.0F * px(4, scale) + px(22, scale);
  const float picture_height = px(66, scale) + 2.0F * px(4, scale) + px(22, scale);
  return {{TileGroup{std::move(plain), 5, plain_height, px(10, scale), std::nullopt},
           TileGroup{std::move(with_picture), 3, picture_height, px(12, scale), std::nullopt}},
          px(12, scale)};
}

TilePlan backdrop_tiles(const std::vector<std::string>& options, float scale, float inner_width, FontStore& fonts) {
  const ThumbnailSpec& thumbnail = backdrop_catalog().thumbnail;
  float caption = 0.0F;
  for (const std::string& option : options) {
    // The widest caption sets one width for all tiles. This is the bare advance, without
    // text_width's estimate, so a caption whose advance is 0 leaves the width to the others and
    // the thumbnail.
    caption = std::max(caption, std::ceil(text_advance(fonts, option, px(12, scale), 0)));
  }
  const float tile_width = std::max(px(thumbnail.width, scale) + 2.0F * px(4, scale), caption + px(16, scale));
  const float tile_height = px(20, scale) + 2.0F * px(4, scale) + px(thumbnail.height, scale);
  const float gap = px(10, scale);
  // n tiles need n widths but only n - 1 gaps, so one gap is added before dividing: an inner width
  // of 430 with tiles of 100 and gaps of 10 gives 440 / 110 = 4 columns.
  const float fitting = std::floor((inner_width + gap) / (tile_width + gap));
  const std::size_t columns = fitting >= 1.0F ? static_cast<std::size_t>(fitting) : 1;
  return {{TileGroup{all_options(options.size()), columns, tile_height, gap, tile_width}}, px(14, scale)};
}

TilePlan plan_tiles(const settings_model::PageRow& row, const std::vector<std::string>& options, float scale,
                    float inner_width, FontStore& fonts) {
  // Ids other than these two are laid out as backdrops; is_tile_picker lets through just one more,
  // "backdrop".
  if (row.id == "app_theme") return app_theme_tiles(options.size(), scale);
  if (row.id == "skin") return skin_tiles(options.size(), scale);
  return backdrop_tiles(options, scale, inner_width, fonts);
}

}  // namespace

std::pair<std::vector<std::size_t>, std::vector<std::size_t>> split_skin_options(std::size_t option_count) {
  constexpr std::size_t kLastSkin = 12;
  const std::vector<SkinEntry>& skins = skin_spec().skins;
  std::pair<std::vector<std::size_t>, std::vector<std::size_t>> split;
  for (std::size_t i = 0; i < option_count; ++i) {
    // The size check must come before skins[i] is read. An option past kLastSkin or past the end
    // of the list counts as plain, so every index lands in exactly one of the two halves.
    const bool has_picture = i <= kLastSkin && i < skins.size() && skins[i].backdrop.has_value() &&
                             !skins[i].backdrop->empty();
    (has_picture ? split.first : split.second).push_back(i);
  }
  return split;
}

// To be checked before layout_tile_picker, whose std::get throws when the row is not Segmented.
bool is_tile_picker(const settings_model::PageRow& row) {
  return std::holds_alternative<kinds::Segmented>(row.kind) &&
         (row.id == "skin" || row.id == "backdrop" || row.id == "app_theme");
}

float layout_tile_picker(PageLayout& layout, const settings_model::PageRow& row, const RowFrame& frame,
                         FontStore& fonts) {
  const auto& options = std::get<kinds::Segmented>(row.kind).options;
  const TilePlan plan = plan_tiles(row, options, frame.scale, frame.inner_width, fonts);
  float top = frame.y + plan.offset;
  for (const TileGroup& group : plan.groups) {
    // An empty group (no skin of that sort) takes no room at all.
    if (group.options.empty()) continue;
    // Three tiles in a group of five columns are laid out in three, so they fill the width instead
    // of leaving two places empty.
    const std::size_t columns = std::max<std::size_t>(std::min(group.columns, group.options.size()), 1);
    // Without a fixed width the columns share what the gaps leave: 430 wide with five columns and
    // gaps of 10 gives (430 - 40) / 5 = 78.
    const float tile_width = group.tile_width.value_or(
        (frame.inner_width - static_cast<float>(columns - 1) * group.gap) / static_cast<float>(columns));
    for (std::size_t j = 0; j < group.options.size(); ++j) {
      const auto column = static_cast<float>(j % columns);
      const auto line = static_cast<float>(j / columns);
      const Rect tile{frame.inner_x + column * (group.gap + tile_width), top + line * (group.tile_height + group.gap),
                      tile_width, group.tile_height};
      // The item carries the option's index in the row, not the tile's place in the group; the two
      // differ once the skins are split.
      layout.items.push_back(HitItem{HitKind::OptionHit, frame.index, group.options[j], tile});
    }
    // Division rounded up: 7 tiles in 5 columns make (7 + 4) / 5 = 2 lines.
    const auto lines = static_cast<float>((group.options.size() + columns - 1) / columns);
    // Each group adds the space to the next one after itself; the last group's is taken off again
    // below the loop, where the plan's offset replaces it.
    top += px(12, frame.scale) + (lines - 1.0F) * group.gap + lines * group.tile_height;
  }
  const float bottom = top - px(12, frame.scale) + plan.offset;
  append_row_entries(layout, RowEntries{.rect = Rect{frame.inner_x, frame.y, frame.inner_width, bottom - frame.y}});
  return bottom;
}

}  // namespace tavn::settings_layout
