// SPDX-License-Identifier: Apache-2.0
// The audio message of one 1280-byte chunk (40 ms of 16 kHz mono PCM), built on the stream thread
// for every chunk as it is taken from the channel: it must take at most 5 µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "voice/asr_messages.h"

namespace tavn {
namespace {

void BM_AsrAudioFrame1280(benchmark::State& run) {
  std::vector<std::uint8_t> chunk(1280);
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<std::uint8_t>(i * 31 + 7);
  for (auto _ : run) {
    std::string frame = asr_audio_frame(chunk);
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_AsrAudioFrame1280);

}  // namespace
}  // namespace tavn
