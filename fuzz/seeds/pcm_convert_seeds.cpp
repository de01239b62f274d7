// SPDX-License-Identifier: Apache-2.0
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "seeds/seed_registry.h"

namespace {

// Builds inputs for the PCM converter: a ten-byte header that describes the format, followed by a
// packet of samples. The packets are either a byte pattern or exact float values, and both go
// through the same header builder. The formats range from common capture rates to zero rates, zero
// channels and packets that end inside a frame.
void put_le(std::string& bytes, std::uint32_t value, int width) {
  // The lowest byte goes first, whatever the host's byte order: 16000 is 0x3E80, so a width of 4
  // gives 80 3E 00 00.
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// The fuzz target's header (rate, channels, bits, float flag, split frame) and a packet.
std::string input(std::uint32_t rate, std::uint16_t channels, std::uint8_t bits, bool is_float,
                  std::uint16_t split, const std::string& packet) {
  // The order and widths here, 4 + 2 + 1 + 1 + 2 bytes, must match what the target reads, or every
  // seed would be taken for another format.
  std::string bytes;
  put_le(bytes, rate, 4);
  put_le(bytes, channels, 2);
  bytes.push_back(static_cast<char>(bits));
  bytes.push_back(is_float ? 1 : 0);
  put_le(bytes, split, 2);
  return bytes + packet;
}

std::string ramp(std::size_t bytes) {
  std::string packet;
  // Because 37 is odd, the pattern runs through all 256 byte values before it repeats; it starts
  // 11, 48, 85, and at i = 7 the sum 270 wraps to 14.
  for (std::size_t i = 0; i < bytes; ++i) packet.push_back(static_cast<char>(i * 37 + 11));
  return packet;
}

std::string floats(const std::vector<float>& samples) {
  std::string packet;
  // The cast keeps the exact bits, so NaN and out-of-range samples reach the packet unchanged.
  for (float s : samples) put_le(packet, std::bit_cast<std::uint32_t>(s), 4);
  return packet;
}

}  // namespace

TAVN_FUZZ_SEEDS(pcm_convert) {
  const float nan = __builtin_nanf("");
  // In "part-frame" a stereo float frame takes 8 bytes, so 13 bytes make one whole frame and 5
  // left over. In "wide-frame" one frame would need 65535 bytes, and the packet has 200.
  return {
      {"16k-mono-s16", input(16000, 1, 16, false, 5, ramp(64))},
      {"48k-stereo-f32", input(48000, 2, 32, true, 2, floats({0.9f, 0.9f, 0.5f, 0.25f, -0.5f, -0.3f, 1.0f, 0.0f}))},
      {"f32-nan-and-clamps", input(16000, 1, 32, true, 1, floats({nan, 2.0f, -2.0f, 0.5f}))},
      {"8k-u8", input(8000, 1, 8, false, 3, ramp(16))},
      {"24k-s24", input(24000, 2, 24, false, 1, ramp(48))},
      {"48k-s32", input(48000, 1, 32, false, 4, ramp(64))},
      {"44k1-stereo-s16", input(44100, 2, 16, false, 7, ramp(400))},
      {"1hz", input(1, 1, 16, false, 1, ramp(8))},
      {"rate-0", input(0, 1, 16, false, 1, ramp(8))},
      {"no-channels", input(16000, 0, 16, false, 0, ramp(8))},
      {"12-bit", input(16000, 1, 12, false, 2, ramp(8))},
      {"wide-frame", input(16000, 65535, 8, false, 1, ramp(200))},
      {"part-frame", input(48000, 2, 32, true, 0, ramp(13))},
  };
}
