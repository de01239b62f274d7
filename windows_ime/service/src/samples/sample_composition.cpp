// SPDX-License-Identifier: Apache-2.0
#include "samples/sample_composition.h"

#include "gfx/paint.h"
#include "gfx/rounded_rect.h"

namespace tavn {

// Makes the blank picture a sample is composed on and lays painted images into such a picture
// through a rounded mask, so a caller first gets a target from sample_picture and then draws into
// it.
Result<Pixmap> sample_picture(const PanelSamplePainters& painters, std::uint64_t width, std::uint64_t height) {
  // The sides come in as 64 bits and are checked before the casts below; without this a height of
  // 4294967306 would narrow to 10.
  if (width == 0 || height == 0 || width > kMaxPixmapWidth || height > UINT32_MAX) {
    return std::unexpected(std::string(kPictureFailedText));
  }
  std::optional<Pixmap> picture = painters.picture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  if (!picture) return std::unexpected(std::string(kPictureFailedText));
  return std::move(*picture);
}

void draw_through_rounded_clip(Pixmap& target, const Pixmap& image, int x, int y, const RoundedClip& clip) {
  // The clip is in the target's coordinates, not the image's, which is why the mask takes the
  // target's size.
  const std::optional<Path> shape = rounded_rect_path_alt(clip.x, clip.y, clip.width, clip.height, clip.radius);
  std::optional<Mask> mask = Mask::create(target.width(), target.height());
  if (!shape || !mask) return;
  fill_mask(*mask, *shape, true);
  draw_pixmap(target, x, y, image, 1.0F, BlendMode::SourceOver, FilterQuality::Nearest, {}, &*mask);
}

}  // namespace tavn
