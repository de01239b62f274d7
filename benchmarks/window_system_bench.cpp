// SPDX-License-Identifier: Apache-2.0
// The window system on the paths every key and every frame take: a candidate-window-sized present
// (the stored copy of the picture), and an injected key through one low-level hook to the window
// procedure of the focused window.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_hooks.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"

namespace tavn {
namespace {

WindowHandle make_window(const char* class_name, std::uint32_t ex_style, WindowProc procedure) {
  (void)register_class(WindowClass{class_name, std::move(procedure), 0});
  CreateWindowParams params;
  params.class_name = class_name;
  params.style = kWsPopup;
  params.ex_style = ex_style;
  params.width = 400;
  params.height = 300;
  return create_window_ex(params).value();
}

void BM_PresentLayered400x300(benchmark::State& state) {
  const WindowHandle window = make_window("BenchPresent", kWsExLayered | kWsExNoActivate, {});
  (void)show_window(window, kSwShowNa);
  std::vector<std::uint32_t> pixels(400 * 300, 0x80402010U);
  std::int32_t x = 0;
  for (auto _ : state) {
    pixels[0] = static_cast<std::uint32_t>(x);
    // A window that follows the caret moves on most presents.
    benchmark::DoNotOptimize(update_layered_window(window, WindowPoint{x & 63, 100}, 400, 300, pixels, 255));
    ++x;
  }
  (void)destroy_window(window);
}
BENCHMARK(BM_PresentLayered400x300)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_InjectedKeyThroughALowLevelHook(benchmark::State& state) {
  std::uint64_t keys = 0;
  const WindowHandle window =
      make_window("BenchKeys", 0, [&keys](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
        if (m == kWmKeyDown) ++keys;
        return def_window_proc(w, m, wp, lp);
      });
  (void)show_window(window, kSwShow);
  HookHandle hook;
  hook = set_windows_hook(HookKind::KeyboardLowLevel, [&hook](int code, std::uintptr_t wparam, std::intptr_t lparam) {
    return call_next_hook(hook, code, wparam, lparam);
  });
  for (auto _ : state) {
    key_down('A');
    benchmark::DoNotOptimize(process_queued_messages());
  }
  state.counters["keys"] = static_cast<double>(keys);
  (void)unhook_windows_hook(hook);
  (void)destroy_window(window);
}
BENCHMARK(BM_InjectedKeyThroughALowLevelHook)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
