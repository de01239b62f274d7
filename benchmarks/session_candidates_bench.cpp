// SPDX-License-Identifier: Apache-2.0
// One key's candidate work on the connection thread: the query of a 9-row Chinese page from a
// scripted engine, its rows, the page layout and the key outcome. Needs at most 30 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "log/log_sink.h"
#include "scripted_pages/scripted_pages.h"
#include "session/candidate_queries.h"
#include "session/input_session.h"
#include "session/outcome_builder.h"

namespace tavn {
namespace {

void BM_NineRowPageQueryRowsLayoutOutcome(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("tavn-session-candidates-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(folder);
  auto script = std::make_shared<testdata::ChineseScript>();
  std::string error;
  auto engine = testdata::scripted_zh_engine(folder, testdata::chinese_source(script), std::make_shared<NullLogSink>(), error);
  if (!engine) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    InputSession session;
    session.language = Language::Zh;
    session.engine = engine;
    session.asynchronous = false;
    session.native_mode = false;
    session.composing = "nihao";
    for (auto _ : state) {
      query_candidates(session, false);
      KeyOutcome outcome = build_key_response(session);
      benchmark::DoNotOptimize(outcome.rows.data());
      if (outcome.rows.size() != 9) state.SkipWithError("not a 9-row page");
    }
  }
  engine.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_NineRowPageQueryRowsLayoutOutcome)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
