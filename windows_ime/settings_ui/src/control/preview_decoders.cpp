#include "control/preview_decoders.h"

// stb_image here only reads BMP; static, so that it never meets the decoder program's copy.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#include <stb/stb_image.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <climits>
#include <csetjmp>
#include <vector>

namespace tavn::settings_control {
namespace {

bool within_limit(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width * height <= kPreviewMaxPixels;
}

// Straight RGBA rows into premultiplied pixels.
std::optional<Pixmap> premultiplied(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height) {
  std::optional<Pixmap> picture = Pixmap::create(width, height);
  if (!picture) return std::nullopt;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x, rgba += 4) {
      const unsigned a = rgba[3];
      const auto times_alpha = [a](unsigned c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
      picture->set_pixel(x, y, Rgba8{times_alpha(rgba[0]), times_alpha(rgba[1]), times_alpha(rgba[2]),
                                     static_cast<std::uint8_t>(a)});
    }
  }
  return picture;
}

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jump_out(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void silent_message(j_common_ptr) {}

// Everything between setjmp and the end lives in plain storage the jump may leave: no object with
// a destructor is made there.
bool read_jpeg(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& rgba, std::uint32_t& width,
               std::uint32_t& height) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jump_out;
  errors.manager.output_message = silent_message;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !within_limit(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  width = info.output_width;
  height = info.output_height;
  rgba.resize(std::size_t{width} * height * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgba.data() + std::size_t{info.output_scanline} * width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::optional<Pixmap> decode_jpeg_picture(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > ULONG_MAX) return std::nullopt;
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!read_jpeg(bytes, rgba, width, height)) return std::nullopt;
  return premultiplied(rgba.data(), width, height);
}

std::optional<Pixmap> decode_bmp_picture(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return std::nullopt;
  if (!within_limit(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))) return std::nullopt;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  std::optional<Pixmap> picture =
      premultiplied(pixels, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  stbi_image_free(pixels);
  return picture;
}

}  // namespace tavn::settings_control
