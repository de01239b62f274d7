// SPDX-License-Identifier: Apache-2.0
#include "decode/image_pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "decode/composite_on_white.h"
#include "decode/page_png.h"
#include "image_writer/image_writer.h"
#include "page_png_reader.h"

namespace tavn::decode {
namespace {

using testdata::FileBytes;
using testdata::ImageExtras;
using testdata::RgbaImage;
using testing::read_page_png;
using testing::ReadPage;

// Puts generated image files through the same two steps, probing and then rendering to a page PNG,
// and reads the PNG back to look at its pixels. rendered() serves the cases that should succeed,
// and render_error() reduces a failure to a text that also tells which step refused the file.
// After a failure rendered() returns an empty page, so tests check a dimension before they ask for
// a pixel, because pixel() does not check its range. Most pictures are red on the left and blue on
// the right, which makes a wrong turn, mirror or frame visible.
ReadPage rendered(const FileBytes& file) {
  auto image = probe_image(file);
  EXPECT_TRUE(image.has_value()) << (image ? "" : image.error());
  if (!image) return {};
  auto png = render_image_page(*image);
  EXPECT_TRUE(png.has_value()) << (png ? "" : png.error());
  if (!png) return {};
  auto page = read_page_png(*png);
  EXPECT_TRUE(page.has_value());
  return page.value_or(ReadPage{});
}

std::string render_error(const FileBytes& file) {
  auto image = probe_image(file);
  // The prefix separates a file refused at inspection from one that passes the probe and fails
  // only when its pixels are decoded.
  if (!image) return "probe: " + image.error();
  auto png = render_image_page(*image);
  return png ? "rendered" : png.error();
}

// Colours that survive lossy encoding within a few steps.
void expect_near(const std::uint8_t* pixel, std::array<int, 3> rgb, int slack, const std::string& what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], rgb[static_cast<std::size_t>(c)], slack) << what << " channel " << c;
  EXPECT_EQ(pixel[3], 255) << what;
}

// Left half one colour, right half another: a picture whose turns and mirrors show.
RgbaImage halves(std::uint32_t width, std::uint32_t height) {
  RgbaImage image = testdata::solid_image(width, height, 220, 30, 30);
  for (std::uint32_t y = 0; y < height; ++y) {
    // The picture starts out all red and only the columns from the middle on are repainted; for a
    // width of 32 those are columns 16 to 31.
    for (std::uint32_t x = width / 2; x < width; ++x) {
      std::uint8_t* p = &image.rgba[(std::size_t{y} * width + x) * 4];
      p[0] = 30;
      p[1] = 30;
      p[2] = 220;
    }
  }
  return image;
}

TEST(CompositeOnWhite, BlendsEachColourByItsAlpha) {
  const struct {
    std::array<std::uint8_t, 4> in, out;
  } cases[] = {
      {{255, 0, 0, 128}, {255, 127, 127, 255}},
      {{10, 20, 30, 0}, {255, 255, 255, 255}},
      {{10, 20, 30, 255}, {10, 20, 30, 255}},
      {{0, 0, 0, 1}, {254, 254, 254, 255}},
  };
  // Each channel becomes colour * a + 255 * (1 - a), with a as alpha / 255. Black at alpha 1 gives
  // 254, and at alpha 0 the hidden colour vanishes completely. The result is always opaque.
  for (const auto& c : cases) {
    auto pixel = c.in;
    composite_on_white(pixel);
    EXPECT_EQ(pixel, c.out);
  }
}

TEST(ImagePage, TransparencyBecomesWhite) {
  RgbaImage image = testdata::solid_image(4, 2, 0, 0, 0, 0);
  image.rgba[0] = 255;
  image.rgba[3] = 128;  // pixel (0, 0): half-transparent red
  const ReadPage page = rendered(testdata::png_file(image));
  ASSERT_EQ(page.width, 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(page.pixel(0, 0), page.pixel(0, 0) + 4), (std::vector<std::uint8_t>{255, 127, 127, 255}));
  // The pixels left untouched are black with alpha 0. Dropping the alpha without blending would
  // show them as black.
  EXPECT_EQ(std::vector<std::uint8_t>(page.pixel(3, 1), page.pixel(3, 1) + 4), (std::vector<std::uint8_t>{255, 255, 255, 255}));
}

