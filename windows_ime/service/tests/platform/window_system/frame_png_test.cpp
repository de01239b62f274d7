// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/frame_png.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "png_reader.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Opaque red, half-transparent green (premultiplied), nothing, opaque white.
const WindowImage kFourPixels{2, 2, {0xFFFF0000U, 0x80008000U, 0x00000000U, 0xFFFFFFFFU}};

// kFourPixels as encoded once by this writer and checked by the reader below; it changes only if
// the compression level, the filter or zlib's output changes.
constexpr std::array<std::uint8_t, 83> kFourPixelsPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xB6, 0x0D, 0x24, 0x00,
    0x00, 0x00, 0x1A, 0x49, 0x44, 0x41, 0x54, 0x08, 0x99, 0x63, 0xF9, 0xCF, 0xC0, 0xF0, 0x9F, 0xF1, 0x3F,
    0x43, 0x23, 0x0B, 0x23, 0x03, 0x03, 0xE3, 0x7F, 0x86, 0xFF, 0xFF, 0x01, 0x37, 0x70, 0x06, 0x87, 0x75,
    0x1A, 0xE4, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

using testdata::LibpngReader;

// Reads four bytes, most significant first, the order PNG uses for its integers. Each shifted byte
// is widened to 32 unsigned bits first; as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit. The caller makes sure that four bytes are there.
std::uint32_t big_endian(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         bytes[3];
}

// The chunk types in file order.
std::vector<std::string> chunk_types(const std::uint8_t* bytes, std::size_t size) {
  std::vector<std::string> types;
  // Starts after the 8-byte signature. A chunk is a length, a type, the data and a CRC, which
  // makes 12 bytes plus the length: IHDR with its 13 bytes of data takes 25, so the next chunk
  // begins at 33. The condition keeps length and type inside the buffer, and a tail shorter than
  // 12 bytes ends the walk.
  for (std::size_t at = 8; at + 12 <= size;) {
    types.emplace_back(reinterpret_cast<const char*>(bytes + at + 4), 4);
    at += 12 + big_endian(bytes + at);
  }
  return types;
}

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  const std::string text = testdata::read_file(path);
  // The braces pick the vector's iterator constructor, which turns the characters into bytes one
  // by one.
  return {text.begin(), text.end()};
}

TEST(FramePng, FourPixelsEncodeToTheGolden) {
  const auto bytes = encode_window_image_png(kFourPixels);
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(*bytes, std::vector<std::uint8_t>(kFourPixelsPng.begin(), kFourPixelsPng.end()));
}

TEST(FramePng, GoldenIsRgbaOfStraightAlphaWithNoOtherChunks) {
  const std::uint8_t* png = kFourPixelsPng.data();
  const std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png));
  // IHDR: 13 bytes of width, height, bit depth 8, colour type 6 (RGBA), deflate, filter 0, no interlace.
  EXPECT_EQ(big_endian(png + 8), 13U);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(png + 12), 4), "IHDR");
  EXPECT_EQ(big_endian(png + 16), 2U);
  EXPECT_EQ(big_endian(png + 20), 2U);
  EXPECT_EQ((std::array<std::uint8_t, 5>{png[24], png[25], png[26], png[27], png[28]}),
            (std::array<std::uint8_t, 5>{8, 6, 0, 0, 0}));
  EXPECT_EQ(chunk_types(png, kFourPixelsPng.size()), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  // Decoding with a separate reader checks the meaning of the golden bytes, which a comparison
  // with the encoder's own output cannot do.
  const LibpngReader reader;
  ASSERT_TRUE(reader.loaded());
  const auto decoded = reader.decode(png, kFourPixelsPng.size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 2U);
  EXPECT_EQ(decoded->height, 2U);
  // The words are alpha, red, green, blue from the top byte down, while the file holds red, green,
  // blue, alpha. The second pixel, 0x80008000, has green 128 under alpha 128, and 128 * 255 / 128
  // restores the full 255.
  EXPECT_EQ(decoded->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 128,  //
                                                      0, 0, 0, 0, 255, 255, 255, 255}));
}

// Each channel becomes round(c·255/a); a pixel of no alpha is all zero, and a channel above its
// alpha (a word that was not premultiplied) saturates.
TEST(FramePng, ChannelsAreUnpremultipliedWithRounding) {
  struct Case {
    std::uint32_t premultiplied;
    std::array<std::uint8_t, 4> straight;
  };
  // In 0xC8643200 the alpha is 200, so red 100 gives 127.5 and becomes 128, and green 50 gives
  // 63.75 and becomes 64. In 0x10FF2000 the alpha is only 16: green 32 would give 510, which is
  // held at 255 rather than wrapped into a byte.
  const Case cases[] = {
      {0x80006000U, {0, 191, 0, 128}},    // 191.25
      {0xC8643200U, {128, 64, 0, 200}},   // 127.5 rounds up, 63.75
      {0x03010200U, {85, 170, 0, 3}},     // 85, 170
      {0x01010101U, {255, 255, 255, 1}},  //
      {0x00405060U, {0, 0, 0, 0}},        // no alpha: no colour either
      {0x10FF2000U, {255, 255, 0, 16}},   // above the alpha
  };
  const LibpngReader reader;
  ASSERT_TRUE(reader.loaded());
  for (const Case& c : cases) {
    // A picture of a single pixel decodes to exactly four bytes, so the whole result can be
    // compared with the expected colour.
    const auto bytes = encode_window_image_png(WindowImage{1, 1, {c.premultiplied}});
    ASSERT_TRUE(bytes) << bytes.error();
    const auto decoded = reader.decode(bytes->data(), bytes->size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, std::vector<std::uint8_t>(c.straight.begin(), c.straight.end()))
        << std::hex << c.premultiplied;
  }
}

