// SPDX-License-Identifier: Apache-2.0
// What create_text_fields costs after an event that left the page as it was: six native fields
// (one clipped at the viewport's top, one below it) are only given their font again, shown or
// hidden, moved to where they are and left with the region they have. The median should stay at
// or below 30 µs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string_view>
#include <vector>

#include "bench_percentiles.h"
#include "debian_font_folders.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "window/text_fields.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_layout::Rect;

settings_model::SettingsPage six_fields_page() {
  settings_model::SettingsPage page;
  page.id = "fields";
  for (const std::string_view id : {"ux.txt.device_name", "ux.txt.tr_input", "ux.txt.phrase_text", "ux.txt.phrase_code",
                                    "ux.txt.login_phone", "ux.txt.login_code"}) {
    settings_model::PageRow row;
    row.id = id;
    row.hint = "Type here";
    row.kind = id == "ux.txt.tr_input" ? settings_model::RowKind{settings_model::row_kind::TextArea{}}
                                       : settings_model::RowKind{settings_model::row_kind::TextField{}};
    page.rows.push_back(row);
  }
  return page;
}

settings_window::SettingsWindowState six_fields_state() {
  settings_window::SettingsWindowState state(debian_font_store());
  state.page_models = {six_fields_page()};
  state.scale = 1.5F;
  state.layout.body_rect = Rect{0, 150, 1500, 900};
  const float tops[] = {140, 240, 420, 520, 620, 1200};
  for (std::uint64_t row = 0; row < 6; ++row) {
    const float height = row == 1 ? 144.0F : 45.0F;
    state.layout.items.push_back(HitItem{HitKind::FieldHit, row, 0, Rect{300, tops[row], 900, height}});
  }
  state.text_values["ux.txt.device_name"] = "书房的电脑";
  return state;
}

void BM_CreateTextFieldsUnchanged(benchmark::State& bench) {
  register_system_controls();
  (void)register_class(WindowClass{"SettingsTextFieldsBench", nullptr});
  CreateWindowParams params;
  params.class_name = "SettingsTextFieldsBench";
  params.style = kWsPopup | kWsVisible;
  params.width = 1500;
  params.height = 1080;
  const auto window = create_window_ex(params);
  if (!window) {
    bench.SkipWithError("no window");
    return;
  }
  settings_window::install_window_state(six_fields_state());
  settings_window::create_text_fields(*window);
  const bool six = settings_window::window_state_cell().try_shared().value()->text_fields.size() == 6;
  if (!six) bench.SkipWithError("the six fields were not made");
  std::vector<double> micros;
  for (auto _ : bench) {
    const auto start = std::chrono::steady_clock::now();
    settings_window::create_text_fields(*window);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  report_percentiles(bench, micros);
  settings_window::discard_window_state();
  (void)destroy_window(*window);
  (void)unregister_class("SettingsTextFieldsBench");
}
BENCHMARK(BM_CreateTextFieldsUnchanged)->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace
}  // namespace tavn
