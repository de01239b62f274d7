// SPDX-License-Identifier: Apache-2.0
#include "control/preview_png_direct.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "control/png_row_unfilter.h"
#include "control/preview_decoders.h"
#include "control/preview_image.h"
#include "control/preview_reducer.h"
#include "platform/large_buffer.h"

namespace tavn::settings_control {
namespace {

// Turns an eight-bit, non-interlaced PNG into a thumbnail in three passes, ending with an empty
// result at the first thing it does not take. parse walks the chunks and gathers size, layout,
// palette and joined image data in a ParsedPng; inflated unpacks that data into one buffer of
// filtered rows; direct_png_thumbnail then unfilters the rows in place, top to bottom, and feeds
// them to the reducer. Gray and palette rows pass through expand_row on the way.
enum ColourType : std::uint8_t { kGray = 0, kRgb = 2, kPalette = 3, kGrayAlpha = 4, kRgba = 6 };

struct ParsedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t colour_type = 0;
  // Samples a pixel, and also bytes a pixel, as read_header admits only 8-bit samples.
  std::size_t channels = 0;
  // Straight RGBA; entries past the palette's end (which a bad index may still name) are opaque black.
  std::array<std::array<std::uint8_t, 4>, 256> palette{};
  // 0 until a PLTE chunk has been read; read_palette and read_transparency rely on that to refuse
  // a second palette and a tRNS that comes before it.
  std::size_t palette_entries = 0;
  std::vector<std::uint8_t> image_data;  // every IDAT's data, in order
};

std::uint32_t big_endian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool is_type(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// The checksum covers the type and the data.
bool checksum_holds(const std::uint8_t* type, std::uint32_t length) {
  // Reads up to the four checksum bytes behind the data, so the caller must first have checked
  // that the whole chunk lies within the input.
  return libdeflate_crc32(0, type, std::size_t{length} + 4) == big_endian32(type + 4 + length);
}

bool read_header(const std::uint8_t* data, ParsedPng& png) {
  // Indexed by colour type; 0 marks the numbers 1 and 5, which PNG does not define.
  static constexpr std::size_t kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  png.width = big_endian32(data);
  png.height = big_endian32(data + 4);
  const std::uint8_t bit_depth = data[8];
  png.colour_type = data[9];
  const bool plain = data[10] == 0 && data[11] == 0 && data[12] == 0;  // deflate, base filters, not interlaced
  // The comparison with kRgba has to come before the lookup, as it keeps the index within the
  // seven entries.
  if (!plain || bit_depth != 8 || png.colour_type > kRgba || kChannels[png.colour_type] == 0) return false;
  if (png.width == 0 || png.height == 0 || png.width > 0x7FFFFFFFU || png.height > 0x7FFFFFFFU) return false;
  // Multiplied in 64 bits, where two 31-bit sides cannot overflow. 8192 x 8192 is exactly the
  // limit and passes.
  if (std::uint64_t{png.width} * png.height > kPreviewMaxPixels) return false;
  png.channels = kChannels[png.colour_type];
  for (auto& entry : png.palette) entry = {0, 0, 0, 255};
  return true;
}

bool read_palette(const std::uint8_t* data, std::uint32_t length, ParsedPng& png) {
  // RGB and RGBA files may carry a palette as a mere suggestion; it is checked and stored, but
  // their rows never look at it.
  if (png.colour_type == kGray || png.colour_type == kGrayAlpha) return false;
  if (length == 0 || length % 3 != 0 || length / 3 > 256 || png.palette_entries != 0) return false;
  png.palette_entries = length / 3;
  for (std::size_t i = 0; i < png.palette_entries; ++i) {
    png.palette[i] = {data[i * 3], data[i * 3 + 1], data[i * 3 + 2], 255};
  }
  return true;
}

// Palette transparency only; a gray or RGB colour key is left to libpng.
bool read_transparency(const std::uint8_t* data, std::uint32_t length, ParsedPng& png) {
  // Fewer alpha values than palette entries are fine: with 2 values for 5 colours, the last three
  // stay opaque.
  if (png.colour_type != kPalette || png.palette_entries == 0 || length > png.palette_entries) return false;
  for (std::uint32_t i = 0; i < length; ++i) png.palette[i][3] = data[i];
  return true;
}

// The chunks from IHDR to IEND, every critical chunk's checksum checked, as libpng checks them.
std::optional<ParsedPng> parse(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return std::nullopt;
  ParsedPng png;
  enum class Stage { header, before_data, data, after_data } stage = Stage::header;
  std::size_t at = 8;
  while (true) {
    // A chunk takes 12 bytes besides its data: length, type and checksum, four each. As at never
    // passes the end of the input, the subtraction cannot wrap.
    if (bytes.size() - at < 12) return std::nullopt;
    const std::uint32_t length = big_endian32(&bytes[at]);
    if (length > 0x7FFFFFFFU || bytes.size() - at - 12 < length) return std::nullopt;
    const std::uint8_t* type = &bytes[at + 4];
    const std::uint8_t* data = type + 4;
    // Bit 0x20 makes an ASCII letter lower case, and PNG marks optional chunks that way: IDAT is
    // critical, tRNS is not. tRNS has its checksum tested all the same because its data is used;
    // other optional chunks are skipped untested.
    const bool critical = (type[0] & 0x20) == 0;
    if ((critical || is_type(type, "tRNS")) && !checksum_holds(type, length)) return std::nullopt;
    at += 12 + std::size_t{length};
    const bool header = is_type(type, "IHDR");
    // Refuses both a first chunk other than IHDR and a second IHDR later on.
    if ((stage == Stage::header) != header) return std::nullopt;
    if (header) {
      if (length != 13 || !read_header(data, png)) return std::nullopt;
      // The joined IDAT data is always shorter than the file, so the appends below never
      // reallocate. This may throw bad_alloc, which direct_png_thumbnail catches.
      png.image_data.reserve(bytes.size());
      stage = Stage::before_data;
    } else if (is_type(type, "IDAT")) {
      if (stage == Stage::after_data) return std::nullopt;
      png.image_data.insert(png.image_data.end(), data, data + length);
      stage = Stage::data;
    } else {
      // Any other chunk closes the run of IDATs, so a later IDAT is refused above. IEND passes
      // here too, which is why a file without image data ends in before_data and fails the test
      // after the loop.
      if (stage == Stage::data) stage = Stage::after_data;
      if (is_type(type, "IEND")) break;
      if (is_type(type, "PLTE")) {
        if (stage != Stage::before_data || !read_palette(data, length, png)) return std::nullopt;
      } else if (is_type(type, "tRNS")) {
        if (stage != Stage::before_data || !read_transparency(data, length, png)) return std::nullopt;
      } else if (critical) {
        return std::nullopt;
      }
    }
  }
  if (stage != Stage::after_data) return std::nullopt;
  if (png.colour_type == kPalette && png.palette_entries == 0) return std::nullopt;
  return png;
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The filtered rows, each its type byte and width × channels bytes; nothing unless the zlib
// stream fills them exactly and is the whole image data.
settings_platform::LargeBuffer inflated(const ParsedPng& png, std::size_t size) {
  settings_platform::LargeBuffer rows = settings_platform::allocate_large_buffer(size);
  const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
  if (!rows || !decompressor) return settings_platform::LargeBuffer(nullptr, {});
  std::size_t read = 0;
  std::size_t written = 0;
  const libdeflate_result result = libdeflate_zlib_decompress_ex(decompressor.get(), png.image_data.data(),
                                                                 png.image_data.size(), rows.get(), size, &read, &written);
  // Bytes left over behind the zlib stream are refused as well as a short result, so every row the
  // caller addresses has been written.
  if (result != LIBDEFLATE_SUCCESS || written != size || read != png.image_data.size()) {
    return settings_platform::LargeBuffer(nullptr, {});
  }
  return rows;
}

// One row's samples as straight RGBA (RGB and RGBA rows go to the reducer as they are); one loop a layout, so that each stays simple enough to be
// vectorised.
void expand_row(const ParsedPng& png, const std::uint8_t* __restrict in, std::uint8_t* __restrict out) {
  const std::uint32_t width = png.width;
  switch (png.colour_type) {
    case kGray:
      for (std::uint32_t x = 0; x < width; ++x) out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = in[x], out[x * 4 + 3] = 255;
      break;
    case kGrayAlpha:
      for (std::uint32_t x = 0; x < width; ++x) {
        out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = in[x * 2], out[x * 4 + 3] = in[x * 2 + 1];
      }
      break;
    default:
      for (std::uint32_t x = 0; x < width; ++x) std::memcpy(out + x * 4, png.palette[in[x]].data(), 4);
      break;
  }
}

}  // namespace

std::optional<Pixmap> direct_png_thumbnail(std::span<const std::uint8_t> bytes) {
  std::optional<ParsedPng> png;
  try {
    png = parse(bytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!png) return std::nullopt;
  const std::size_t stride = std::size_t{png->width} * png->channels;
  // The extra byte a row is its filter type: 2 x 2 RGB has a stride of 6 and needs 14 bytes, the
  // second row starting at 7.
  const settings_platform::LargeBuffer rows = inflated(*png, (stride + 1) * png->height);
  if (!rows) return std::nullopt;
  std::optional<PreviewReducer> reducer =
      PreviewReducer::create(PictureSize{png->width, png->height}, preview_size(png->width, png->height));
  std::vector<std::uint8_t> above;
  std::vector<std::uint8_t> rgba;
  try {
    // The first row has no row above it, and the filters take that one as zeros.
    above.assign(stride, 0);
    if (png->colour_type != kRgba && png->colour_type != kRgb) rgba.resize(std::size_t{png->width} * 4);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!reducer) return std::nullopt;
  const std::uint8_t* previous = above.data();
  for (std::uint32_t y = 0; y < png->height; ++y) {
    std::uint8_t* row = rows.get() + std::size_t{y} * (stride + 1);
    // Works in place, and has to run in row order, because a row's filter refers to the finished
    // samples of the row before.
    if (!unfilter_png_row(row[0], row + 1, previous, stride, png->channels)) return std::nullopt;
    // Skips the type byte, so that previous lines up with the samples of the next row.
    previous = row + 1;
    if (png->colour_type == kRgba) {
      reducer->add_row(row + 1);
    } else if (png->colour_type == kRgb) {
      reducer->add_rgb_row(row + 1);
    } else {
      expand_row(*png, row + 1, rgba.data());
      reducer->add_row(rgba.data());
    }
  }
  return std::move(*reducer).finish();
}

}  // namespace tavn::settings_control
