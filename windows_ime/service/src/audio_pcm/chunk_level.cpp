// SPDX-License-Identifier: Apache-2.0
#include "audio_pcm/chunk_level.h"

#include <algorithm>
#include <cmath>

namespace tavn {

float chunk_level(std::span<const std::uint8_t> chunk) {
  const std::size_t samples = chunk.size() / 2;
  if (samples == 0) return 0.0f;
  double sum = 0.0;
  for (std::size_t i = 0; i < samples; ++i) {
    const auto raw = static_cast<std::uint16_t>(chunk[2 * i] | chunk[2 * i + 1] << 8);
    const double value = static_cast<std::int16_t>(raw) / 32768.0;
    sum += value * value;
  }
  const double mean_square = sum / static_cast<double>(samples);
  if (mean_square == 0.0) return 0.0f;
  const double decibels = 20.0 * std::log10(std::sqrt(mean_square));
  return static_cast<float>(std::clamp((decibels + 60.0) / 60.0, 0.0, 1.0));
}

std::uint8_t level_entry(float peak) {
  const double scaled = static_cast<double>(peak) * 255.0;
  if (!(scaled > 0.0)) return 0;  // also a peak that is not a number
  if (scaled >= 255.0) return 255;
  return static_cast<std::uint8_t>(std::round(scaled));  // halves away from zero
}

void resize_bytes(std::vector<std::uint8_t>& buffer, std::size_t length) { buffer.resize(length, 0); }

}  // namespace tavn
