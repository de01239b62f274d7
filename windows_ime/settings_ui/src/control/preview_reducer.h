// SPDX-License-Identifier: Apache-2.0
#pragma once
// Brings a picture down to its thumbnail as its rows arrive, so the full-size picture is never
// held: each thumbnail pixel is the area average of the source pixels it covers (fractional
// pixels at its edges counted by the share they cover), premultiplied while it is summed.
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/picture_size.h"
#include "gfx/pixmap.h"

namespace tavn::settings_control {

class PreviewReducer {
 public:
  // Nothing when a side is 0, the thumbnail is larger than the source on a side, or memory is
  // short.
  static std::optional<PreviewReducer> create(PictureSize source, PictureSize thumbnail);
  // For rows a decoder has already scaled by num / denom (JPEG's DCT scaling): each decoded pixel
  // stands for denom / num pixels of the original, the last row and column for what is left of
  // it, so the thumbnail keeps the original's geometry. Nothing unless `decoded` is the original
  // scaled up to whole pixels and a decoded pixel is no larger than a thumbnail pixel.
  static std::optional<PreviewReducer> create_scaled(PictureSize original, std::uint32_t num, std::uint32_t denom,
                                                     PictureSize decoded, PictureSize thumbnail);

  // The next source row from the top: source.width pixels of straight 8-bit RGBA. Rows past
  // the last are ignored.
  void add_row(const std::uint8_t* rgba);
  // The same for an opaque row of 8-bit RGB (source.width × 3 bytes), without widening it first.
  void add_rgb_row(const std::uint8_t* rgb);

  // The thumbnail once every source row has been added; nothing before that.
  std::optional<Pixmap> finish() &&;

 private:
  // The source columns one thumbnail column covers: the first and last, with their shares of
  // it; the columns between cover it wholly.
  struct ColumnSpan {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint64_t first_share = 0;
    std::uint64_t last_share = 0;
  };

  // Along one side, in units that make every share whole: a source pixel is `source_pixel`
  // long, a thumbnail pixel `thumbnail_pixel` (never shorter), and the thumbnail's pixels end
  // where the original picture does.
  struct Axis {
    std::uint64_t source_pixel = 0;
    std::uint64_t thumbnail_pixel = 0;
  };

  PreviewReducer(Axis across, Axis down, std::uint32_t source_height, Pixmap thumbnail, std::vector<ColumnSpan> columns);
  template <bool kHasAlpha>
  void sum_row(const std::uint8_t* samples);
  void add_summed_row_down();
  void add_summed_row(std::uint64_t share);
  void emit_row(std::uint32_t y);

  Axis across_;
  Axis down_;
  std::uint32_t source_height_ = 0;
  Pixmap thumbnail_;
  std::vector<ColumnSpan> columns_;
  std::vector<std::uint64_t> row_sum_;      // one source row summed per thumbnail column, 4 channels
  std::vector<std::uint64_t> thumbnail_row_sum_;  // the thumbnail row being filled
  std::uint32_t rows_added_ = 0;
  std::uint32_t rows_emitted_ = 0;
};

}  // namespace tavn::settings_control
