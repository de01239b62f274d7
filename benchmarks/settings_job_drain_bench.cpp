// SPDX-License-Identifier: Apache-2.0
// WM_APP+7 taking a hundred results at once on the window thread: every result applied in order
// with its toast, then the page rebuilt and laid out once, the poll timer set and the text fields
// and tip brought up to date, with every Debian font at 1000 × 720 over the about page.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "control/job_event.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "settings_bench_window.h"
#include "window/job_results.h"
#include "window/window_messages.h"
#include "window/settings_wndproc.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn {
namespace {

namespace ev = settings_control::job_event;
using settings_control::JobEvent;

constexpr int kResults = 100;

void queue_results() {
  for (int i = 0; i < kResults; ++i) {
    settings_window::count_job_started();
    JobEvent event = i % 2 == 0 ? JobEvent{"结果 " + std::to_string(i), ev::Done{}}
                                : JobEvent{"已是最新版本", ev::UpdateChecked{}};
    settings_window::post_job_result(std::move(event), true);
  }
  // The posted WM_APP+7s are taken unrun: the benchmark drains once for all of them. The frame
  // the last drain asked for is not painted (a window with something to paint answers WM_PAINT
  // again), so the count is bounded.
  WindowMessage message;
  for (int i = 0; i < 4 * kResults && peek_message(message, true); ++i) {
    if (message.message == kWmPaint) (void)validate_rect(message.window);
  }
}

void BM_DrainHundredResults(benchmark::State& bench) {
  TmpfsFolder folder("job-drain-bench");
  (void)register_class(
      WindowClass{.name = "JobDrainBenchSettings", .plain_procedure = settings_window::settings_wndproc});
  (void)bench_window_state(folder.path(), "about");  // the sources WM_CREATE builds with
  CreateWindowParams params;
  params.class_name = "JobDrainBenchSettings";
  params.style = kWsOverlappedWindow;
  params.width = 1016;
  params.height = 728;
  const std::optional<WindowHandle> window = create_window_ex(params);
  if (!window) {
    bench.SkipWithError("no settings window");
  } else {
    {
      settings_window::StateBorrow state = settings_window::window_state_cell().borrow("bench");
      *state.get() = bench_window_state(folder.path(), "about");
    }
    for (auto _ : bench) {
      bench.PauseTiming();
      queue_results();
      bench.ResumeTiming();
      // The whole message as the procedure takes it: the drain, then the fields, tip and frame.
      benchmark::DoNotOptimize(send_message(*window, settings_window::kJobResultsMessage, 0, 0));
    }
    (void)destroy_window(*window);
  }
  (void)unregister_class("JobDrainBenchSettings");
  settings_window::replace_window_state_sources(std::nullopt);
}
BENCHMARK(BM_DrainHundredResults)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
