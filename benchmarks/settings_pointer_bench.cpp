// SPDX-License-Identifier: Apache-2.0
// What the pointer costs the settings window on its thread, with every Debian font, at 1000 × 720
// and scale 1 over the appearance page as the window builds it: a hover move (the tip icons, then
// the item under the pointer for the cursor), alternating between a tip icon and a switch; and a
// click on a switch, saved through the settings file's transaction into a folder on tmpfs and the
// pages built and laid out again, turning the switch on and off in turn. The page is scrolled to
// the candidate layout row, whose tip icon is hovered.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "settings_bench_window.h"
#include "layout/page_layout.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "window/settings_wndproc.h"
#include "window/window_state_cell.h"
#include "window/activation.h"
#include "window/page_navigation.h"
#include "window/pointer.h"
#include "window/window_state_setup.h"

namespace tavn {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_window::SettingsWindowState;

SettingsWindowState appearance_state(const std::filesystem::path& folder) {
  SettingsWindowState state = bench_window_state(folder, "appearance");
  // The candidate layout row (which has a tip) and the correction-mark switch below it in view.
  const auto& rows = state.page_models.at(state.current_page).rows;
  for (std::size_t i = 0; i < rows.size() && i < state.layout.row_rects.size(); ++i) {
    if (rows[i].id != "win_candidate_layout") continue;
    state.scroll_offset = state.layout.row_rects[i].y - state.layout.body_rect.y - 20.0F;
    settings_window::relayout(state);
    break;
  }
  return state;
}

std::optional<HitItem> switch_of(const SettingsWindowState& state, std::string_view id) {
  const auto& rows = state.page_models.at(state.current_page).rows;
  for (const HitItem& item : state.layout.items) {
    if (item.kind == HitKind::SwitchHit && item.row < rows.size() && rows[item.row].id == id &&
        state.layout.body_rect.contains(item.rect.x + 1.0F, item.rect.y + 1.0F)) {
      return item;
    }
  }
  return std::nullopt;
}

void BM_HoverMove(benchmark::State& bench) {
  TmpfsFolder folder("pointer-bench");
  SettingsWindowState state = appearance_state(folder.path());
  std::optional<settings_layout::Rect> icon;
  for (const auto& tip : state.layout.tip_icons) {
    if (tip && state.layout.body_rect.contains(tip->x + 1.0F, tip->y + 1.0F)) icon = *tip;
  }
  const std::optional<HitItem> target = switch_of(state, "correction_mark");
  if (!icon || !target) {
    bench.SkipWithError("the appearance page shows no tip icon or switch");
    return;
  }
  const float points[2][2] = {{icon->x + icon->width / 2.0F, icon->y + icon->height / 2.0F},
                              {target->rect.x + target->rect.width / 2.0F, target->rect.y + target->rect.height / 2.0F}};
  std::size_t turn = 0;
  for (auto _ : bench) {
    const float* point = points[turn++ & 1U];
    benchmark::DoNotOptimize(settings_window::hover_tip_icon(state, point[0], point[1]));
    benchmark::DoNotOptimize(settings_window::on_pointer_move(state, false, point[0], point[1]));
  }
}
BENCHMARK(BM_HoverMove)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The whole WM_MOUSEMOVE of the window procedure over a switch, to and fro inside it: the caption
// and dialog checks, the tip icons, the cursor and the leave tracking.
void BM_HoverMoveThroughTheProcedure(benchmark::State& bench) {
  TmpfsFolder folder("pointer-bench");
  (void)register_class(WindowClass{.name = "PointerBenchSettings", .plain_procedure = settings_window::settings_wndproc});
  (void)appearance_state(folder.path());  // the sources WM_CREATE builds with
  CreateWindowParams params;
  params.class_name = "PointerBenchSettings";
  params.style = kWsOverlappedWindow;
  params.width = 1016;
  params.height = 728;
  const std::optional<WindowHandle> window = create_window_ex(params);
  std::optional<HitItem> target;
  if (window) {
    settings_window::StateBorrow state = settings_window::window_state_cell().borrow("bench");
    *state.get() = appearance_state(folder.path());
    target = switch_of(*state.get(), "correction_mark");
  }
  if (!target) {
    bench.SkipWithError("no window or no correction-mark switch");
  } else {
    const auto x = static_cast<std::int32_t>(target->rect.x + 2.0F);
    const auto y = static_cast<std::int32_t>(target->rect.y + target->rect.height / 2.0F);
    std::int32_t turn = 0;
    for (auto _ : bench) {
      benchmark::DoNotOptimize(send_message(*window, kWmMouseMove, 0, make_point_lparam(x + (turn++ & 1), y)));
    }
  }
  if (window) (void)destroy_window(*window);
  (void)unregister_class("PointerBenchSettings");
  settings_window::replace_window_state_sources(std::nullopt);
}
BENCHMARK(BM_HoverMoveThroughTheProcedure)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SwitchClickSaved(benchmark::State& bench) {
  TmpfsFolder folder("pointer-bench");
  SettingsWindowState state = appearance_state(folder.path());
  const std::optional<HitItem> target = switch_of(state, "correction_mark");
  if (!target) {
    bench.SkipWithError("the appearance page shows no correction-mark switch");
    return;
  }
  const float x = target->rect.x + target->rect.width / 2.0F;
  const float y = target->rect.y + target->rect.height / 2.0F;
  bool expected = !state.settings.correction_mark;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(settings_window::on_setting_changed(state, x, y));
    if (state.settings.correction_mark != expected || !state.toast_text.empty()) {
      bench.SkipWithError("the click did not save the switch");
      break;
    }
    expected = !expected;
  }
  settings_window::replace_window_state_sources(std::nullopt);
}
BENCHMARK(BM_SwitchClickSaved)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
