// SPDX-License-Identifier: Apache-2.0
#pragma once
// An image as its decoder gives it: its own channel layout and sample size, rows from the top,
// no padding between rows.
#include <cstdint>
#include <vector>

namespace tavn::decode {

enum class SampleType : std::uint8_t { u8, u16 };  // 16-bit samples in the host's byte order

struct DecodedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t channels = 4;  // 1 gray, 2 gray with alpha, 3 RGB, 4 RGBA
  SampleType sample = SampleType::u8;
  std::vector<std::uint8_t> samples;

  std::size_t bytes_per_pixel() const { return channels * (sample == SampleType::u16 ? 2u : 1u); }
};

// Whether a decoded buffer of this size stays within the decoder's memory limit; asked before
// anything is allocated, so a hostile header cannot make the decoder reserve it.
inline bool fits_decode_memory(std::uint64_t width, std::uint64_t height, std::uint64_t bytes_per_pixel,
                               std::uint64_t memory_limit) {
  if (width == 0 || height == 0) return true;
  if (bytes_per_pixel > memory_limit / width) return false;
  return width * bytes_per_pixel <= memory_limit / height;
}

}  // namespace tavn::decode