TEST(ImagePage, EveryFormatDecodesByItsSignature) {
  const RgbaImage image = halves(32, 16);
  const struct {
    const char* name;
    FileBytes file;
    int slack;
  } cases[] = {
      {"png", testdata::png_file(image), 0},
      {"16-bit png", testdata::png16_file(image), 0},
      {"jpeg", testdata::jpeg_file(image), 12},
      {"cmyk jpeg", testdata::cmyk_jpeg_file(image), 12},
      {"gif", testdata::gif_file({image}), 0},
      {"interlaced gif", testdata::gif_file({image}, true), 0},
      {"webp", testdata::webp_file(image), 0},
      {"tiff", testdata::tiff_file({image}), 0},
      {"bmp", testdata::bmp_file(image), 0},
  };
  // The JPEG cases allow 12 steps because the coding is lossy; the others must match exactly. The
  // points at x = 4 and x = 28 lie well away from the colour edge at 16, where JPEG may mix the
  // two halves.
  for (const auto& c : cases) {
    const ReadPage page = rendered(c.file);
    ASSERT_EQ(page.width, 32u) << c.name;
    ASSERT_EQ(page.height, 16u) << c.name;
    expect_near(page.pixel(4, 8), {220, 30, 30}, c.slack, c.name);
    expect_near(page.pixel(28, 8), {30, 30, 220}, c.slack, c.name);
  }
}

TEST(ImagePage, InterlacedGifRowsLandInPlace) {
  // One colour per row, so a row of a later pass drawn at the wrong height shows.
  RgbaImage image = testdata::solid_image(3, 19, 0, 0, 0);
  // Interlaced GIF stores rows 0, 8, 16 first, then 4, 12, then 2, 6, 10, 14, 18, then the odd
  // ones. A height of 19 is no multiple of 8, so the passes end at different rows. The largest
  // value, 18 * 10 = 180, still fits in a byte.
  for (std::uint32_t y = 0; y < 19; ++y) {
    for (std::uint32_t x = 0; x < 3; ++x) image.rgba[(y * 3 + x) * 4] = static_cast<std::uint8_t>(y * 10);
  }
  const ReadPage page = rendered(testdata::gif_file({image}, true));
  ASSERT_EQ(page.height, 19u);
  for (std::uint32_t y = 0; y < 19; ++y) EXPECT_EQ(page.pixel(1, y)[0], y * 10) << "row " << y;
}

TEST(ImagePage, OrientationTurnsThePageInEveryFormatThatCarriesIt) {
  // Orientation 6: the stored top row shows as the right column, so the stored left half (red)
  // ends up on top.
  const RgbaImage image = halves(32, 16);
  // The second member, the colour profile, stays empty so that only the orientation is at work.
  // TIFF takes its orientation as an argument of its own instead of an EXIF block.
  const ImageExtras extras{testdata::exif_block(6), {}};
  const struct {
    const char* name;
    FileBytes file;
    int slack;
  } cases[] = {
      {"jpeg", testdata::jpeg_file(image, extras), 12},
      {"png", testdata::png_file(image, extras), 0},
      {"webp", testdata::webp_file(image, extras), 0},
      {"tiff", testdata::tiff_file({image}, 6), 0},
  };
  for (const auto& c : cases) {
    const ReadPage page = rendered(c.file);
    // A quarter turn swaps the sides, 32 × 16 becoming 16 × 32. Checking this first also keeps the
    // pixel reads below inside the page.
    ASSERT_EQ(page.width, 16u) << c.name;
    ASSERT_EQ(page.height, 32u) << c.name;
    expect_near(page.pixel(8, 4), {220, 30, 30}, c.slack, c.name);
    expect_near(page.pixel(8, 28), {30, 30, 220}, c.slack, c.name);
  }
}

