// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a capture stream delivers, as the converter reads it, and how a device's mix format maps
// onto it. The format tags and sub-format identifiers are the values Windows audio devices
// report, so a device description reads the same on every backend.
#include <array>
#include <cstdint>
#include <string>

namespace tavn {

struct CaptureFormat {
  std::uint32_t sample_rate = 0;  // frames per second
  std::uint16_t channels = 0;     // interleaved channels per frame
  std::uint16_t bits = 0;         // bits per sample
  bool is_float = false;          // 32-bit samples are IEEE floats, not signed integers

  bool operator==(const CaptureFormat&) const = default;
};

// A sub-format identifier in its memory layout: Data1 to Data3 little-endian, then Data4's bytes.
using FormatGuid = std::array<std::uint8_t, 16>;

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatIeeeFloat = 3;
inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

// 00000001-0000-0010-8000-00aa00389b71
inline constexpr FormatGuid kSubtypePcm = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                           0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
// 00000003-0000-0010-8000-00aa00389b71
inline constexpr FormatGuid kSubtypeIeeeFloat = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

// A device's mix format as the capture device reports it; `sub_format` counts only for an
// extensible format.
struct MixFormat {
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  std::uint16_t bits = 0;
  std::uint16_t format_tag = 0;
  FormatGuid sub_format{};
};

// Channels 0 read as 1 and widths below 9 bits as 8. An extensible format is float exactly when
// its sub-format says IEEE float: a 32-bit integer endpoint is integer, whatever its width.
CaptureFormat capture_format_of(const MixFormat& mix);

// The INFO line written once the stream is open.
std::string capture_format_log_line(const CaptureFormat& format, bool auto_converted);

}  // namespace tavn
