// SPDX-License-Identifier: Apache-2.0
// One key on the clipboard panel of 100 rows at 144 DPI: the session's PanelKey run through the UI
// queue's executor and the panel painted and presented again, as every arrow key does while the
// panel is open. It must take at most 2 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "ui/candidate_window.h"
#include "ui/panel_commands.h"
#include "ui/panel_keys.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

void BM_ClipboardPanelKey144(benchmark::State& run) {
  register_system_controls();
  (void)register_class(WindowClass{"PanelKeyBenchHost", {}, 0});
  CreateWindowParams params;
  params.ex_style = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;
  params.class_name = "PanelKeyBenchHost";
  params.style = kWsPopup;
  const WindowHandle host = *create_window_ex(params);
  UiState state;
  state.host = host;
  state.ui = std::make_shared<UiHandle>();
  {
    auto view = state.ui->state.lock();
    (*view)->connection_carets[7] = CaretPlacement{400, 300, 2, 30, 144, false};
    (*view)->candidate_view.owner = 7;
  }
  static NullLogSink log;
  state.fonts = std::make_unique<FontStore>(testdata::build_installation_fonts_dir(), std::nullopt, log);
  for (int i = 0; i < 100; ++i) {
    state.panel.clip_rows.push_back(
        ClipItem{"剪贴板第 " + std::to_string(i) + " 条：a copied line of text", 1'798'545'600 - i * 600, i % 7 == 0, {}});
  }
  state.panel.kind = PanelKind::Clipboard;
  update_candidate_window(state);
  bool down = true;
  for (auto _ : run) {
    // Down to the last row and back up, so every key moves the selection.
    if (state.panel.clip_selected == 99) down = false;
    if (state.panel.clip_selected == 0) down = true;
    run_ui_command(state, 7, ui_command::PanelKey{down ? kPanelKeyDown : kPanelKeyUp});
    update_candidate_window(state);
  }
  destroy_candidate_buttons(state.accessible_action_buttons);
  (void)destroy_window(host);
}
BENCHMARK(BM_ClipboardPanelKey144)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
