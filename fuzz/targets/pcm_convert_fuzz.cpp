// SPDX-License-Identifier: Apache-2.0
// A capture device may report any mix format and hand over any bytes. Whatever they are, the
// converter ends, writes whole little-endian samples, gives no more than the frames' time at
// 16 kHz allows (exactly one per frame at 16 kHz), and converting a packet in two parts split at a
// frame gives the bytes of converting it whole.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "audio_pcm/pcm16k_converter.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

// Input frames are capped so that a rate of 1 Hz (16000 samples a frame) stays a quick run.
constexpr std::size_t kMostFrames = 64;

std::uint32_t read_le(const std::uint8_t* p, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value |= std::uint32_t{p[i]} << (8 * i);
  return value;
}

}  // namespace

// The input: sample rate (4 bytes), channels (2), bits (1), float flag (1), split frame (2), then
// the packet.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeader = 10;
  if (size < kHeader) return 0;
  CaptureFormat format;
  format.sample_rate = read_le(data, 4);
  format.channels = static_cast<std::uint16_t>(read_le(data + 4, 2));
  format.bits = data[6];
  format.is_float = (data[7] & 1) != 0;
  const std::size_t split_raw = read_le(data + 8, 2);
  std::span<const std::uint8_t> packet = tavn::fuzz::as_bytes(data + kHeader, size - kHeader);

  const std::size_t frame_size = std::size_t{format.channels} * (format.bits / 8);
  const std::size_t frames = frame_size == 0 ? 0 : packet.size() / frame_size;
  if (frames > kMostFrames) packet = packet.first(kMostFrames * frame_size);
  const std::size_t kept_frames = frames > kMostFrames ? kMostFrames : frames;

  Pcm16kConverter whole_converter{format};
  std::vector<std::uint8_t> whole;
  convert_to_pcm16k(whole_converter, packet, whole);
  CHECK(whole.size() % 2 == 0);
  const std::size_t samples = whole.size() / 2;
  if (format.sample_rate == 0 || kept_frames == 0) {
    CHECK(samples == 0);
  } else {
    const std::size_t per_frame = (16000 + format.sample_rate - 1) / format.sample_rate;
    CHECK(samples <= kept_frames * per_frame + 1);
    if (format.sample_rate >= 16000) CHECK(samples <= kept_frames);
    if (format.sample_rate == 16000) CHECK(samples == kept_frames);
    CHECK(whole_converter.phase >= 0.0);
    CHECK(whole_converter.phase < format.sample_rate / 16000.0);
  }

  const std::size_t split = kept_frames == 0 ? 0 : split_raw % (kept_frames + 1);
  Pcm16kConverter parts_converter{format};
  std::vector<std::uint8_t> parts;
  convert_to_pcm16k(parts_converter, packet.first(split * frame_size), parts);
  convert_to_pcm16k(parts_converter, packet.subspan(split * frame_size), parts);
  CHECK(parts == whole);
  return 0;
}
