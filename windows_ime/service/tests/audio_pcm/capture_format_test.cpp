// SPDX-License-Identifier: Apache-2.0
#include "audio_pcm/capture_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tavn {
namespace {

FormatGuid with_last_byte(FormatGuid guid, std::uint8_t last) {
  guid[15] = last;
  return guid;
}

// A GUID as written ("00000003-0000-0010-8000-00aa00389b71") in its memory layout: Data1, Data2
// and Data3 little-endian, Data4 as written.
FormatGuid guid_from_text(std::string_view text) {
  auto hex = [&](std::size_t at) { return static_cast<std::uint8_t>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16)); };
  return {hex(6), hex(4), hex(2), hex(0), hex(11), hex(9), hex(16), hex(14),
          hex(19), hex(21), hex(24), hex(26), hex(28), hex(30), hex(32), hex(34)};
}

TEST(CaptureFormat, SubFormatsInMemoryLayout) {
  EXPECT_EQ(kSubtypeIeeeFloat, guid_from_text("00000003-0000-0010-8000-00aa00389b71"));
  EXPECT_EQ(kSubtypePcm, guid_from_text("00000001-0000-0010-8000-00aa00389b71"));
}

TEST(CaptureFormat, FromMixFormat) {
  struct Case {
    const char* what;
    MixFormat mix;
    CaptureFormat expected;
  };
  const Case cases[] = {
      {"extensible float", {48000, 2, 32, kWaveFormatExtensible, kSubtypeIeeeFloat}, {48000, 2, 32, true}},
      {"extensible 32-bit integer", {48000, 2, 32, kWaveFormatExtensible, kSubtypePcm}, {48000, 2, 32, false}},
      {"extensible 24-bit integer", {44100, 2, 24, kWaveFormatExtensible, kSubtypePcm}, {44100, 2, 24, false}},
      {"extensible, another sub-format", {48000, 2, 32, kWaveFormatExtensible, with_last_byte(kSubtypeIeeeFloat, 0x72)},
       {48000, 2, 32, false}},
      {"float tag", {48000, 1, 32, kWaveFormatIeeeFloat, {}}, {48000, 1, 32, true}},
      {"PCM 16", {16000, 1, 16, kWaveFormatPcm, {}}, {16000, 1, 16, false}},
      {"PCM tag, sub-format not read", {16000, 1, 32, kWaveFormatPcm, kSubtypeIeeeFloat}, {16000, 1, 32, false}},
      {"no channels", {16000, 0, 16, kWaveFormatPcm, {}}, {16000, 1, 16, false}},
      {"4 bits", {8000, 1, 4, kWaveFormatPcm, {}}, {8000, 1, 8, false}},
      {"0 bits", {8000, 1, 0, kWaveFormatPcm, {}}, {8000, 1, 8, false}},
      {"9 bits kept", {8000, 1, 9, kWaveFormatPcm, {}}, {8000, 1, 9, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(capture_format_of(c.mix), c.expected) << c.what;
  }
}

TEST(CaptureFormat, LogLine) {
  EXPECT_EQ(capture_format_log_line({48000, 2, 32, true}, false),
            "语音采集：48000 Hz / 2 声道 / 32 位 float（系统自动转换：false）");
  EXPECT_EQ(capture_format_log_line({16000, 1, 16, false}, true),
            "语音采集：16000 Hz / 1 声道 / 16 位（系统自动转换：true）");
}

}  // namespace
}  // namespace tavn
