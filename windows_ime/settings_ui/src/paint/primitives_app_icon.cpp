// SPDX-License-Identifier: Apache-2.0
#include <cmath>
#include <cstddef>
#include <vector>

#include "gfx/paint.h"
#include "paint/icons.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {

namespace {

// Draws pictures clipped to a rounded box and keeps the resampled results in a small cache for
// each thread. draw_rounded_picture asks resampled_picture for pixels made for that box and copies
// them to whole-pixel positions; when none can be made, it resamples straight into the target.
void paint_rounded_picture(Pixmap& target, const Pixmap& picture, const Rect& box, float radius) {
  const auto path = rounded_box_path(box, radius);
  if (!path) return;
  ImagePattern pattern;
  pattern.image = &picture;
  pattern.filter = FilterQuality::Bicubic;
  // Maps the picture's full size onto the box: a 256 pixel wide picture in a box 32 wide is scaled
  // by 0.125 and placed at the box's corner.
  pattern.transform = Transform::translate(box.x, box.y)
                          .then_after(Transform::scale(box.width / static_cast<float>(picture.width()),
                                                       box.height / static_cast<float>(picture.height())));
  Paint paint;
  paint.shader = pattern;
  fill_path(target, *path, paint);
}

// A picture resampled for one box, with the box's offset within its first pixel kept.
struct ResampledPicture {
  // Compared by address, not by content, so a cached picture has to keep its pixels and its place
  // in memory.
  const Pixmap* source = nullptr;
  float width = 0.0F;
  float height = 0.0F;
  float offset_x = 0.0F;
  float offset_y = 0.0F;
  float radius = 0.0F;
  Pixmap pixels;
};

// The bicubic resampling of a large picture costs more than the rest of a frame, and every frame
// draws the same icons at the same few sizes.
constexpr std::size_t kResampledKept = 8;
thread_local std::vector<ResampledPicture> resampled;
// The slot to overwrite next once the cache is full; it goes round in order, regardless of use.
thread_local std::size_t next_replaced = 0;

const Pixmap* resampled_picture(const Pixmap& picture, const Rect& box, float radius) {
  // The fraction is part of the key because it changes the edge pixels. A box at 10.25 has offset
  // 0.25, and with width 20 it needs ceil(20.25) = 21 columns.
  const float offset_x = box.x - std::floor(box.x);
  const float offset_y = box.y - std::floor(box.y);
  for (const ResampledPicture& kept : resampled) {
    if (kept.source == &picture && kept.width == box.width && kept.height == box.height &&
        kept.offset_x == offset_x && kept.offset_y == offset_y && kept.radius == radius) {
      return &kept.pixels;
    }
  }
  const float width = std::ceil(offset_x + box.width);
  const float height = std::ceil(offset_y + box.height);
  // Written as a negated test so that NaN is refused too, before the casts to integers.
  if (!(width >= 1.0F && height >= 1.0F && width <= 4096.0F && height <= 4096.0F)) return nullptr;
  auto pixels = Pixmap::create(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  if (!pixels) return nullptr;
  paint_rounded_picture(*pixels, picture, {offset_x, offset_y, box.width, box.height}, radius);
  ResampledPicture made{&picture, box.width, box.height, offset_x, offset_y, radius, std::move(*pixels)};
  if (resampled.size() < kResampledKept) {
    resampled.push_back(std::move(made));
    // The pointer holds only until the next call, which may grow the vector or replace this entry.
    return &resampled.back().pixels;
  }
  ResampledPicture& replaced = resampled[next_replaced];
  next_replaced = (next_replaced + 1) % kResampledKept;
  replaced = std::move(made);
  return &replaced.pixels;
}

}  // namespace

void draw_rounded_picture(Pixmap& target, const Pixmap* picture, const Rect& box, float radius) {
  if (picture == nullptr || !std::isfinite(box.x) || !std::isfinite(box.y)) return;
  const Pixmap* pixels = resampled_picture(*picture, box, radius);
  if (pixels == nullptr) {
    paint_rounded_picture(target, *picture, box, radius);
    return;
  }
  // The floor here matches the fraction kept in the pixels: 10.25 is drawn at 10 with 0.25 already
  // inside the picture.
  draw_pixmap(target, static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)), *pixels);
}

void draw_app_icon(Pixmap& target, const Rect& box, float radius) {
  draw_rounded_picture(target, app_icon_pixmap(), box, radius);
}

}  // namespace tavn::settings_paint