TEST(ImagePage, PixelLimitIsOnTheAreaNotOneSide) {
  const struct {
    std::uint32_t width, height;
    bool passes;
  } cases[] = {
      {8192, 8192, true}, {8192, 8193, false}, {8193, 8192, false}, {100000, 100, true}, {65536, 1025, false},
  };
  // 8192 * 8192 = 67108864 pixels just passes, and one more row or column fails. 65536 * 1025 =
  // 67174400 fails too, while 100000 * 100 passes in spite of its long side.
  for (const auto& c : cases) {
    // The probe has to decide from the size the header declares, so the large cases need no pixel
    // data.
    const auto probed = probe_image(testdata::png_header_file(c.width, c.height));
    if (c.passes) {
      EXPECT_TRUE(probed.has_value()) << c.width << "x" << c.height << ": " << (probed ? "" : probed.error());
    } else {
      EXPECT_EQ(testing::error_of(probed), "页面像素尺寸超出识字范围") << c.width << "x" << c.height;
    }
  }
}

TEST(ImagePage, AWideImageRendersWhole) {
  // Passing the probe does not show that such a long row also gets through decoding and PNG
  // writing, so this goes all the way.
  const ReadPage page = rendered(testdata::png_file(testdata::solid_image(100000, 100, 0, 0, 0)));
  EXPECT_EQ(page.width, 100000u);
  EXPECT_EQ(page.height, 100u);
}

TEST(ImagePage, ProbeKeepsTheBytes) {
  const FileBytes file = testdata::jpeg_file(halves(8, 8));
  const auto image = probe_image(file);
  ASSERT_TRUE(image.has_value());
  // Rendering takes the document alone and decodes from these bytes, so the probe has to hand them
  // on unchanged.
  EXPECT_EQ(image->bytes, file);
}

