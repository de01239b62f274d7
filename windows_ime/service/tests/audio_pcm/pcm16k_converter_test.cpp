// SPDX-License-Identifier: Apache-2.0
#include "audio_pcm/pcm16k_converter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "audio_pcm/capture_format.h"

namespace tavn {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put_le(Bytes& bytes, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes s16_bytes(const std::vector<std::int16_t>& samples) {
  Bytes bytes;
  for (std::int16_t s : samples) put_le(bytes, static_cast<std::uint16_t>(s), 2);
  return bytes;
}

Bytes f32_bytes(const std::vector<float>& samples) {
  Bytes bytes;
  for (float s : samples) put_le(bytes, std::bit_cast<std::uint32_t>(s), 4);
  return bytes;
}

std::vector<std::int16_t> samples_of(const Bytes& bytes) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8)));
  }
  return samples;
}

std::vector<std::int16_t> convert(CaptureFormat format, const Bytes& bytes) {
  Pcm16kConverter converter{format};
  Bytes out;
  convert_to_pcm16k(converter, bytes, out);
  EXPECT_EQ(out.size() % 2, 0u);
  return samples_of(out);
}

TEST(Pcm16kConverter, SixteenKilohertzMonoPassesOneSamplePerFrame) {
  // Each value is scaled by 32767/32768 and truncated toward zero.
  const std::vector<std::int16_t> in = {0, 1, -1, 2, -2, 16384, -16384, 12345, 32767, -32768};
  const std::vector<std::int16_t> expected = {0, 0, 0, 1, -1, 16383, -16383, 12344, 32766, -32767};
  EXPECT_EQ(convert({16000, 1, 16, false}, s16_bytes(in)), expected);
}

TEST(Pcm16kConverter, FortyEightKilohertzStereoFloatKeepsEveryThirdFrameMean) {
  const Bytes in = f32_bytes({
      0.9f, 0.9f,   0.9f, 0.9f,   0.5f, 0.25f,    // third frame: mean 0.375
      0.9f, 0.9f,   0.9f, 0.9f,   -0.5f, -0.3f,   // mean -0.4: truncated toward zero
      0.9f, 0.9f,   0.9f, 0.9f,   1.0f, 0.0f,     // mean 0.5
      0.9f, 0.9f,                                 // a frame short of the next output
  });
  EXPECT_EQ(convert({48000, 2, 32, true}, in), (std::vector<std::int16_t>{12287, -13106, 16383}));
}

TEST(Pcm16kConverter, DecodesEachSampleWidth) {
  struct Case {
    const char* what;
    CaptureFormat format;
    Bytes frame;
    std::int16_t expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"u8 lowest", {16000, 1, 8, false}, {0x00}, -32767},
      {"u8 middle", {16000, 1, 8, false}, {0x80}, 0},
      {"u8 half", {16000, 1, 8, false}, {0xC0}, 16383},
      {"u8 highest", {16000, 1, 8, false}, {0xFF}, 32511},
      {"s24 half", {16000, 1, 24, false}, {0x00, 0x00, 0x40}, 16383},
      {"s24 minus half", {16000, 1, 24, false}, {0x00, 0x00, 0xC0}, -16383},
      {"s24 lowest", {16000, 1, 24, false}, {0x00, 0x00, 0x80}, -32767},
      {"s24 highest", {16000, 1, 24, false}, {0xFF, 0xFF, 0x7F}, 32766},
      {"s24 minus one step", {16000, 1, 24, false}, {0xFF, 0xFF, 0xFF}, 0},
      {"s32 half", {16000, 1, 32, false}, {0x00, 0x00, 0x00, 0x40}, 16383},
      {"s32 minus half", {16000, 1, 32, false}, {0x00, 0x00, 0x00, 0xC0}, -16383},
      {"s32 lowest", {16000, 1, 32, false}, {0x00, 0x00, 0x00, 0x80}, -32767},
      {"s32 highest", {16000, 1, 32, false}, {0xFF, 0xFF, 0xFF, 0x7F}, 32766},
      {"f32 half", {16000, 1, 32, true}, f32_bytes({0.5f}), 16383},
      {"f32 minus quarter", {16000, 1, 32, true}, f32_bytes({-0.25f}), -8191},
      {"f32 NaN", {16000, 1, 32, true}, f32_bytes({nan}), 0},
      {"f32 NaN in one channel", {16000, 2, 32, true}, f32_bytes({nan, 0.5f}), 0},
      {"f32 +2.0 clamps", {16000, 1, 32, true}, f32_bytes({2.0f}), 32767},
      {"f32 -2.0 clamps", {16000, 1, 32, true}, f32_bytes({-2.0f}), -32767},
      {"f32 infinity clamps", {16000, 1, 32, true}, f32_bytes({inf}), 32767},
      // A 16-bit stream marked float is still integer: only 32-bit samples can be floats.
      {"s16 marked float", {16000, 1, 16, true}, s16_bytes({16384}), 16383},
      // Widths it cannot read are silence, one sample per frame still.
      {"12-bit", {16000, 1, 12, false}, {0x7F}, 0},
      {"64-bit float", {16000, 1, 64, true}, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert(c.format, c.frame), std::vector<std::int16_t>{c.expected}) << c.what;
  }
}

