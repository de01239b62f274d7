// SPDX-License-Identifier: Apache-2.0
#pragma once
// The loudness of one chunk of 16 kHz mono PCM, for the HUD's level meter: 0 at -60 dBFS and
// below, 1 at full scale, linear in decibels between; and the byte of the level history a peak
// becomes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavn {

// `chunk` holds little-endian s16 samples; an odd last byte is not a sample.
float chunk_level(std::span<const std::uint8_t> chunk);

// The peak level x 255, rounded half away from zero, within [0, 255]; a peak that is not a number
// reads 0.
std::uint8_t level_entry(float peak);

// Truncates the buffer to `length` bytes or extends it with zero bytes: a last part chunk is
// padded with silence this way.
void resize_bytes(std::vector<std::uint8_t>& buffer, std::size_t length);

}  // namespace tavn