TEST(ImagePage, UnreadableFilesGiveOneText) {
  // Noise hardly compresses, so half of the file still holds a complete header and the cut falls
  // inside the pixel data: the probe passes and the render fails.
  FileBytes truncated_png = testdata::png_file(testdata::noise_image(64, 64));
  truncated_png.resize(truncated_png.size() / 2);
  FileBytes truncated_header = testdata::png_file(halves(8, 8));
  // 20 bytes end right after the width, 8 + 4 + 4 + 4, so the height is missing and the probe
  // already fails.
  truncated_header.resize(20);
  FileBytes bad_gif = testdata::gif_file({halves(8, 8)});
  bad_gif.resize(bad_gif.size() - 12);
  const struct {
    const char* name;
    FileBytes file;
    const char* error;
  } cases[] = {
      {"no signature", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "probe: 无法读取图片，请检查文件是否完整"},
      {"empty", {}, "probe: 无法读取图片，请检查文件是否完整"},
      {"png cut in its header", truncated_header, "probe: 无法读取图片，请检查文件是否完整"},
      {"png cut in its pixels", truncated_png, "无法读取图片，请检查文件是否完整"},
      {"gif cut in its pixels", bad_gif, "无法读取图片，请检查文件是否完整"},
      {"jpeg signature only", {0xff, 0xd8, 0xff, 0xe0}, "probe: 无法读取图片，请检查文件是否完整"},
      {"tiff signature only", {'I', 'I', '*', 0}, "probe: 无法读取图片，请检查文件是否完整"},
      {"webp signature only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'}, "probe: 无法读取图片，请检查文件是否完整"},
      {"bmp signature only", {'B', 'M', 0, 0}, "probe: 无法读取图片，请检查文件是否完整"},
  };
  // The message is the same at both steps; only the prefix added by render_error() differs.
  for (const auto& c : cases) EXPECT_EQ(render_error(c.file), c.error) << c.name;
}

TEST(ImagePage, DecodeMemoryIsCappedBeforeDecoding) {
  // 200 × 100 pixels: 80000 bytes as RGBA, 60000 as RGB.
  const RgbaImage image = halves(200, 100);
  const struct {
    const char* name;
    FileBytes file;
  } cases[] = {
      {"png", testdata::png_file(image)},   {"jpeg", testdata::jpeg_file(image)}, {"gif", testdata::gif_file({image})},
      {"webp", testdata::webp_file(image)}, {"tiff", testdata::tiff_file({image})}, {"bmp", testdata::bmp_file(image)},
  };
  for (const auto& c : cases) {
    // Built directly, without a probe, so that the limits passed below are the ones that decide.
    const ImageDocument document{c.file};
    EXPECT_TRUE(render_image_page_within(document, {kMaxImagePixels, 80000}).has_value()) << c.name;
    // One byte less than 200 * 100 * 3 = 60000, the picture as RGB. A format that decodes to RGB
    // is therefore refused as surely as one that needs the full 80000.
    EXPECT_EQ(testing::error_of(render_image_page_within(document, {kMaxImagePixels, 59999})), "无法读取图片，请检查文件是否完整")
        << c.name;
  }
}

TEST(ImagePage, ColourProfiles) {
  const RgbaImage image = halves(16, 8);
  const FileBytes damaged = {0, 0, 1, 0, 'n', 'o', 't', ' ', 'a', 'n', ' ', 'I', 'C', 'C', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'};
  // A damaged profile passes the inspect and fails the render.
  const FileBytes broken = testdata::jpeg_file(image, {{}, damaged});
  EXPECT_TRUE(probe_image(broken).has_value());
  // A bad profile has its own message, so the user can tell it from a damaged picture.
  EXPECT_EQ(render_error(broken), "图片颜色配置无效");

  const ReadPage plain = rendered(testdata::jpeg_file(image));
  const ReadPage cmyk = rendered(testdata::jpeg_file(image, {{}, testdata::cmyk_icc_profile()}));
  // The JPEG holds RGB data, which a CMYK profile cannot describe; the page must equal the one
  // without a profile byte for byte.
  EXPECT_EQ(cmyk.rgba, plain.rgba);  // ignored

  const ReadPage srgb = rendered(testdata::jpeg_file(image, {{}, testdata::srgb_icc_profile()}));
  ASSERT_EQ(srgb.rgba.size(), plain.rgba.size());
  // Converting from sRGB to sRGB should change nothing, but rounding may move a channel by a step
  // or two.
  for (std::size_t i = 0; i < plain.rgba.size(); ++i) ASSERT_NEAR(srgb.rgba[i], plain.rgba[i], 2) << i;

  // A gray profile reduces the page to gray.
  const ReadPage gray = rendered(testdata::jpeg_file(image, {{}, testdata::gray_icc_profile()}));
  ASSERT_EQ(gray.width, 16u);
  // One point in each half, as the colour edge is at x = 8.
  for (const auto& [x, y] : {std::pair{2u, 4u}, std::pair{13u, 4u}}) {
    const std::uint8_t* p = gray.pixel(x, y);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
  }
  // Red and blue must end as different grays; a page of one flat gray would pass the channel
  // checks above.
  EXPECT_NE(gray.pixel(2, 4)[0], gray.pixel(13, 4)[0]);
}

TEST(ImagePage, SequencesGiveTheirFirstImage) {
  const RgbaImage first = halves(12, 6);
  const RgbaImage second = testdata::solid_image(12, 6, 20, 200, 20);
  const struct {
    const char* name;
    FileBytes file;
  } cases[] = {
      {"animated gif", testdata::gif_file({first, second})},
      {"animated webp", testdata::animated_webp_file({first, second})},
      {"2-page tiff", testdata::tiff_file({first, testdata::solid_image(5, 3, 20, 200, 20)})},
  };
  // The later pictures are green, and the second TIFF page is also smaller, so a wrong pick shows
  // in the colour or the size. With no slack, blending a later frame over the first would show as
  // well.
  for (const auto& c : cases) {
    const ReadPage page = rendered(c.file);
    ASSERT_EQ(page.width, 12u) << c.name;
    ASSERT_EQ(page.height, 6u) << c.name;
    expect_near(page.pixel(1, 1), {220, 30, 30}, 0, c.name);
    expect_near(page.pixel(10, 1), {30, 30, 220}, 0, c.name);
  }
}

}  // namespace
}  // namespace tavn::decode
