// SPDX-License-Identifier: Apache-2.0
#include "gfx/png.h"

#include <gtest/gtest.h>

#include "pixel_near.h"
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tavn {
namespace {

using testdata::near;

// Valid premultiplied pixels (no channel above alpha), every alpha from 0 to 255 once.
Pixmap alpha_gradient() {
  Pixmap pixmap = *Pixmap::create(16, 16);
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      // Counts 0 to 255 across the 16 by 16 picture: x 15, y 15 gives 15 * 16 + 15 = 255.
      const auto a = static_cast<std::uint8_t>(y * 16 + x);
      // Green is alpha scaled by x / 15, so it reaches alpha in the last column and never passes
      // it. The product is computed as int, at most 255 * 15, and fits a byte again after the
      // division.
      pixmap.set_pixel(x, y, {a, static_cast<std::uint8_t>(a * x / 15), static_cast<std::uint8_t>(a / 3), a});
    }
  }
  return pixmap;
}

// Alpha is 255 throughout, so premultiplying changes no channel and a round trip can be compared
// exactly. The casts wrap modulo 256: at x 7, y 0 red is 259 and is stored as 3.
Pixmap opaque_pattern(std::uint32_t width, std::uint32_t height) {
  Pixmap pixmap = *Pixmap::create(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      pixmap.set_pixel(x, y, {static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(y * 91),
                              static_cast<std::uint8_t>(x ^ y), 255});
    }
  }
  return pixmap;
}

// A file laid out as given, through libpng's own writer, for the layouts encode_png never writes.
struct RawPng {
  const char* name;
  png_uint_32 width;
  png_uint_32 height;
  int bit_depth;
  int color_type;
  bool interlaced;
  std::vector<std::vector<std::uint8_t>> rows;  // as stored: packed below 8 bits, big-endian at 16
  std::vector<png_color> palette;
  // One alpha for each palette entry from the first on. Entries past its end are opaque, as blue
  // is in the palette case below, which gives two alphas for three colours.
  std::vector<png_byte> trns_alpha;
  // For grey and RGB layouts instead of trns_alpha: pixels of exactly this stored value are
  // transparent.
  std::optional<png_color_16> trns_color;
  std::vector<Rgba8> expected;  // premultiplied, row after row
};

// libpng's write callback. The io pointer is the vector that raw_png_file hands to
// png_set_write_fn.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Passed instead of null because libpng would then fall back on its own flush, which takes the io
// pointer for a FILE.
void no_flush(png_structp) {}

// libpng reports an error by jumping back to the setjmp, which then returns nonzero. The jump runs
// no destructors, so this function holds no objects that need one; the vectors live in
// raw_png_file.
bool write_raw(png_structp png, png_infop info, const RawPng& raw, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, raw.width, raw.height, raw.bit_depth, raw.color_type,
               raw.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!raw.palette.empty()) png_set_PLTE(png, info, raw.palette.data(), static_cast<int>(raw.palette.size()));
  if (!raw.trns_alpha.empty() || raw.trns_color) {
    png_set_tRNS(png, info, raw.trns_alpha.empty() ? nullptr : raw.trns_alpha.data(),
                 static_cast<int>(raw.trns_alpha.size()), raw.trns_color ? &*raw.trns_color : nullptr);
  }
  png_write_info(png, info);
  // Takes whole rows for interlaced files too, since png_write_image makes the Adam7 passes
  // itself.
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

std::vector<std::uint8_t> raw_png_file(const RawPng& raw) {
  std::vector<std::uint8_t> out;
  std::vector<png_bytep> rows;
  // libpng's signature wants mutable row pointers although writing only reads them. They point
  // into raw, which must outlive the write.
  for (const auto& row : raw.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, append_bytes, no_flush);
  const bool written = write_raw(png, info, raw, rows.data());
  png_destroy_write_struct(&png, &info);
  // Checked after the structs are freed, so a failed write does not leak them. EXPECT rather than
  // ASSERT, since ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(written) << raw.name;
  return out;
}

// The CRC-32 that PNG uses, bit by bit from the low end, over the bytes from the given index to
// the end.
std::uint32_t crc32_of(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

// Most significant byte first, as PNG stores its integers.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the CRC covers type and data but not the length. The
// type must have at least four characters.
void put_chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put_u32(out, crc32_of(body, 0));
}

// A well-formed header claiming the given size, followed by no pixel data at all.
std::vector<std::uint8_t> header_only_file(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  put_u32(ihdr, width);
  put_u32(ihdr, height);
  // Bit depth and colour type, then zero for compression, filter and interlace method: with the
  // two sizes, the 13 bytes an IHDR must have.
  ihdr.insert(ihdr.end(), {8, PNG_COLOR_TYPE_RGB_ALPHA, 0, 0, 0});
  put_chunk(out, "IHDR", ihdr);
  put_chunk(out, "IDAT", {});
  put_chunk(out, "IEND", {});
  return out;
}

