// SPDX-License-Identifier: Apache-2.0
// One keystroke in the emoji window's search box at 144 DPI: the box's change becomes the query,
// the catalog is searched, the panel painted and the window's picture copied on its WM_PAINT, as
// every letter the user types does. It must take at most 8 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "font_fixture/font_fixture.h"
#include "log/log_sink.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "shared_state/event_hub.h"
#include "ui/emoji_window.h"

namespace tavn {
namespace {

constexpr std::uint64_t kSession = 7;
constexpr std::uint64_t kCapture = 70;

void BM_EmojiSearchKeystroke144(benchmark::State& run) {
  register_system_controls();
  (void)register_class(WindowClass{"EmojiSearchBenchApp", {}, 0});
  CreateWindowParams params;
  params.class_name = "EmojiSearchBenchApp";
  params.style = kWsPopup | kWsVisible;
  params.width = 400;
  params.height = 300;
  const WindowHandle app = *create_window_ex(params);

  UiState host;
  host.ui = std::make_shared<UiHandle>();
  host.ui->event_hub = std::make_shared<EventHub>();
  (void)host.ui->event_hub->register_input_session(kSession, "emoji-bench", 1);
  {
    auto shared = host.ui->state.lock();
    (*shared)->candidate_view.owner = kSession;
    (*shared)->connection_carets[kSession] = CaretPlacement{400, 300, 2, 30, 144, false};
  }
  host.emoji_window = create_emoji_window(host);
  if (!host.emoji_window) {
    run.SkipWithError("the emoji window could not be made");
    return;
  }
  static NullLogSink log;
  EmojiWindowState& window = *host.emoji_window;
  window.font_store = std::make_unique<FontStore>(testdata::build_installation_fonts_dir(), std::nullopt, log);
  window.services.emoji.fonts = window.font_store.get();
  window.panel.incognito = true;
  (void)host.ui->event_hub->set_event_target(kSession, kCapture);
  open_emoji_panel(host, kSession, kCapture, app.value);
  (void)process_queued_messages();

  // "smil" and "smile" in turn: each keystroke changes the query and the cells.
  bool longer = true;
  const std::uint64_t renders_before = window.render_count;
  for (auto _ : run) {
    (void)set_edit_text(window.search_box, longer ? u"smile" : u"smil");
    (void)process_queued_messages();
    longer = !longer;
  }
  // Each keystroke must have been searched and painted, or the figure means nothing.
  if (window.render_count - renders_before < static_cast<std::uint64_t>(run.iterations()) || !window.panel.emoji ||
      window.panel.emoji->items.empty()) {
    run.SkipWithError("the keystrokes did not search and paint");
  }
  destroy_emoji_window(std::move(host.emoji_window));
  (void)destroy_window(app);
}
BENCHMARK(BM_EmojiSearchKeystroke144)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
