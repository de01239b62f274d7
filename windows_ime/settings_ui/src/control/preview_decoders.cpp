// SPDX-License-Identifier: Apache-2.0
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

#include "control/preview_image.h"
#include "control/preview_reducer.h"

namespace tavn::settings_control {
namespace {

bool within_limit(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width * height <= kPreviewMaxPixels;
}

std::optional<PreviewReducer> reducer_for(std::uint32_t width, std::uint32_t height) {
  return PreviewReducer::create(PictureSize{width, height}, preview_size(width, height));
}

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jump_out(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void silent_message(j_common_ptr) {}

// libjpeg's state in plain storage, which its error jumps may leave; destroyed here whatever
// step failed (destroying a never-created decompressor does nothing).
struct JpegReader {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  JpegReader() {
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jump_out;
    errors.manager.output_message = silent_message;
  }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;
  ~JpegReader() { jpeg_destroy_decompress(&info); }
};

// The header, and the decoder set to the smallest DCT scaling (n / 8) that still gives at least
// the thumbnail's size: scaling in the transform is much cheaper than decoding every pixel.
// No object with a destructor is made between setjmp and the end, here or below.
bool read_jpeg_header(JpegReader& reader, std::span<const std::uint8_t> bytes, PictureSize& source) {
  jpeg_decompress_struct& info = reader.info;
  if (setjmp(reader.errors.jump) != 0) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !within_limit(info.image_width, info.image_height)) {
    return false;
  }
  source = PictureSize{info.image_width, info.image_height};
  const PictureSize thumbnail = preview_size(info.image_width, info.image_height);
  info.out_color_space = JCS_EXT_RGBA;
  info.scale_denom = 8;
  // A decoded pixel no larger than a thumbnail pixel, so that the reducer still averages.
  const auto covers = [&info](std::uint64_t side, std::uint64_t thumbnail_side) {
    return side * info.scale_num >= thumbnail_side * info.scale_denom;
  };
  for (info.scale_num = 1; info.scale_num < 8; ++info.scale_num) {
    if (covers(info.image_width, thumbnail.width) && covers(info.image_height, thumbnail.height)) break;
  }
  jpeg_calc_output_dimensions(&info);
  return true;
}

bool read_jpeg_rows(JpegReader& reader, PreviewReducer& reducer, std::uint8_t* row) {
  jpeg_decompress_struct& info = reader.info;
  if (setjmp(reader.errors.jump) != 0) return false;
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row};
    jpeg_read_scanlines(&info, rows, 1);
    reducer.add_row(row);
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

std::optional<Pixmap> jpeg_thumbnail(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > ULONG_MAX) return std::nullopt;
  JpegReader reader;
  PictureSize source;
  if (!read_jpeg_header(reader, bytes, source)) return std::nullopt;
  const PictureSize decoded{reader.info.output_width, reader.info.output_height};
  std::optional<PreviewReducer> reducer = PreviewReducer::create_scaled(
      source, reader.info.scale_num, reader.info.scale_denom, decoded, preview_size(source.width, source.height));
  if (!reducer) return std::nullopt;
  std::vector<std::uint8_t> row;
  try {
    row.resize(std::size_t{decoded.width} * 4);
  } catch (...) {
    return std::nullopt;
  }
  if (!read_jpeg_rows(reader, *reducer, row.data())) return std::nullopt;
  return std::move(*reducer).finish();
}

std::optional<Pixmap> bmp_thumbnail(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return std::nullopt;
  if (!within_limit(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))) return std::nullopt;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  std::optional<Pixmap> thumbnail;
  if (std::optional<PreviewReducer> reducer =
          reducer_for(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height))) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) reducer->add_row(pixels + static_cast<std::size_t>(y) * stride);
    thumbnail = std::move(*reducer).finish();
  }
  stbi_image_free(pixels);
  return thumbnail;
}

}  // namespace tavn::settings_control