// Steps from chunk to chunk by the stored lengths without checking signature or CRCs. It starts
// behind the 8-byte signature; the 12 bytes besides the data are length, type and CRC. After an
// IHDR of 13 bytes the next chunk is at 8 + 12 + 13 = 33.
std::vector<std::string> chunk_types(const std::vector<std::uint8_t>& file) {
  std::vector<std::string> types;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t length = (std::size_t{file[at]} << 24) | (std::size_t{file[at + 1]} << 16) |
                               (std::size_t{file[at + 2]} << 8) | file[at + 3];
    types.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 4), file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    at += 12 + length;
  }
  return types;
}

// PNG stores colours not multiplied by alpha, so translucent pixels are divided by alpha on the
// way out and multiplied on the way back, rounding in 8 bits each time. Alpha itself is stored as
// it is and must return exactly.
TEST(PngCodec, RoundTripKeepsOpaquePixelsExactlyAndTranslucentOnesWithinOne) {
  const Pixmap opaque = opaque_pattern(23, 7);
  const auto opaque_file = encode_png(opaque);
  ASSERT_TRUE(opaque_file) << opaque_file.error();
  const auto opaque_back = decode_png(*opaque_file);
  ASSERT_TRUE(opaque_back) << opaque_back.error();
  EXPECT_TRUE(*opaque_back == opaque);

  const Pixmap gradient = alpha_gradient();
  const auto file = encode_png(gradient);
  ASSERT_TRUE(file) << file.error();
  const auto back = decode_png(*file);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->width(), 16U);
  ASSERT_EQ(back->height(), 16U);
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      const Rgba8 got = back->pixel(x, y);
      EXPECT_EQ(got.a, gradient.pixel(x, y).a) << x << "," << y;
      EXPECT_TRUE(near(got, gradient.pixel(x, y), 1)) << x << "," << y;
    }
  }
}

TEST(PngCodec, EqualPicturesGiveEqualBytesWithNoChunkBeyondThePixels) {
  const Pixmap picture = alpha_gradient();
  const Pixmap copy = picture;
  const auto first = encode_png(picture);
  const auto second = encode_png(copy);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
  const std::vector<std::string> types = chunk_types(*first);
  ASSERT_GE(types.size(), 3U);
  EXPECT_EQ(types.front(), "IHDR");
  EXPECT_EQ(types.back(), "IEND");
  // The pixels may be split over several IDAT chunks, but anything else between the ends, such as
  // a time or text chunk, fails here.
  for (std::size_t i = 1; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], "IDAT");
}

TEST(PngCodec, AFileCutAnywhereIsAnError) {
  const auto file = encode_png(alpha_gradient());
  ASSERT_TRUE(file);
  // Runs from the empty input to a file lacking just the last byte of IEND's CRC, so the decoder
  // must read to the very end and not stop once it has all pixels.
  for (std::size_t length = 0; length < file->size(); ++length) {
    const auto decoded = decode_png(std::span(file->data(), length));
    ASSERT_FALSE(decoded) << "cut at " << length;
    EXPECT_FALSE(decoded.error().empty());
  }
}

TEST(PngCodec, BytesThatAreNoPngAreAnError) {
  const auto good = *encode_png(opaque_pattern(4, 4));
  std::vector<std::uint8_t> bad_crc = good;
  // IHDR's data lies at offsets 16 to 28, so the CRC stored behind it no longer matches.
  bad_crc[20] ^= 0x01;  // inside IHDR's width
  // The compressed pixels overwritten under a CRC that matches, so only the inflater can object.
  std::vector<std::uint8_t> bad_pixels = good;
  // The signature and a whole IHDR chunk, 4 + 4 + 13 + 4 bytes. This relies on encode_png writing
  // IDAT directly after IHDR.
  const std::size_t idat = 8 + 25;
  // The low two bytes of the length are enough for a picture of 4 by 4 pixels.
  const std::size_t idat_length = (std::size_t{good[idat + 2]} << 8) | good[idat + 3];
  for (std::size_t i = idat + 8; i < idat + 8 + idat_length; ++i) bad_pixels[i] = 0xA5;
  // Starts at idat + 4 because the CRC includes the chunk's type.
  const std::uint32_t crc = crc32_of(std::vector<std::uint8_t>(bad_pixels.begin() + idat + 4,
                                                               bad_pixels.begin() + static_cast<std::ptrdiff_t>(idat + 8 + idat_length)), 0);
  for (int k = 0; k < 4; ++k) bad_pixels[idat + 8 + idat_length + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
  std::vector<std::uint8_t> noise(4096);
  std::uint32_t state = 12345;
  // A fixed seed makes the noise the same in every run.
  for (auto& byte : noise) byte = static_cast<std::uint8_t>((state = state * 1103515245U + 12345U) >> 24);
  const std::vector<std::uint8_t> signature_then_noise = [&] {
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + 8);
    bytes.insert(bytes.end(), noise.begin(), noise.end());
    return bytes;
  }();
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"noise", noise},
      {"signature then noise", signature_then_noise},
      {"header CRC broken", bad_crc},
      {"pixel data overwritten", bad_pixels},
  };
  for (const auto& c : cases) {
    const auto decoded = decode_png(c.bytes);
    ASSERT_FALSE(decoded) << c.name;
    EXPECT_FALSE(decoded.error().empty()) << c.name;
  }
}

