// SPDX-License-Identifier: Apache-2.0
// The status bar's navigation keyboard hook runs for every key of every application while the
// user navigates the bar: a key it passes on must cost at most 1 µs. Measured on a letter's
// key-up and on Shift, both of which it hands to the next hook, with navigation running.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/window_system/window_hooks.h"
#include "platform/window_system/window_input.h"
#include "ui/status_bar_navigation.h"

namespace tavn {
namespace {

void pass_key(benchmark::State& state, std::uint32_t virtual_key, std::uintptr_t message) {
  reset_key_state();
  NavHookState& hooks = nav_hook_state();
  hooks = NavHookState{true, WindowRect{0, 0, 300, 40}, WindowHandle{1}, std::nullopt, 7};
  KeyboardHookEvent event{virtual_key, 0, message == kWmKeyUp ? 0x80U : 0U, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(nav_keyboard_hook(kHcAction, message, reinterpret_cast<std::intptr_t>(&event)));
  }
  hooks = NavHookState{};
}

void BM_NavHookPassesALetterRelease(benchmark::State& state) { pass_key(state, 'A', kWmKeyUp); }
void BM_NavHookPassesShift(benchmark::State& state) { pass_key(state, kVkShift, kWmKeyDown); }
BENCHMARK(BM_NavHookPassesALetterRelease)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NavHookPassesShift)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
