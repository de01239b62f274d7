// Keys through TavnTip as the framework offers them, against the service's real socket server on
// latin: for each key of "nihao" and Space, pressed and released, the test call and the real call
// of the key event sink in a focused document of the simulated host, the focus already reported.
// Median and 99th percentile per key, beside tip_pipe_bench's bare round trip.
// Run pinned, e.g. taskset -c 2,3 build/benchmarks/tip_key_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

#include "sim/host.h"
#include "text_service.h"
#include "tip_bench_service.h"
#include "tip_log.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

struct TypingDocument {
  explicit TypingDocument(tip::PipeClientSystem pipe) {
    service = new tip::CTextService(std::move(pipe));
    if (!host.activate_text_service(service, 0)) throw std::runtime_error("activation failed");
    context = host.new_document(u"");
    (void)host.focus_document(*context);
    // The first report opens the channel, which asks for another.
    service->UpdateInputScope(context.get());
    if (service->focus_report_pending()) throw std::runtime_error("the focus was not reported");
  }
  ~TypingDocument() {
    (void)host.unload_text_service();
    service->Release();
  }

  sim::SimHost host;
  tip::CTextService* service = nullptr;
  com::ComPtr<sim::SimContext> context;
};

void BM_TipKeyTestAndRealLatin(benchmark::State& state) {
  tip::init_log_file_over(std::nullopt);
  TipBenchService service;
  TypingDocument document(service.pipe_system());
  // Virtual keys and scan codes of N I H A O and Space.
  const std::pair<std::uint32_t, std::uint32_t> keys[] = {{'N', 0x31}, {'I', 0x17}, {'H', 0x23},
                                                          {'A', 0x1E}, {'O', 0x18}, {0x20, 0x39}};
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    for (const auto& [vk, scan] : keys) {
      for (const bool up : {false, true}) {
        const auto lparam = static_cast<tsf::LPARAM>(1U | (scan << 16) | (up ? 0xC0000000U : 0U));
        tsf::BOOL tested = com::FALSE;
        tsf::BOOL eaten = com::FALSE;
        const auto start = Clock::now();
        const com::HRESULT test = up ? document.service->OnTestKeyUp(document.context.get(), vk, lparam, &tested)
                                     : document.service->OnTestKeyDown(document.context.get(), vk, lparam, &tested);
        const com::HRESULT real = up ? document.service->OnKeyUp(document.context.get(), vk, lparam, &eaten)
                                     : document.service->OnKeyDown(document.context.get(), vk, lparam, &eaten);
        const auto stop = Clock::now();
        // A key eaten on latin would be a different path from the one measured.
        if (test != com::S_OK || real != com::S_OK || tested != com::FALSE || eaten != com::FALSE) {
          state.SkipWithError("a key was eaten on latin or refused");
          return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
      }
    }
  }
  std::sort(micros.begin(), micros.end());
  if (micros.empty()) return;
  state.counters["keys"] = static_cast<double>(micros.size());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_TipKeyTestAndRealLatin)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
