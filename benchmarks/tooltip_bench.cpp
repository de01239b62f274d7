// SPDX-License-Identifier: Apache-2.0
// The mouse moving over one button calls tooltip_show again and again with the same text, owner,
// anchor, DPI and colours: that must cost a comparison, never a paint (at most 1 µs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "gfx/theme_palette.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_objects.h"
#include "ui/tooltip.h"

namespace tavn {
namespace {

// Times tooltip_show calls whose arguments never change, once after the tooltip has appeared and
// once while it is still pending. OwnedTooltip holds the owner window, the colours and the tooltip
// state, and both benchmarks call show() once before the timed loop, so the loop meets a key that
// is already set. The clock is manual, so calling wait_for_the_timer() or not decides which of the
// two states is measured.
constexpr std::string_view kText = "切换到英文输入（Shift）";
constexpr WindowRect kAnchor{400, 300, 440, 324};

// Popups draw with a fresh machine's fonts.
PopupFontStore machine_popup_store() {
  static NullLogSink log;
  return PopupFontStore(new FontStore(testdata::build_installation_fonts_dir(), std::nullopt, log),
                        [](FontStore* store) { delete store; });
}

class OwnedTooltip {
 public:
  OwnedTooltip() {
    (void)set_popup_font_store_factory(&machine_popup_store);
    // Must precede the first show(): on real time the delay could run out inside the pending
    // benchmark's loop.
    use_manual_window_clock();
    (void)register_class(WindowClass{"TooltipBenchOwner", {}, 0});
    CreateWindowParams params;
    params.class_name = "TooltipBenchOwner";
    params.style = kWsPopup;
    params.width = 600;
    params.height = 400;
    owner_ = create_window_ex(params).value_or(WindowHandle{});
  }
  ~OwnedTooltip() {
    (void)destroy_window(owner_);
    use_steady_window_clock();
  }
  OwnedTooltip(const OwnedTooltip&) = delete;
  OwnedTooltip& operator=(const OwnedTooltip&) = delete;

  void show() { tooltip_show(state_, owner_, kAnchor, kText, colors_, 96); }
  void wait_for_the_timer() {
    // The clock moves first and the queue is processed after it; in the other order the timer
    // would not be due yet.
    advance_window_clock(kTooltipDelayMs);
    (void)process_queued_messages();
  }
  const TooltipState& state() const { return state_; }

 private:
  WindowHandle owner_;
  // Worked out once per object, so the timed show() does not pay for building the palette.
  ToolWindowColors colors_ = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Paper);
  TooltipState state_;
};

void BM_TooltipShowUnchangedKeyWhileVisible(benchmark::State& state) {
  OwnedTooltip tooltip;
  tooltip.show();
  tooltip.wait_for_the_timer();
  // An error set before the loop makes it run no iterations, so a tooltip that stayed hidden
  // yields no time.
  if (!tooltip.state().visible) state.SkipWithError("the tooltip did not show");
  for (auto _ : state) {
    tooltip.show();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TooltipShowUnchangedKeyWhileVisible);

void BM_TooltipShowUnchangedKeyWhilePending(benchmark::State& state) {
  OwnedTooltip tooltip;
  tooltip.show();
  if (!tooltip.state().pending) state.SkipWithError("nothing is pending");
  for (auto _ : state) {
    tooltip.show();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TooltipShowUnchangedKeyWhilePending);

}  // namespace
}  // namespace tavn
