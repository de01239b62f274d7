// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whatever the capture stream delivers becomes 16 kHz mono signed 16-bit little-endian PCM, the
// only form the speech stream takes. Channels are averaged; the rate is changed by keeping or
// repeating whole frames (no interpolation, no filter), so at 16 kHz and above each frame gives at
// most one sample, and below 16 kHz each frame is held for as many samples as its time covers.
#include <cstdint>
#include <span>
#include <vector>

#include "audio_pcm/capture_format.h"

namespace tavn {

inline constexpr std::uint32_t kPcm16kRate = 16000;

// One per opened stream, never reset between packets: `phase` carries the resampling position
// from one packet to the next.
struct Pcm16kConverter {
  CaptureFormat format;
  double phase = 0.0;
};

// Appends the converted samples of the whole frames of `bytes` to `out` (a trailing part frame is
// dropped). A format without a byte per frame, or without a rate, gives nothing and leaves the
// phase as it was.
void convert_to_pcm16k(Pcm16kConverter& converter, std::span<const std::uint8_t> bytes,
                       std::vector<std::uint8_t>& out);

}  // namespace tavn
