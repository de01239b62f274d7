// SPDX-License-Identifier: Apache-2.0
#include "audio_pcm/pcm16k_converter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace tavn {
namespace {

std::uint32_t read_u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

double decode_u8(const std::uint8_t* p) { return (static_cast<int>(p[0]) - 128) / 128.0; }

double decode_s16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8)) / 32768.0;
}

double decode_s24(const std::uint8_t* p) {
  std::int32_t value = p[0] | p[1] << 8 | p[2] << 16;
  if (value & 0x800000) value -= 0x1000000;
  return value / 8388608.0;
}

double decode_s32(const std::uint8_t* p) { return static_cast<std::int32_t>(read_u32(p)) / 2147483648.0; }

double decode_f32(const std::uint8_t* p) { return std::bit_cast<float>(read_u32(p)); }

// A width the converter cannot read is silence, frame timing kept.
double decode_none(const std::uint8_t*) { return 0.0; }

void append_sample(double mean, std::vector<std::uint8_t>& out) {
  std::int16_t sample = 0;
  if (!std::isnan(mean)) {
    double scaled = (mean < -1.0 ? -1.0 : mean > 1.0 ? 1.0 : mean) * 32767.0;
    if (scaled < -32768.0) scaled = -32768.0;
    if (scaled > 32767.0) scaled = 32767.0;
    sample = static_cast<std::int16_t>(scaled);  // truncates toward zero
  }
  const auto bits = static_cast<std::uint16_t>(sample);
  out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  out.push_back(static_cast<std::uint8_t>(bits >> 8));
}

// The decoder is a template argument so that the frame loop has no per-sample branch on the format.
template <double (*Decode)(const std::uint8_t*)>
void convert_frames(Pcm16kConverter& converter, const std::uint8_t* data, std::size_t frames, std::size_t width,
                    std::vector<std::uint8_t>& out) {
  const std::size_t channels = converter.format.channels;
  const double ratio = converter.format.sample_rate / static_cast<double>(kPcm16kRate);
  double phase = converter.phase;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    double sum = 0.0;
    for (std::size_t channel = 0; channel < channels; ++channel, data += width) sum += Decode(data);
    const double mean = sum / static_cast<double>(channels);
    phase += 1.0;
    // A loop, not a test: below 16 kHz one frame covers more than one output sample.
    while (phase >= ratio) {
      phase -= ratio;
      append_sample(mean, out);
    }
  }
  converter.phase = phase;
}

// Samples `frames` frames can give: one each at 16 kHz and above, else the frame's share of
// 16000 rounded up, plus the one the carried phase may add.
std::size_t most_samples(std::uint32_t sample_rate, std::size_t frames) {
  if (sample_rate >= kPcm16kRate) return frames;
  return frames * (kPcm16kRate / sample_rate + 1) + 1;
}

}  // namespace

void convert_to_pcm16k(Pcm16kConverter& converter, std::span<const std::uint8_t> bytes,
                       std::vector<std::uint8_t>& out) {
  const CaptureFormat& format = converter.format;
  const std::size_t width = format.bits / 8;
  const std::size_t frame_size = std::size_t{format.channels} * width;
  // Without a rate no frame ever reaches an output sample; the phase would never come down.
  if (frame_size == 0 || format.sample_rate == 0) return;
  const std::size_t frames = bytes.size() / frame_size;
  if (frames == 0) return;
  // Grown once per packet, geometrically, so that a caller appending packets stays linear.
  const std::size_t needed = out.size() + 2 * most_samples(format.sample_rate, frames);
  if (out.capacity() < needed) out.reserve(std::max(needed, 2 * out.capacity()));
  const std::uint8_t* data = bytes.data();
  switch (format.bits) {
    case 8: return convert_frames<decode_u8>(converter, data, frames, width, out);
    case 16: return convert_frames<decode_s16>(converter, data, frames, width, out);
    case 24: return convert_frames<decode_s24>(converter, data, frames, width, out);
    case 32:
      if (format.is_float) return convert_frames<decode_f32>(converter, data, frames, width, out);
      return convert_frames<decode_s32>(converter, data, frames, width, out);
    default: return convert_frames<decode_none>(converter, data, frames, width, out);
  }
}

}  // namespace tavn