TEST(Pcm16kConverter, AveragesEveryChannelOfAWideFrame) {
  const std::uint16_t channels = 65535;
  Bytes frame;
  for (std::uint32_t i = 0; i < channels; ++i) put_le(frame, i % 2 == 0 ? 0x4000 : 0xC000, 2);
  frame.push_back(0x00);  // the start of a frame that never completes
  // 32768 channels at +0.5, 32767 at -0.5: the mean is 0.5 / 65535.
  EXPECT_EQ(convert({16000, channels, 16, false}, frame), std::vector<std::int16_t>{0});
  Bytes loud;
  for (std::uint32_t i = 0; i < channels; ++i) put_le(loud, 0x4000, 2);
  EXPECT_EQ(convert({16000, channels, 16, false}, loud), std::vector<std::int16_t>{16383});
}

TEST(Pcm16kConverter, FormatsWithoutWholeFramesGiveNothing) {
  struct Case {
    const char* what;
    CaptureFormat format;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"no channels", {16000, 0, 16, false}, 64},
      {"under a byte per sample", {16000, 1, 7, false}, 64},
      {"part of one frame", {16000, 2, 32, true}, 7},
      {"no bytes", {16000, 1, 16, false}, 0},
      {"no rate", {0, 1, 16, false}, 64},
  };
  for (const Case& c : cases) {
    Pcm16kConverter converter{c.format, 0.25};
    Bytes out = {0xAB};
    convert_to_pcm16k(converter, Bytes(c.bytes, 0x40), out);
    EXPECT_EQ(out, Bytes{0xAB}) << c.what;
    EXPECT_EQ(converter.phase, 0.25) << c.what;
  }
}

TEST(Pcm16kConverter, AppendsAfterWhatTheBufferHolds) {
  Pcm16kConverter converter{{16000, 1, 16, false}};
  Bytes out = {0x01, 0x02};
  convert_to_pcm16k(converter, s16_bytes({16384, -16384, 7}), out);
  EXPECT_EQ(samples_of(out), (std::vector<std::int16_t>{0x0201, 16383, -16383, 6}));
}

Bytes varied_s16_stereo(std::size_t frames) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < 2 * frames; ++i) samples.push_back(static_cast<std::int16_t>((i * 7919) % 65536 - 32768));
  return s16_bytes(samples);
}

TEST(Pcm16kConverter, PhaseCarriesAcrossPacketsAtEveryFrameBoundary) {
  const CaptureFormat format{44100, 2, 16, false};
  const std::size_t frames = 500;
  const Bytes packet = varied_s16_stereo(frames);
  Pcm16kConverter whole_converter{format};
  Bytes whole;
  convert_to_pcm16k(whole_converter, packet, whole);
  EXPECT_EQ(whole.size(), 2u * 181);  // 500 / 2.75625 = 181.4

  for (std::size_t split = 0; split <= frames; ++split) {
    Pcm16kConverter converter{format};
    Bytes parts;
    const std::span<const std::uint8_t> all(packet);
    convert_to_pcm16k(converter, all.first(split * 4), parts);
    convert_to_pcm16k(converter, all.subspan(split * 4), parts);
    ASSERT_EQ(parts, whole) << "split after frame " << split;
    EXPECT_EQ(converter.phase, whole_converter.phase);
  }
}

TEST(Pcm16kConverter, BelowSixteenKilohertzHoldsEachFrame) {
  std::vector<std::int16_t> in;
  for (int i = 0; i < 8000; ++i) in.push_back(static_cast<std::int16_t>(i * 4 - 16000));
  const std::vector<std::int16_t> out = convert({8000, 1, 16, false}, s16_bytes(in));
  ASSERT_EQ(out.size(), 16000u);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto expected = static_cast<std::int16_t>(in[i] / 32768.0 * 32767.0);
    ASSERT_EQ(out[2 * i], expected) << i;
    ASSERT_EQ(out[2 * i + 1], expected) << i;
  }
}

TEST(Pcm16kConverter, SlowRatesGiveSixteenThousandSamplesASecond) {
  for (std::uint32_t rate : {1000u, 8000u, 11025u, 12000u, 16000u, 22050u, 44100u, 48000u, 96000u}) {
    const std::vector<std::int16_t> out = convert({rate, 1, 8, false}, Bytes(rate, 0x80));
    // One second of frames; the carried phase may leave the last sample for the next packet.
    EXPECT_GE(out.size(), 15999u) << rate;
    EXPECT_LE(out.size(), 16000u) << rate;
  }
}

TEST(Pcm16kConverter, ExtensibleIntegerEndpointDecodesAsIntegers) {
  MixFormat mix{16000, 1, 32, kWaveFormatExtensible, kSubtypePcm};
  // 0x40000000 is half scale as an integer, 2.0 as a float.
  EXPECT_EQ(convert(capture_format_of(mix), {0x00, 0x00, 0x00, 0x40}), std::vector<std::int16_t>{16383});
  mix.sub_format = kSubtypeIeeeFloat;
  EXPECT_EQ(convert(capture_format_of(mix), f32_bytes({0.5f})), std::vector<std::int16_t>{16383});
}

}  // namespace
}  // namespace tavn
