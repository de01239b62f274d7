// SPDX-License-Identifier: Apache-2.0
#include "decode/exif_orientation.h"

#include <gtest/gtest.h>

#include <optional>

#include "image_writer/image_writer.h"

namespace tavn::decode {
namespace {

using testdata::exif_block;

TEST(ExifOrientation, ReadsEveryValueInBothByteOrders) {
  for (const bool big_endian : {false, true}) {
    for (std::uint16_t value = 1; value <= 8; ++value) {
      EXPECT_EQ(exif_orientation(exif_block(value, big_endian)), value) << value << " big endian " << big_endian;
    }
  }
}

TEST(ExifOrientation, AcceptsTheJpegSegmentPrefix) {
  std::vector<std::uint8_t> segment = {'E', 'x', 'i', 'f', 0, 0};
  const auto block = exif_block(6, true);
  segment.insert(segment.end(), block.begin(), block.end());
  EXPECT_EQ(exif_orientation(segment), 6);
}

TEST(ExifOrientation, GivesNoneForMissingOddOrDamagedBlocks) {
  auto cut = exif_block(6);
  cut.resize(cut.size() - 8);  // the orientation entry's value is cut off
  auto far_ifd = exif_block(6);
  far_ifd[4] = 0xf0;  // IFD0 offset beyond the block
  auto huge_count = exif_block(0);
  huge_count[8] = 0xff;  // more entries than the block holds, none of the real ones the tag
  huge_count[9] = 0xff;
  auto long_type = exif_block(6);
  long_type[24] = 4;  // the orientation entry as a LONG
  const struct {
    const char* name;
    std::vector<std::uint8_t> block;
  } cases[] = {
      {"no tag", exif_block(0)},           {"value 9", exif_block(9)},
      {"empty", {}},                       {"bad byte order", {'X', 'X', 42, 0, 8, 0, 0, 0}},
      {"bad magic", {'I', 'I', 43, 0, 8, 0, 0, 0}}, {"cut", cut},
      {"IFD beyond the end", far_ifd},     {"count beyond the end", huge_count},
      {"not a SHORT", long_type},
  };
  for (const auto& c : cases) EXPECT_EQ(exif_orientation(c.block), std::nullopt) << c.name;
}

}  // namespace
}  // namespace tavn::decode
