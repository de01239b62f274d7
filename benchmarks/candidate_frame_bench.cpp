// SPDX-License-Identifier: Apache-2.0
// One candidate frame as the host window puts it on screen after a key: nine Chinese candidates in
// a row at 96 DPI with a fresh install's skin and theme, painted and presented on a layered popup of
// the window system (at most 2 ms). The window is shown once beforehand, as the first present shows
// it, so that every timed present goes to a visible window. Twice: with the text laid out by the
// painter, and with the layout the session published beside its candidates.
// Run pinned, e.g. taskset -c 3 build/benchmarks/candidate_frame_bench --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/theme_palette.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "render/candidate_layout.h"
#include "render/candidate_painter.h"
#include "settings/settings.h"
#include "shared_state/ui_handle.h"
#include "ui/candidate_window.h"
#include "ui/layered_present.h"
#include "ui/ui_state.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

constexpr const char* kBenchWindowClass = "CandidateFrameBenchWindow";
constexpr std::int32_t kCaretX = 400;
constexpr std::int32_t kCaretY = 300;

CandidateView nine_chinese_candidates() {
  const Settings defaults;
  CandidateView view;
  view.skin = resolve_skin_palette(defaults.skin, resolve_dark_mode(defaults.theme));
  view.script = Language::Zh;
  view.dpi = 96;
  view.selected = 0;
  view.page_count = 3;
  view.has_more = true;
  for (const char* text : {"你好", "你", "拟好", "尼豪", "逆号", "泥壕", "你号", "呢", "倪"}) {
    view.candidates.push_back(CandidateEntry{text, std::nullopt, 0, 0, 0});
  }
  return view;
}

// The text layout a session prepares for its page, as the painter would make it itself.
CandidateTextLayout published_layout(const CandidateView& view) {
  std::vector<LayoutCandidate> candidates;
  for (const CandidateEntry& entry : view.candidates) candidates.push_back({entry.text, entry.display, entry.kind});
  const std::uint8_t vertical_padding = view.skin.bubble ? view.skin.bubble->min_vertical_padding : 0;
  const std::uint8_t item_gap = view.skin.bubble ? view.skin.bubble->min_item_gap : 0;
  CandidateLayoutCache cache =
      prepare_candidate_layout(Language::Zh, candidates, false, 18, false, true, 900.0F,
                               pack_layout_metrics(10, 8, vertical_padding, item_gap), warm_font_store());
  return layout_candidate_text(cache, false, view.selected);
}

// A layered, never activated, topmost tool popup like the candidate window.
class LayeredPopup {
 public:
  LayeredPopup() {
    (void)register_class(WindowClass{kBenchWindowClass, {}, 0});
    CreateWindowParams params;
    params.ex_style = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;
    params.class_name = kBenchWindowClass;
    params.style = kWsPopup;
    window_ = create_window_ex(params);
  }
  ~LayeredPopup() {
    if (window_) (void)destroy_window(*window_);
    (void)unregister_class(kBenchWindowClass);
  }
  LayeredPopup(const LayeredPopup&) = delete;
  LayeredPopup& operator=(const LayeredPopup&) = delete;

  std::optional<WindowHandle> handle() const { return window_; }

 private:
  std::optional<WindowHandle> window_;
};

// Paint and present: the painted layout, or none when either failed.
std::optional<CandidateLayout> paint_and_present(const CandidateView& view, WindowHandle window) {
  std::optional<CandidateLayout> layout = paint_candidate_window(view, warm_font_store());
  if (!layout || present_layered(window, layout->pixmap, kCaretX, kCaretY + 24, 255) != kSOk) return std::nullopt;
  return layout;
}

void run_frames(benchmark::State& state, const CandidateView& view) {
  LayeredPopup popup;
  if (!popup.handle()) {
    state.SkipWithError("no layered window");
    return;
  }
  // The first frame warms the glyph caches and shows the window, as the first present does.
  const std::optional<CandidateLayout> first = paint_and_present(view, *popup.handle());
  if (!first) {
    state.SkipWithError("the frame was not painted or presented");
    return;
  }
  (void)show_window(*popup.handle(), kSwShowNoActivate);
  state.counters["width"] = first->pixmap.width();
  state.counters["height"] = first->pixmap.height();
  state.counters["cells"] = static_cast<double>(first->cells.size());
  for (auto _ : state) {
    std::optional<CandidateLayout> frame = paint_and_present(view, *popup.handle());
    if (!frame) {
      state.SkipWithError("the frame was not painted or presented");
      return;
    }
    benchmark::DoNotOptimize(frame->cells.data());
  }
}

void BM_CandidateFramePaintPresent(benchmark::State& state) { run_frames(state, nine_chinese_candidates()); }
BENCHMARK(BM_CandidateFramePaintPresent)->Unit(benchmark::kMicrosecond);

void BM_CandidateFramePublishedLayout(benchmark::State& state) {
  CandidateView view = nine_chinese_candidates();
  view.text_layout = published_layout(view);
  run_frames(state, view);
}
BENCHMARK(BM_CandidateFramePublishedLayout)->Unit(benchmark::kMicrosecond);

// The whole repaint of the host window for a key: the view copied out of the shared handle, the
// skin resolved, the frame painted, placed and presented. Each round is a new revision, as each key
// publishes one.
void BM_CandidateWindowUpdate(benchmark::State& state) {
  LayeredPopup popup;
  if (!popup.handle()) {
    state.SkipWithError("no layered window");
    return;
  }
  const CandidateView painted = nine_chinese_candidates();
  UiState ui_state;
  ui_state.host = *popup.handle();
  ui_state.ui = std::make_shared<UiHandle>();
  ui_state.fonts = std::make_unique<FontStore>(new_font_store(app_fonts_dir()));
  {
    auto shared = ui_state.ui->state.lock();
    PublishedCandidateView& view = (*shared)->candidate_view;
    view.owner = 1;
    view.language = Language::Zh;
    view.selected = 0;
    view.page_count = painted.page_count;
    view.has_more = painted.has_more;
    for (const CandidateEntry& entry : painted.candidates) {
      view.items.push_back(Cand{entry.text, 0.0, "", std::nullopt});
      view.entries.push_back(entry);
    }
    view.shown = true;
    (*shared)->connection_carets[1] = CaretPlacement{kCaretX, kCaretY, 2, 20, 96, false};
  }
  update_candidate_window(ui_state);
  if (!ui_state.shown) {
    state.SkipWithError("the candidate window was not shown");
    return;
  }
  std::uint64_t revision = 0;
  for (auto _ : state) {
    (*ui_state.ui->state.lock())->candidate_view.revision = ++revision;
    update_candidate_window(ui_state);
  }
  state.counters["width"] = ui_state.width;
}
BENCHMARK(BM_CandidateWindowUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
