// SPDX-License-Identifier: Apache-2.0
// What handing one settings frame to the screen costs: a 1500 × 1080 frame (1000 × 720 DIP at
// scale 1.5) turned into blue, green, red, alpha bytes and copied into the window's client area
// on the window-system stand-in. The median should stay at or below 3 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_percentiles.h"
#include "gfx/pixmap.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "window/frame_bytes.h"

namespace tavn {
namespace {

constexpr std::uint32_t kWidth = 1500;
constexpr std::uint32_t kHeight = 1080;

void BM_ConvertAndPresentFrame(benchmark::State& state) {
  (void)register_class(WindowClass{"SettingsPresentBench", nullptr});
  CreateWindowParams params;
  params.class_name = "SettingsPresentBench";
  params.style = kWsPopup | kWsVisible;
  params.width = static_cast<std::int32_t>(kWidth);
  params.height = static_cast<std::int32_t>(kHeight);
  const auto window = create_window_ex(params);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  auto frame = Pixmap::create(kWidth, kHeight);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      frame->set_pixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 128, 255});
    }
  }
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const PaintStruct paint = begin_paint(*window);
    const settings_window::FrameImage image = settings_window::frame_image_from(*frame);
    const bool shown = settings_window::present_frame(paint.dc, image.width, image.height, image.bytes);
    end_paint(*window, paint);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (!shown) {
      state.SkipWithError("the frame was not presented");
      break;
    }
  }
  report_percentiles(state, micros);
  (void)destroy_window(*window);
  (void)unregister_class("SettingsPresentBench");
}
BENCHMARK(BM_ConvertAndPresentFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace tavn
