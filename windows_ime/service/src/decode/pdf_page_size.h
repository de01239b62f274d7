// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a PDF page's pixels come from: its visible area in points, the pixel size at 300 pixels
// per inch within the canvas limits, and the transform from page space onto those pixels.
#include <cstdint>
#include <optional>

#include <mupdf/fitz.h>

namespace tavn::decode {

// 300 pixels per inch over 72 points per inch.
inline constexpr double kPixelsPerPoint = 300.0 / 72.0;

struct PdfPageLimits {
  std::uint32_t largest_side = 65535;
  std::uint64_t largest_canvas = 67108864;
};
inline constexpr PdfPageLimits kPdfPageLimits{};

// The page as drawn: the area of PDF space that is shown (unrotated, in points), its rotation
// (0, 90, 180 or 270) and its size as shown (width and height exchanged when turned on its side).
struct VisiblePage {
  fz_rect area;
  int rotation = 0;
  float width = 0;
  float height = 0;
};

// The crop box (the media box without one) clipped to the media box; an area with a side of at
// most 1/4096 point is an A4 sheet, and a side under 1 point counts as 1 point.
VisiblePage visible_page(fz_rect media_box, std::optional<fz_rect> crop_box, int rotate);

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Each side times 300/72, rounded up; nullopt outside the limits.
std::optional<PixelSize> page_pixel_size(float width, float height, const PdfPageLimits& limits);

// Page space (y up) onto the pixels (y down, origin at the top left of the visible page).
fz_matrix page_pixel_transform(const VisiblePage& page);

}  // namespace tavn::decode
