// SPDX-License-Identifier: Apache-2.0
// A model transaction's round trip through a language's writer thread: submit under the lock,
// wake the writer, take, prepare, publish, make durable, acknowledge and answer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine_mgr/model_writer.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

EngineHandle volatile_engine() { return make_engine_handle(std::make_shared<const Engine>()); }

// A settings job changes no file, so the figure is the thread handoff and the five steps.
void BM_SettingsTransactionRoundTrip(benchmark::State& state) {
  testdata::TempDir dir;
  auto link = model_writer_loop_spawn(volatile_engine(), (dir.path() / ".local-installation").string(), {});
  if (!link) {
    state.SkipWithError(link.error().c_str());
    return;
  }
  NativeEngine engine(1, nullptr, std::move(*link), true, Language::Zh);
  for (auto _ : state) {
    auto done = run_model_job(*engine.writer.shared, [](EngineOwner* owner, std::uint64_t* ticket) {
      return set_cache_gamma(owner, 0.15, ticket);
    });
    if (!done) state.SkipWithError(done.error().c_str());
  }
}
BENCHMARK(BM_SettingsTransactionRoundTrip)->UseRealTime();

}  // namespace
}  // namespace tavn