class FramePngFile : public testdata::TempDirTest {};

TEST_F(FramePngFile, WritingTwiceGivesTheSameFileOfTheUserOnly) {
  const auto first = dir_ / "first.png";
  const auto second = dir_ / "second.png";
  // 500 bytes against the 83 of the golden: writing over the start without cutting the file would
  // leave a tail of x, and the two files would differ.
  testdata::write_file(second, std::string(500, 'x'));  // a longer file there is replaced whole
  ASSERT_TRUE(write_window_image_png(kFourPixels, first.string()));
  ASSERT_TRUE(write_window_image_png(kFourPixels, second.string()));
  EXPECT_EQ(file_bytes(first), std::vector<std::uint8_t>(kFourPixelsPng.begin(), kFourPixelsPng.end()));
  EXPECT_EQ(file_bytes(second), file_bytes(first));
  struct stat status {};
  ASSERT_EQ(stat(first.c_str(), &status), 0);
  // The mask drops the file type bits that st_mode also carries and leaves the permissions.
  EXPECT_EQ(status.st_mode & 0777, 0600U);
}

TEST_F(FramePngFile, FailuresNameThePathAndTheReason) {
  const std::string missing_folder = (dir_ / "missing" / "frame.png").string();
  const std::string folder = dir_.string();
  const std::string in_dir = (dir_ / "frame.png").string();
  struct Case {
    WindowImage image;
    std::string path;
    std::string error;
  };
  // Every message starts with the path given, followed by the reason. The first three rows fail on
  // the picture itself, the next two on opening the path. /dev/full can be opened but refuses the
  // data, so the last row covers an error that comes only while writing.
  const Case cases[] = {
      {WindowImage{}, in_dir, in_dir + ": the image is empty"},
      {WindowImage{2, 2, {1, 2, 3}}, in_dir, in_dir + ": the image holds 3 pixels for 2x2"},
      // libpng refuses the header, and its error comes back through the error function.
      {WindowImage{1'000'001, 1, std::vector<std::uint32_t>(1'000'001, 0xFF000000U)}, in_dir,
       in_dir + ": libpng: Invalid IHDR data (Image width exceeds user limit in IHDR)"},
      {kFourPixels, missing_folder, missing_folder + ": No such file or directory (os error 2)"},
      {kFourPixels, folder, folder + ": Is a directory (os error 21)"},
      {kFourPixels, "/dev/full", "/dev/full: No space left on device (os error 28)"},
  };
  for (const Case& c : cases) {
    const auto written = write_window_image_png(c.image, c.path);
    ASSERT_FALSE(written) << c.error;
    EXPECT_EQ(written.error(), c.error);
  }
  // The first three cases name a file inside this folder, so an empty folder means that the
  // picture is encoded before its file is created. It also shows that the missing parent folder
  // was not made.
  EXPECT_EQ(entries(), std::vector<std::string>{}) << "a picture that cannot be encoded leaves no file";
}

TEST(FramePng, RgbaBytesEncodeAsTheyAreAndAWrongBufferIsRefused) {
  // Straight bytes, alpha included, with no unpremultiplying on the way: a half-transparent pixel
  // keeps its colour.
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 10, 200, 30, 128, 0, 0, 0, 0, 1, 2, 3, 255,
                                          9, 8, 7, 255, 40, 50, 60, 1};
  const auto png = encode_rgba_png(3, 2, rgba);
  ASSERT_TRUE(png) << png.error();
  const LibpngReader reader;
  ASSERT_TRUE(reader.loaded());
  const auto decoded = reader.decode(png->data(), png->size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 3U);
  EXPECT_EQ(decoded->height, 2U);
  // The pixel 10, 200, 30 with alpha 128 comes back unchanged. Treated as premultiplied, its green
  // would have been scaled up and held at 255.
  EXPECT_EQ(decoded->rgba, rgba);
  EXPECT_EQ(chunk_types(png->data(), png->size()), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  struct Case {
    std::uint32_t width, height;
    std::size_t bytes;
  };
  // 3 by 2 pixels need 24 bytes, so 23 and 25 miss by one on either side. The first two cases have
  // a side of zero and a buffer of the matching size, zero, and are still refused.
  for (const Case c : {Case{0, 2, 0}, Case{3, 0, 0}, Case{3, 2, 23}, Case{3, 2, 25}}) {
    const auto refused = encode_rgba_png(c.width, c.height, std::vector<std::uint8_t>(c.bytes));
    ASSERT_FALSE(refused) << c.width << "x" << c.height << " in " << c.bytes;
    EXPECT_FALSE(refused.error().empty());
  }
  // libpng's own refusal names libpng.
  const std::uint32_t too_wide = 1'000'001;
  // The buffer has the right size for this width, so the size check lets it pass and the refusal
  // comes from libpng's own limit on the width.
  const auto failed = encode_rgba_png(too_wide, 1, std::vector<std::uint8_t>(std::size_t{too_wide} * 4));
  ASSERT_FALSE(failed);
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix. No path comes before it, since this function is given none.
  EXPECT_EQ(failed.error().rfind("libpng: ", 0), 0U) << failed.error();
}

}  // namespace
}  // namespace tavn
