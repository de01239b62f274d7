// SPDX-License-Identifier: Apache-2.0
// The level meter on every 40 ms chunk of a voice session: the chunk's level, the HUD history under
// the voice lock, and the chunk's copy sent on the audio channel (drained as the stream would).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "voice/audio_capture_thread.h"
#include "voice/voice_session.h"

namespace {

using namespace tavn;

void BM_LevelMeterSend(benchmark::State& state) {
  auto ui = std::make_shared<UiHandle>();
  // The HUD shows this capture recording, as a voice session's start has it.
  set_voice_state(*ui, 1, 1, true);
  AsrChannel channel = make_asr_channel();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  SessionCapture capture{channel.sender, std::make_shared<std::atomic<bool>>(true), ui, 1, 1, "", std::nullopt, stop};
  std::vector<std::int16_t> samples(640);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.07));
  }
  std::vector<std::uint8_t> chunk(samples.size() * 2);
  std::memcpy(chunk.data(), samples.data(), chunk.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(level_meter_send(capture, chunk));
    benchmark::DoNotOptimize(channel.receiver.try_receive());
  }
}
BENCHMARK(BM_LevelMeterSend);

}  // namespace
