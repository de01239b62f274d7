// SPDX-License-Identifier: Apache-2.0
#pragma once
// A PNG read row by row as 8-bit straight-alpha RGBA, for readers that reduce the picture as it
// arrives and so never hold it whole. An interlaced file is the exception: its passes fill every
// row, so they are gathered first.
#include <cstdint>
#include <span>

namespace tavn {

class PngRowSink {
 public:
  virtual ~PngRowSink() = default;
  // The picture's size (within kMaxPngPixels), before any row; false stops the reading.
  virtual bool begin(std::uint32_t width, std::uint32_t height) = 0;
  // The next row from the top, width × 4 bytes. Must not throw.
  virtual void take_row(const std::uint8_t* rgba) noexcept = 0;
};

// True once every row went to the sink and the file was read to its end chunk; false for a
// damaged, cut-short or too large file, when memory is short, or when the sink refused the size.
bool read_png_rows(std::span<const std::uint8_t> bytes, PngRowSink& sink);

}  // namespace tavn
