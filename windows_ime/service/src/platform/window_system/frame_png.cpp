// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/frame_png.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

namespace tavn {
namespace {

// Fixed so that equal pictures give equal files: zlib's middle level, and Paeth on every row,
// which suits the flat fills and text of the windows.
constexpr int kCompressionLevel = 6;
constexpr int kRowFilter = PNG_FILTER_PAETH;

std::string os_error_text(int error) {
  return std::generic_category().message(error) + " (os error " + std::to_string(error) + ")";
}

// One 0xAARRGGBB premultiplied word as straight R, G, B, A bytes: round(c·255/a), and all zero
// where nothing covers the pixel. A channel above its alpha (not premultiplied) saturates.
inline void unpremultiply_row(const std::uint32_t* words, std::uint32_t width, std::uint8_t* rgba) {
  for (std::uint32_t i = 0; i < width; ++i, rgba += 4) {
    const std::uint32_t word = words[i];
    const std::uint32_t alpha = word >> 24;
    if (alpha == 0) {
      rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
      continue;
    }
    const std::uint32_t half = alpha / 2;
    for (int channel = 0; channel < 3; ++channel) {
      const std::uint32_t c = (word >> (16 - 8 * channel)) & 0xFFU;
      const std::uint32_t straight = (c * 255 + half) / alpha;
      rgba[channel] = static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
    }
    rgba[3] = static_cast<std::uint8_t>(alpha);
  }
}

// What libpng's callbacks reach. libpng reports errors by longjmp, so these hold only plain data.
struct PngSink {
  std::vector<std::uint8_t>* bytes = nullptr;
  char failure[300] = {};
  char warning[120] = {};  // the last, which often says what the error that follows means
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  if (sink->warning[0] != '\0') {
    std::snprintf(sink->failure, sizeof sink->failure, "libpng: %s (%s)", message, sink->warning);
  } else {
    std::snprintf(sink->failure, sizeof sink->failure, "libpng: %s", message);
  }
  png_longjmp(png, 1);
}

void on_png_warning(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->warning, sizeof sink->warning, "%s", message);
}

void on_png_write(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    sink->bytes->insert(sink->bytes->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  // Outside the handler: the longjmp must not leave a catch block.
  if (!grown) png_error(png, "out of memory");
}

void on_png_flush(png_structp) {}

// Every libpng call is here, and every local is trivially destructible, since an error longjmps
// back to the setjmp below past these frames and libpng's own.
// The rows a picture gives: fill writes row y's width × 4 straight RGBA bytes into row.
struct RowSource {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  const void* pixels = nullptr;
  void (*fill)(const void* pixels, std::uint32_t width, std::uint32_t y, std::uint8_t* row) = nullptr;
};

void fill_from_window_image(const void* pixels, std::uint32_t width, std::uint32_t y, std::uint8_t* row) {
  unpremultiply_row(static_cast<const std::uint32_t*>(pixels) + std::size_t{y} * width, width, row);
}

void fill_from_rgba(const void* pixels, std::uint32_t width, std::uint32_t y, std::uint8_t* row) {
  const auto* bytes = static_cast<const std::uint8_t*>(pixels) + std::size_t{y} * width * 4;
  std::copy(bytes, bytes + std::size_t{width} * 4, row);
}

bool run_png_encode(const RowSource& image, std::uint8_t* row, PngSink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, on_png_error, on_png_warning);
  if (png == nullptr) {
    if (sink->failure[0] == '\0') std::snprintf(sink->failure, sizeof sink->failure, "libpng: cannot start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(sink->failure, sizeof sink->failure, "libpng: out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, on_png_write, on_png_flush);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilter);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    image.fill(image.pixels, image.width, y, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::expected<void, std::string> write_all(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error_text(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::expected<std::vector<std::uint8_t>, std::string> encode_rows(const RowSource& image) {
  try {
    std::vector<std::uint8_t> row(std::size_t{image.width} * 4);
    std::vector<std::uint8_t> bytes;
    PngSink sink;
    sink.bytes = &bytes;
    if (!run_png_encode(image, row.data(), &sink)) return std::unexpected(std::string(sink.failure));
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string("out of memory"));
  }
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> encode_window_image_png(const WindowImage& image) {
  if (image.empty()) return std::unexpected(std::string("the image is empty"));
  if (std::uint64_t{image.width} * image.height != image.words.size()) {
    return std::unexpected("the image holds " + std::to_string(image.words.size()) + " pixels for " +
                           std::to_string(image.width) + "x" + std::to_string(image.height));
  }
  return encode_rows(RowSource{image.width, image.height, image.words.data(), fill_from_window_image});
}

std::expected<std::vector<std::uint8_t>, std::string> encode_rgba_png(std::uint32_t width, std::uint32_t height,
                                                                      std::span<const std::uint8_t> rgba) {
  if (width == 0 || height == 0) return std::unexpected(std::string("the image is empty"));
  if (std::uint64_t{width} * height * 4 != rgba.size()) {
    return std::unexpected("the image holds " + std::to_string(rgba.size()) + " bytes for " + std::to_string(width) +
                           "x" + std::to_string(height) + " RGBA pixels");
  }
  return encode_rows(RowSource{width, height, rgba.data(), fill_from_rgba});
}

std::expected<void, std::string> write_window_image_png(const WindowImage& image, const std::string& path) {
  auto bytes = encode_window_image_png(image);
  if (!bytes) return std::unexpected(path + ": " + bytes.error());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(path + ": " + os_error_text(errno));
  auto written = write_all(fd, *bytes);
  if (::close(fd) != 0 && written) written = std::unexpected(os_error_text(errno));
  if (!written) return std::unexpected(path + ": " + written.error());
  return {};
}

}  // namespace tavn
