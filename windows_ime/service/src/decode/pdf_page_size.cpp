// SPDX-License-Identifier: Apache-2.0
#include "decode/pdf_page_size.h"

#include <cmath>

namespace tavn::decode {
namespace {

// 210 × 297 mm in points, at 72 to the inch.
constexpr float kA4Width = 595.2756f;
constexpr float kA4Height = 841.8898f;
constexpr float kEmptySide = 1.0f / 4096.0f;

// MuPDF's rule for odd /Rotate values: to the nearest quarter turn, turning clockwise.
int quarter_turns(int rotate) {
  // The remainder keeps the sign in C++, so -90 stays -90 here and becomes 270 below.
  int degrees = rotate % 360;
  if (degrees < 0) {
    degrees += 360;
  }
  // The last remainder brings a full turn back to 0: 44 gives 0, 45 gives 90, and 315 gives 4
  // quarters, hence 0.
  return ((degrees + 45) / 90 % 4) * 90;
}

}  // namespace

VisiblePage visible_page(fz_rect media_box, std::optional<fz_rect> crop_box, int rotate) {
  const fz_rect shown = crop_box ? fz_intersect_rect(*crop_box, media_box) : media_box;
  // Boxes that do not overlap intersect to an invalid rectangle; it counts as size 0 and so
  // becomes an A4 sheet with its corner at the origin.
  float width = fz_is_valid_rect(shown) ? shown.x1 - shown.x0 : 0.0f;
  float height = fz_is_valid_rect(shown) ? shown.y1 - shown.y0 : 0.0f;
  if (width <= kEmptySide || height <= kEmptySide) {
    width = kA4Width;
    height = kA4Height;
  } else {
    width = std::max(width, 1.0f);
    height = std::max(height, 1.0f);
  }
  const float x0 = fz_is_valid_rect(shown) ? shown.x0 : 0.0f;
  const float y0 = fz_is_valid_rect(shown) ? shown.y0 : 0.0f;
  VisiblePage page;
  page.area = fz_make_rect(x0, y0, x0 + width, y0 + height);
  page.rotation = quarter_turns(rotate);
  const bool sideways = page.rotation == 90 || page.rotation == 270;
  page.width = sideways ? height : width;
  page.height = sideways ? width : height;
  return page;
}

std::optional<PixelSize> page_pixel_size(float width, float height, const PdfPageLimits& limits) {
  // Rounding up keeps a partly covered last pixel: the A4 width of 595.2756 points gives 2480.3,
  // so 2481 pixels.
  const double pixels_across = std::ceil(static_cast<double>(width) * 300.0 / 72.0);
  const double pixels_down = std::ceil(static_cast<double>(height) * 300.0 / 72.0);
  // Must pass before the casts below, because converting a NaN or an out-of-range double to an
  // integer is undefined.
  const auto within_side = [&](double side) {
    return std::isfinite(side) && side > 0 && side <= static_cast<double>(limits.largest_side);
  };
  if (!within_side(pixels_across) || !within_side(pixels_down)) {
    return std::nullopt;
  }
  const auto across = static_cast<std::uint32_t>(pixels_across);
  const auto down = static_cast<std::uint32_t>(pixels_down);
  // Both sides can pass while the area does not: under the default limits 8192 × 8192 is just
  // allowed, 8193 × 8192 is not.
  if (std::uint64_t{across} * down > limits.largest_canvas) {
    return std::nullopt;
  }
  return PixelSize{across, down};
}

// Turns the page, flips y, then moves the top left corner of the result to the origin. For an
// unrotated area from y 0 to 842, the flip gives -842 to 0 and the shift adds 842, so the top edge
// lands on row 0. Scaling comes last and therefore covers the shift in e and f too.
fz_matrix page_pixel_transform(const VisiblePage& page) {
  fz_matrix base = fz_pre_rotate(fz_scale(1, -1), static_cast<float>(-page.rotation));
  const fz_rect turned = fz_transform_rect(page.area, base);
  base = fz_concat(base, fz_translate(-turned.x0, -turned.y0));
  const auto scaled = [](float coefficient) { return static_cast<float>(coefficient * kPixelsPerPoint); };
  return fz_make_matrix(scaled(base.a), scaled(base.b), scaled(base.c), scaled(base.d), scaled(base.e),
                        scaled(base.f));
}

}  // namespace tavn::decode
