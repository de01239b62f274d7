// SPDX-License-Identifier: Apache-2.0
// From one audio chunk sent on a speech stream's channel to the sink's on_partial: the stream runs
// against the loopback WebSocket server, which answers each audio message with a partial. The
// capture sends a chunk every 40 ms and waits for nothing, so each chunk here is sent once the
// previous partial came and the stream sits in its read again. The median must be at most 2 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_percentiles.h"
#include "loopback_server/websocket_server.h"
#include "voice/asr_stream.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kChunks = 500;

class PartialClock final : public AsrSink {
 public:
  void on_partial(std::string_view) override {
    {
      std::lock_guard guard(mutex_);
      arrived_.push_back(Clock::now());
    }
    changed_.notify_all();
  }
  void on_final(std::string_view) override {}
  void on_error(std::string_view) override {}
  void on_finished() override {}

  // When the count-th partial came; none within the limit.
  std::optional<Clock::time_point> wait_for(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock guard(mutex_);
    if (!changed_.wait_for(guard, limit, [&] { return arrived_.size() >= count; })) return std::nullopt;
    return arrived_[count - 1];
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Clock::time_point> arrived_;
};

void BM_AudioChunkToPartial(benchmark::State& state) {
  testdata::LoopbackWebSocketServer server({testdata::LoopbackWsScript{
      0, {testdata::LoopbackWsStep::answer_each(R"("status":1)", R"({"code":0,"data":{"status":1,"text":"你"}})")}}});
  NullLogSink log;
  AsrStreamEnv env;
  env.offline_mode = [] { return false; };
  env.ui_language = [] { return std::string("zh-CN"); };
  env.clock = [] { return Clock::now(); };
  env.log = &log;
  env.error_record = [](std::string_view, std::string, std::string) {};
  const std::vector<std::uint8_t> chunk(1280, 7);

  for (auto _ : state) {
    auto sink = std::make_shared<PartialClock>();
    AsrChannel channel = make_asr_channel();
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    std::thread stream([&, receiver = std::move(channel.receiver)]() mutable {
      asr_stream(std::move(receiver), AsrStreamRequest{base, "zh", std::nullopt}, sink, env);
    });
    std::vector<double> micros;
    for (int i = 1; i <= kChunks; ++i) {
      // Past the moment the stream went back to its read.
      std::this_thread::sleep_for(2ms);
      const auto sent = Clock::now();
      send_audio_chunk(channel.sender, chunk);
      const auto arrived = sink->wait_for(static_cast<std::size_t>(i), 2s);
      if (!arrived) break;
      micros.push_back(std::chrono::duration<double, std::micro>(*arrived - sent).count());
    }
    channel.sender.send(AsrCancel{});
    stream.join();
    if (static_cast<int>(micros.size()) != kChunks) {
      state.SkipWithError("a chunk got no partial");
      break;
    }
    report_percentiles(state, micros);
  }
}
BENCHMARK(BM_AudioChunkToPartial)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavn
