// SPDX-License-Identifier: Apache-2.0
#include "audio_pcm/chunk_level.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace tavn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 640 samples, one 1280-byte chunk, alternating between two values.
Bytes chunk_of(std::int16_t even, std::int16_t odd, std::size_t samples = 640) {
  Bytes bytes;
  for (std::size_t i = 0; i < samples; ++i) {
    const auto value = static_cast<std::uint16_t>(i % 2 == 0 ? even : odd);
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  return bytes;
}

TEST(ChunkLevel, Levels) {
  struct Case {
    const char* what;
    Bytes chunk;
    float low;
    float high;
  };
  const Case cases[] = {
      {"no samples", {}, 0.0f, 0.0f},
      {"a lone byte", {0x7F}, 0.0f, 0.0f},
      {"silence", chunk_of(0, 0), 0.0f, 0.0f},
      {"full scale", chunk_of(-32768, -32768), 1.0f, 1.0f},
      // Mean square ((32767/32768)^2 + 1) / 2: a hair under 0 dBFS.
      {"full-scale square wave", chunk_of(32767, -32768), 0.99999f, 1.0f},
      // 32 / 32768 is -60.2 dBFS, 33 / 32768 is -59.94 dBFS.
      {"below -60 dBFS", chunk_of(32, -32), 0.0f, 0.0f},
      {"one step above -60 dBFS", chunk_of(33, -33), 0.0009f, 0.0011f},
      // Half scale is -6.02 dBFS: (60 - 6.02) / 60.
      {"half scale", chunk_of(16384, -16384), 0.8996f, 0.8997f},
      // A trailing odd byte is no sample: the one whole sample decides.
      {"odd byte ignored", {0x00, 0x80, 0x55}, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    const float level = chunk_level(c.chunk);
    EXPECT_GE(level, c.low) << c.what;
    EXPECT_LE(level, c.high) << c.what;
  }
}

TEST(ChunkLevel, FullScaleSquareWaveFillsTheEntry) {
  EXPECT_EQ(level_entry(chunk_level(chunk_of(32767, -32768))), 255);
  EXPECT_EQ(level_entry(chunk_level(chunk_of(32, -32))), 0);
}

TEST(ChunkLevel, EntryRoundsHalvesAwayFromZero) {
  struct Case {
    float peak;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {0.0f, 0},
      {0.5f, 128},  // 127.5
      {0.001f, 0},  // 0.255
      {0.002f, 1},  // 0.51
      {0.999f, 255},
      {1.0f, 255},
      {1.5f, 255},
      {-0.5f, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(level_entry(c.peak), c.expected) << c.peak;
  }
}

TEST(ChunkLevel, ResizeBytesTruncatesOrPadsWithZeros) {
  Bytes buffer(300, 0x11);
  resize_bytes(buffer, 1280);
  ASSERT_EQ(buffer.size(), 1280u);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 300), Bytes(300, 0x11));
  EXPECT_EQ(Bytes(buffer.begin() + 300, buffer.end()), Bytes(980, 0x00));
  resize_bytes(buffer, 2);
  EXPECT_EQ(buffer, (Bytes{0x11, 0x11}));
}

}  // namespace
}  // namespace tavn
