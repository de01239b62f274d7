// SPDX-License-Identifier: Apache-2.0
// A focus reported again for the same document, as the key path does when a report is pending:
// the private-field probe, 64 units of text before the caret, the native mode read and pushed,
// no FocusChanged sent. Median at most 15 us over a channel that never connects; the same against
// the service's real socket server is measured apart, its ProfileChanged round trip included.
// Run pinned, e.g. taskset -c 2 build/benchmarks/tip_focus_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "sim/host.h"
#include "tip_bench_service.h"
#include "text_service.h"
#include "tip_log.h"
#include "utf16_text.h"

namespace tavn {
namespace {

using tip::CTextService;

constexpr std::size_t kTextLength = 200;

tip::PipeClientSystem silent_pipe() {
  tip::PipeClientSystem system = tip::real_pipe_client_system();
  system.identity = [] { return tip::PrimaryIdentity::LocalSystem; };
  return system;
}

struct FocusedDocument {
  explicit FocusedDocument(tip::PipeClientSystem pipe) {
    tip::init_log_file_over(std::nullopt);
    service = new CTextService(std::move(pipe));
    if (!host.activate_text_service(service, 0)) throw std::runtime_error("activation failed");
    context = host.focus_new_document(std::u16string(kTextLength, u'字'));
    context->set_selection(kTextLength, kTextLength);
    service->UpdateInputScope(context.get());
    if (service->focus_report_pending()) throw std::runtime_error("the focus was not reported");
  }
  ~FocusedDocument() {
    (void)host.unload_text_service();
    service->Release();
  }
  void report_again(benchmark::State& state) {
    const std::uint64_t epoch = service->focus_epoch();
    service->UpdateInputScope(context.get());
    if (service->focus_epoch() != epoch || service->focus_report_pending()) state.SkipWithError("not the same focus");
  }

  sim::SimHost host;
  CTextService* service = nullptr;
  com::ComPtr<sim::SimContext> context;
};

void BM_TipSameFocusReport(benchmark::State& state) {
  FocusedDocument document(silent_pipe());
  for (auto _ : state) document.report_again(state);
}
BENCHMARK(BM_TipSameFocusReport);

void BM_TipSameFocusReportWithService(benchmark::State& state) {
  tip::init_log_file_over(std::nullopt);
  TipBenchService service;
  FocusedDocument document(service.pipe_system());
  for (auto _ : state) document.report_again(state);
}
BENCHMARK(BM_TipSameFocusReportWithService);

}  // namespace
}  // namespace tavn
