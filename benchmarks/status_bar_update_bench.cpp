// SPDX-License-Identifier: Apache-2.0
// The status bar's update when nothing it shows has changed: it runs at the start of every repaint
// of the host window, so of nearly every key press. It must take at most 5 µs.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "platform/window_system/window_objects.h"
#include "shared_state/ui_handle.h"
#include "ui/status_bar.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

void BM_StatusBarUnchangedUpdate(benchmark::State& state) {
  auto ui = std::make_shared<UiHandle>();
  ui->current_language.store(Language::Zh);
  (*ui->state.lock())->profile_active = true;
  *ui->settings_copy.lock().value() = std::make_shared<const Settings>();
  (void)register_class(WindowClass{std::string(kStatusBarClass), status_bar_wndproc, 0});
  CreateWindowParams params;
  params.ex_style = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;
  params.class_name = std::string(kStatusBarClass);
  params.style = kWsPopup;
  const std::optional<WindowHandle> bar = create_window_ex(params);
  if (!bar) {
    state.SkipWithError("the bar's window could not be made");
    return;
  }
  std::unique_ptr<StatusBarState> bar_state = new_status_bar_state(*bar, ui, nullptr, &warm_font_store());
  (void)set_window_long(*bar, WindowLong::UserData, reinterpret_cast<std::intptr_t>(bar_state.get()));
  status_bar_update(*bar_state);
  if (!bar_state->visible) {
    state.SkipWithError("the bar did not show");
    return;
  }
  const std::uint64_t paints = bar_state->painter_cache.frames_painted;
  for (auto _ : state) status_bar_update(*bar_state);
  if (bar_state->painter_cache.frames_painted != paints) state.SkipWithError("an unchanged update painted");
  (void)set_window_long(*bar, WindowLong::UserData, 0);
  (void)destroy_window(*bar);
  (void)unregister_class(kStatusBarClass);
}
BENCHMARK(BM_StatusBarUnchangedUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
