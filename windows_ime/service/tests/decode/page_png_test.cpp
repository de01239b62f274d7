// SPDX-License-Identifier: Apache-2.0
#include "decode/page_png.h"

#include <gtest/gtest.h>

#include <string>

#include "decode/source_document.h"
#include "image_writer/image_writer.h"
#include "page_png_reader.h"

namespace tavn::decode {
namespace {

// Checks the writer of page PNGs at two levels: the buffer that enforces a byte limit, and the
// finished file. The files are examined both as raw chunks, through be32 and chunk_types, and as
// pixels read back by libpng. Limits are tested on both sides of the boundary, because a page one
// byte too large must be refused and one that just fits must come out whole.
std::uint32_t be32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

std::vector<std::string> chunk_types(const std::vector<std::uint8_t>& png) {
  std::vector<std::string> types;
  // Chunks begin after the 8-byte signature. Each has 4 bytes of length, 4 of type, its data and a
  // 4-byte checksum, hence length + 12 to the next one: IHDR with 13 bytes of data starts at 8 and
  // is followed by a chunk at 33.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    types.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    at += 12 + be32(png, at);
  }
  return types;
}

TEST(BoundedPngBuffer, AcceptsUpToTheLimitAndNothingAfterARefusal) {
  BoundedPngBuffer buffer;
  const std::vector<std::uint8_t> most(kMaxPagePngBytes - 1, 7);
  EXPECT_TRUE(buffer.check_png_size(most));
  // One byte of room is left, so a piece of two is refused as a whole and not cut to fit.
  EXPECT_FALSE(buffer.check_png_size(std::vector<std::uint8_t>(2, 1)));
  EXPECT_TRUE(buffer.limit_reached());
  // A refused piece is not appended, and nothing that follows is either.
  EXPECT_FALSE(buffer.check_png_size(std::vector<std::uint8_t>(1, 1)));
  EXPECT_EQ(buffer.take().size(), kMaxPagePngBytes - 1);

  BoundedPngBuffer exact;
  EXPECT_TRUE(exact.check_png_size(most));
  // Filling the buffer exactly to the limit is no refusal, so limit_reached() stays false.
  EXPECT_TRUE(exact.check_png_size(std::vector<std::uint8_t>(1, 1)));
  EXPECT_FALSE(exact.limit_reached());
  EXPECT_EQ(exact.take().size(), kMaxPagePngBytes);
}

TEST(BoundedPngBuffer, APieceWrittenInPlaceIsKeptOrRefused) {
  BoundedPngBuffer buffer(100);
  ASSERT_TRUE(buffer.check_png_size(std::vector<std::uint8_t>(40, 1)));
  // The room stops at the limit however much is wanted.
  std::span<std::uint8_t> room = buffer.piece_room(1000);
  ASSERT_EQ(room.size(), 60u);
  room[0] = 9;
  // Only 5 of the 60 bytes offered are kept, which brings the content to 45; the unused room is
  // given back.
  buffer.keep_piece(5);
  EXPECT_FALSE(buffer.limit_reached());
  room = buffer.piece_room(10);
  EXPECT_EQ(room.size(), 10u);
  // A refusal is final here too: 55 bytes were still free, yet the next request for room gets an
  // empty span.
  buffer.refuse_piece();
  EXPECT_TRUE(buffer.limit_reached());
  EXPECT_TRUE(buffer.piece_room(1).empty());
  const std::vector<std::uint8_t> bytes = buffer.take();
  ASSERT_EQ(bytes.size(), 45u);
  // The kept piece starts right behind the 40 bytes already there.
  EXPECT_EQ(bytes[40], 9);
}

TEST(WritePagePng, WritesRgba8WithNoAncillaryChunk) {
  const auto image = testdata::noise_image(33, 7);
  const auto png = write_page_png(33, 7, image.rgba);
  ASSERT_TRUE(png.has_value());
  const std::vector<std::string> types = chunk_types(*png);
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types.front(), "IHDR");
  EXPECT_EQ(types.back(), "IEND");
  // Everything between the first and last chunk must be image data, so no time, text or colour
  // chunk can slip in.
  for (std::size_t i = 1; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], "IDAT");
  EXPECT_EQ(be32(*png, 16), 33u);
  EXPECT_EQ(be32(*png, 20), 7u);
  EXPECT_EQ((*png)[24], 8);  // bit depth
  EXPECT_EQ((*png)[25], 6);  // RGBA
  EXPECT_EQ((*png)[28], 0);  // not interlaced
  const auto page = testing::read_page_png(*png);
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->rgba, image.rgba);
}

TEST(WritePagePng, ANoisyPageOverTheLimitIsRefused) {
  // 3000 × 3000 opaque noise: 27 MB of colour samples that deflate cannot shrink.
  const auto image = testdata::noise_image(3000, 3000);
  // The colour samples alone take 3000 * 3000 * 3 = 27000000 bytes, more than the limit allows.
  EXPECT_EQ(testing::error_of(write_page_png(3000, 3000, image.rgba)), "识字图片需在 24 MB 以内");
  // The same page rendered from an image file fails the same way.
  const auto document = probe_image(testdata::png_file(image));
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(testing::error_of(render_image_page(*document)), "识字图片需在 24 MB 以内");
  // A plain page of more pixels fits.
  const auto plain = testdata::solid_image(4000, 4000, 250, 250, 250);
  EXPECT_TRUE(write_page_png(4000, 4000, plain.rgba).has_value());
}

TEST(WritePagePng, TheLimitHoldsToTheByte) {
  const auto image = testdata::noise_image(64, 48, 3);
  // A limit far above what 64 × 48 pixels can need gives the natural size, which then serves as
  // the exact limit below.
  const auto unbounded = write_page_png_within(64, 48, image.rgba, 1u << 30);
  ASSERT_TRUE(unbounded.has_value());
  const std::uint64_t size = unbounded->size();
  // The empty fallback makes a refusal fail this comparison, since the unbounded file is not
  // empty.
  EXPECT_EQ(write_page_png_within(64, 48, image.rgba, size).value_or(PngBytes{}), *unbounded);
  EXPECT_EQ(testing::error_of(write_page_png_within(64, 48, image.rgba, size - 1)), "识字图片需在 24 MB 以内");
  // A limit that leaves no room for the image data at all.
  EXPECT_EQ(testing::error_of(write_page_png_within(64, 48, image.rgba, 40)), "识字图片需在 24 MB 以内");
}

TEST(WritePagePng, RefusesPixelsOfTheWrongLength) {
  // One byte short of 4 rows of 4 RGBA pixels, 63 instead of 64; the length has to match exactly
  // before the rows are read.
  const std::vector<std::uint8_t> short_rows(4 * 4 * 4 - 1, 0);
  EXPECT_EQ(testing::error_of(write_page_png(4, 4, short_rows)), "无法读取图片，请检查文件是否完整");
}

}  // namespace
}  // namespace tavn::decode
