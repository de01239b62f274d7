// SPDX-License-Identifier: Apache-2.0
// One step of the status bar's widening, every 16 ms while it animates: the cross-fade of its
// collapsed and expanded frames (painted once per change and kept) and the present onto its
// layered window, at 96 DPI. A step must take at most 0.5 ms.
#include <benchmark/benchmark.h>

#include <optional>

#include "gfx/status_bar_painter.h"
#include "gfx/theme_palette.h"
#include "platform/window_system/window_objects.h"
#include "text_catalog/ui_strings.h"
#include "ui/layered_present.h"
#include "ui/status_bar_fade.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

constexpr std::string_view kBarClass = "StatusBarFadeBench";

void BM_StatusBarFadeStep(benchmark::State& state) {
  StatusBarInput input;
  input.strings = ui_string_tables(UiLanguage::Zh);
  input.colors = status_bar_colors(tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal));
  input.show_emoji = true;
  const std::optional<StatusBarPaint> collapsed = paint_status_bar(input, warm_font_store(), true, false);
  const std::optional<StatusBarPaint> expanded = paint_status_bar(input, warm_font_store(), false, false);
  (void)register_class(WindowClass{std::string(kBarClass), {}, 0});
  CreateWindowParams params;
  params.ex_style = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;
  params.class_name = std::string(kBarClass);
  params.style = kWsPopup;
  const std::optional<WindowHandle> bar = create_window_ex(params);
  if (!collapsed || !expanded || !bar) {
    state.SkipWithError("the bar's frames or window could not be made");
    return;
  }
  std::uint64_t elapsed = 0;
  for (auto _ : state) {
    elapsed = (elapsed + 16) % kStatusBarAnimationMs;
    const float value = eased_anim_value(0.0F, 1.0F, elapsed + 1);
    const std::optional<StatusBarPaint> frame = cross_fade_status_bar(*collapsed, *expanded, value, true, 96);
    if (frame) benchmark::DoNotOptimize(present_layered(*bar, frame->picture, 1500, 900, 255));
  }
  state.counters["expanded_width"] = expanded->width;
  (void)destroy_window(*bar);
  (void)unregister_class(kBarClass);
}
BENCHMARK(BM_StatusBarFadeStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
