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

#include "ipc/pipe_name.h"
#include "log/log_sink.h"
#include "scripted_pages/test_service_context.h"
#include "served_pipe/served_pipe.h"
#include "service_pipe_client.h"
#include "sim/host.h"
#include "temp_dir/temp_dir.h"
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

// The service's socket in a private runtime folder over a test service context.
struct Service {
  Service() {
    const std::filesystem::path runtime = testdata::make_private_runtime_folder(folder.path());
    std::filesystem::create_directories(folder.path() / "data");
    context = testdata::make_test_service_context(folder.path() / "data", log);
    pipe = pipe_socket_path(runtime);
    if (!server.start(pipe, context) || !tip::waitForPipe(tip::toWide(pipe.string()))) {
      throw std::runtime_error("the service never answered");
    }
  }
  ~Service() {
    (void)server.stop();
    context.reset();
  }
  tip::PipeClientSystem pipe_system() const {
    tip::PipeClientSystem system = tip::real_pipe_client_system();
    const std::u16string name = tip::toWide(pipe.string());
    system.identity = [] { return tip::PrimaryIdentity::Normal; };
    system.pipe_name = [name] { return name; };
    system.trace = [] { return false; };
    system.launch.try_launch_lock = [] { return std::optional<std::function<void()>>([] {}); };
    system.launch.spawn = [](const std::string&, int&) -> std::int64_t { return 0; };
    return system;
  }

  testdata::TempDir folder;
  NullLogSink log;
  std::shared_ptr<ServiceContext> context;
  std::filesystem::path pipe;
  testdata::ServedPipe server;
};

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
  Service service;
  FocusedDocument document(service.pipe_system());
  for (auto _ : state) document.report_again(state);
}
BENCHMARK(BM_TipSameFocusReportWithService);

}  // namespace
}  // namespace tavn
