// SPDX-License-Identifier: Apache-2.0
// What opening the selection menu costs until the user sees it: eight items at 96 DPI, from the
// call of selection_menu_run until its loop takes its first message, by which time the menu has
// been laid out, painted, presented, hooked, shown and announced (so a little more than open to
// first frame). The fonts are a fresh machine's, the thread's popup store warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "log/log_sink.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "ui/selection_menu.h"

namespace tavn {
namespace {

const std::vector<std::string> kItems = {"简体中文", "繁體中文", "English", "全角标点",
                                         "候选词设置", "皮肤与外观", "关于 Tavn Type", "退出"};

PopupFontStore machine_popup_store() {
  static NullLogSink log;
  return PopupFontStore(new FontStore(testdata::build_installation_fonts_dir(), std::nullopt, log),
                        [](FontStore* store) { delete store; });
}

constexpr std::uint32_t kMenuIsRunning = kWmApp + 1;

void BM_SelectionMenuOpenToFirstFrame(benchmark::State& state) {
  (void)set_popup_font_store_factory(&machine_popup_store);
  (void)register_class(WindowClass{"SelectionMenuBenchOwner", {}, 0});
  CreateWindowParams owner_params;
  owner_params.class_name = "SelectionMenuBenchOwner";
  owner_params.style = kWsPopup;
  const auto owner = create_window_ex(owner_params);
  if (!owner) {
    state.SkipWithError("no owner window");
    return;
  }
  // Posted before each call, taken by the menu's own loop once the menu is up: the clock stops
  // there, and Escape closes the menu.
  std::chrono::steady_clock::time_point running;
  const WindowHandle stopper = create_window([&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message == kMenuIsRunning) {
      running = std::chrono::steady_clock::now();
      press_key(kVkEscape);
    }
    return std::intptr_t{0};
  });
  Settings settings;
  settings.ui_language = UiLanguage::Zh;
  settings.theme = ThemeMode::Light;
  const WindowRect anchor{400, 300, 500, 330};
  const auto open_once = [&] {
    (void)post_message(stopper, kMenuIsRunning, 0, 0);
    const auto start = std::chrono::steady_clock::now();
    const MenuOutcome outcome = selection_menu_run(*owner, anchor, kItems, 1, 6, settings);
    benchmark::DoNotOptimize(outcome);
    return std::chrono::duration<double>(running - start).count();
  };
  (void)open_once();  // the store's fonts loaded, the class registered
  for (auto _ : state) {
    const double seconds = open_once();
    if (seconds <= 0.0) {
      state.SkipWithError("the menu did not run");
      break;
    }
    state.SetIterationTime(seconds);
  }
  (void)destroy_window(stopper);
  (void)destroy_window(*owner);
}
BENCHMARK(BM_SelectionMenuOpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
