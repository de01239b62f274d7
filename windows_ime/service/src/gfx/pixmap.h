// SPDX-License-Identifier: Apache-2.0
#pragma once
// Pictures the painters draw into: premultiplied RGBA, 8 bits a channel, zero-filled when made.
// The pixels are kept as the 2D rasteriser's native words (0xAARRGGBB in host order), so it draws
// into them without a copy; pixel() and the row views give the channels by name.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavn {

// The widest picture: its rows in bytes still fit a signed 32-bit stride.
inline constexpr std::uint32_t kMaxPixmapWidth = 536'870'911;

struct Rgba8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// Straight (not premultiplied) colour, each channel 0..1.
struct Color {
  float r = 0.0F;
  float g = 0.0F;
  float b = 0.0F;
  float a = 1.0F;
  friend bool operator==(const Color&, const Color&) = default;
};

// The colour with its alpha replaced.
inline Color at_alpha(Color colour, float alpha) { return {colour.r, colour.g, colour.b, alpha}; }

// trunc(clamp(v × 255 + 0.5, 0, 255)); not a number gives 0.
std::uint8_t color_byte(float v);

inline Rgba8 unpack_pixel(std::uint32_t word) {
  return {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word),
          static_cast<std::uint8_t>(word >> 24)};
}
inline std::uint32_t pack_pixel(Rgba8 p) {
  return (std::uint32_t{p.a} << 24) | (std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | std::uint32_t{p.b};
}

class Pixmap {
 public:
  // Nothing for a side of 0, a width above kMaxPixmapWidth, or more pixels than memory holds.
  static std::optional<Pixmap> create(std::uint32_t width, std::uint32_t height);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

  // Premultiplied RGBA of one pixel; the caller keeps inside the picture.
  Rgba8 pixel(std::uint32_t x, std::uint32_t y) const { return unpack_pixel(words_[index(x, y)]); }
  void set_pixel(std::uint32_t x, std::uint32_t y, Rgba8 premultiplied) { words_[index(x, y)] = pack_pixel(premultiplied); }

  std::span<std::uint32_t> row(std::uint32_t y) { return std::span(words_).subspan(std::size_t{y} * width_, width_); }
  std::span<const std::uint32_t> row(std::uint32_t y) const {
    return std::span(words_).subspan(std::size_t{y} * width_, width_);
  }
  std::span<std::uint32_t> words() { return words_; }
  std::span<const std::uint32_t> words() const { return words_; }

  friend bool operator==(const Pixmap&, const Pixmap&) = default;

 private:
  Pixmap(std::uint32_t width, std::uint32_t height, std::vector<std::uint32_t> words)
      : width_(width), height_(height), words_(std::move(words)) {}
  std::size_t index(std::uint32_t x, std::uint32_t y) const { return std::size_t{y} * width_ + x; }

  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::vector<std::uint32_t> words_;
};

// The picture turned a quarter turn clockwise: its left column becomes the top row.
Pixmap turned_clockwise(const Pixmap& picture);

// One byte of coverage a pixel: 0 hides, 255 shows fully. Rows are padded to four bytes, as the
// rasteriser keeps them.
class Mask {
 public:
  static std::optional<Mask> create(std::uint32_t width, std::uint32_t height);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::uint32_t stride() const { return stride_; }
  std::uint8_t at(std::uint32_t x, std::uint32_t y) const { return bytes_[std::size_t{y} * stride_ + x]; }
  std::uint8_t& at(std::uint32_t x, std::uint32_t y) { return bytes_[std::size_t{y} * stride_ + x]; }
  std::span<std::uint8_t> bytes() { return bytes_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  Mask(std::uint32_t width, std::uint32_t height, std::uint32_t stride, std::vector<std::uint8_t> bytes)
      : width_(width), height_(height), stride_(stride), bytes_(std::move(bytes)) {}

  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t stride_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace tavn