// The header's CRC is valid, so the size is what must be refused. 70,000 squared is 4.9 billion
// and does not fit 32 bits, so the pixel count needs wider arithmetic. Zero and 0x80000000 lie
// outside PNG's own range of 1 to 2^31 - 1 for a side and must give another message than
// kPngTooLarge.
TEST(PngCodec, HeadersClaimingTooLargeOrNoPictureAreRefusedBeforeAnyAllocation) {
  const struct {
    std::uint32_t width;
    std::uint32_t height;
    bool over_limit;  // else refused by the decoder's own checks, in its words
  } cases[] = {
      {70'000, 70'000, true},
      {static_cast<std::uint32_t>(kMaxPngPixels) + 1, 1, true},
      {8193, 8193, true},
      {0, 1, false},
      {1, 0, false},
      {0x80000000U, 1, false},
  };
  for (const auto& c : cases) {
    const auto decoded = decode_png(header_only_file(c.width, c.height));
    ASSERT_FALSE(decoded) << c.width << "x" << c.height;
    if (c.over_limit) {
      EXPECT_EQ(decoded.error(), kPngTooLarge) << c.width << "x" << c.height;
    } else {
      EXPECT_NE(decoded.error(), kPngTooLarge) << c.width << "x" << c.height;
    }
  }
}

TEST(PngCodec, EveryStoredLayoutDecodesToPremultipliedRgba) {
  const auto rgba_3x3 = [] {
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::uint8_t y = 0; y < 3; ++y) {
      std::vector<std::uint8_t> row;
      for (std::uint8_t x = 0; x < 3; ++x) {
        // Only the middle pixel is translucent: 51 is a fifth of 255, so its stored 40, 40, 200
        // becomes 8, 8, 40.
        const std::uint8_t a = (x == 1 && y == 1) ? 51 : 255;
        row.insert(row.end(), {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(40 * y), 200, a});
      }
      rows.push_back(row);
    }
    return rows;
  }();
  // Rows hold stored samples, expected holds premultiplied bytes. Packed samples start at the high
  // bits: 0b0001'1000 at 2 bits reads as entries 0, 1, 2, and entry 1, green at alpha 128, becomes
  // 0, 128, 0, 128. Samples of 16 bits shrink to 8, 0x3333 to 51.
  const std::vector<RawPng> cases = {
      {"grey 8-bit", 2, 1, 8, PNG_COLOR_TYPE_GRAY, false, {{0, 200}}, {}, {}, {},
       {{0, 0, 0, 255}, {200, 200, 200, 255}}},
      {"grey 1-bit", 3, 1, 1, PNG_COLOR_TYPE_GRAY, false, {{0b1010'0000}}, {}, {}, {},
       {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"grey 16-bit with a transparent value", 2, 1, 16, PNG_COLOR_TYPE_GRAY, false, {{0x33, 0x33, 0xFF, 0xFF}}, {},
       {}, png_color_16{0, 0, 0, 0, 0xFFFF}, {{51, 51, 51, 255}, {0, 0, 0, 0}}},
      {"grey and alpha", 2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, {{201, 128, 255, 0}}, {}, {}, {},
       {{101, 101, 101, 128}, {0, 0, 0, 0}}},  // 100.9 rounds up
      {"palette 2-bit with a translucent entry", 3, 1, 2, PNG_COLOR_TYPE_PALETTE, false, {{0b0001'1000}},
       {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {255, 128}, {},
       {{255, 0, 0, 255}, {0, 128, 0, 128}, {0, 0, 255, 255}}},
      {"RGB 16-bit", 1, 1, 16, PNG_COLOR_TYPE_RGB, false, {{0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80}}, {}, {}, {},
       {{255, 0, 128, 255}}},
      {"RGBA interlaced", 3, 3, 8, PNG_COLOR_TYPE_RGB_ALPHA, true, rgba_3x3, {}, {}, {},
       {{0, 0, 200, 255}, {40, 0, 200, 255}, {80, 0, 200, 255},
        {0, 40, 200, 255}, {8, 8, 40, 51}, {80, 40, 200, 255},
        {0, 80, 200, 255}, {40, 80, 200, 255}, {80, 80, 200, 255}}},
  };
  for (const RawPng& c : cases) {
    const auto decoded = decode_png(raw_png_file(c));
    ASSERT_TRUE(decoded) << c.name << ": " << decoded.error();
    ASSERT_EQ(decoded->width(), c.width) << c.name;
    ASSERT_EQ(decoded->height(), c.height) << c.name;
    for (std::uint32_t i = 0; i < c.expected.size(); ++i) {
      // Tolerance 0, so premultiplying has to round exactly as the table says.
      EXPECT_TRUE(near(decoded->pixel(i % c.width, i / c.width), c.expected[i], 0)) << c.name << ", pixel " << i;
    }
  }
}

}  // namespace
}  // namespace tavn
