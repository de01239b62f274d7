// SPDX-License-Identifier: Apache-2.0
// The capture thread's per-packet work: converting 40 ms of a 48 kHz stereo float endpoint to
// 16 kHz mono, and measuring one 1280-byte chunk for the level meter.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio_pcm/chunk_level.h"
#include "audio_pcm/pcm16k_converter.h"

namespace {

using namespace tavn;

// Measures the conversion of one synthetic stereo packet and the level of one synthetic mono
// chunk, as two independent benchmarks. Each builds its sine input as little-endian bytes before
// timing, so the loops hold only the audio code. The converter and its output buffer live across
// iterations, as they would for successive packets of one stream.
void BM_ConvertStereoFloat48k(benchmark::State& state) {
  constexpr std::size_t kFrames = 1920;  // 40 ms
  std::vector<std::uint8_t> packet;
  for (std::size_t i = 0; i < 2 * kFrames; ++i) {
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(0.6 * std::sin(0.01 * static_cast<double>(i))));
    // Low byte first: 0.6f has the bits 0x3F19999A and is stored as 9A 99 19 3F.
    for (int b = 0; b < 4; ++b) packet.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
  }
  Pcm16kConverter converter{{48000, 2, 32, true}};
  std::vector<std::uint8_t> out;
  // 40 ms at 16 kHz is 640 samples or 1280 bytes; twice that is reserved, and clear() keeps the
  // capacity between iterations.
  out.reserve(2560);
  for (auto _ : state) {
    out.clear();
    convert_to_pcm16k(converter, packet, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_ConvertStereoFloat48k);

void BM_ChunkLevel(benchmark::State& state) {
  std::vector<std::uint8_t> chunk;
  for (int i = 0; i < 640; ++i) {
    const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(12000 * std::sin(0.05 * i)));
    chunk.push_back(static_cast<std::uint8_t>(sample & 0xFF));
    chunk.push_back(static_cast<std::uint8_t>(sample >> 8));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(level_entry(chunk_level(chunk)));
  }
}
BENCHMARK(BM_ChunkLevel);

}  // namespace
