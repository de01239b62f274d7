// SPDX-License-Identifier: Apache-2.0
// The default zh pack loaded through the engine manager as the service loads it: warm from the
// second load on, and ready for the first realtime query as soon as its slot reports it loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "default_packs/default_packs.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/language_load.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kPackDir = TAVN_DEFAULT_PACK_DIR;

std::shared_ptr<NativeEngine> load_zh(const PackDirs& dirs) {
  EngineManagerEnv env;
  env.log = std::make_shared<StderrLogSink>();
  auto manager = std::make_shared<EngineManager>(dirs, std::move(env));
  auto lookup = engine_slot_for_language(*manager, Language::Zh);
  if (!lookup || !lookup->is_new || !spawn_engine_load(manager, Language::Zh, lookup->slot)) return nullptr;
  wait_for_slot(*lookup->slot);
  auto state = loaded_engine(*manager, Language::Zh);
  return state && state->kind == EngineStateKind::Loaded ? state->engine : nullptr;
}

// One realtime page of the keys on the engine's owner, timed from the query's creation.
double query_ms(NativeEngine& engine, const char* keys) {
  const auto start = Clock::now();
  QueryHandle* query = nullptr;
  {
    auto guard = engine.writer.shared->ownership.lock();
    EXPECT_TRUE(guard.has_value());
    EXPECT_EQ(create_query((*guard)->owner, &query), 0);
  }
  CandidatePage* page = nullptr;
  EXPECT_EQ(query_page_call(&query, keys, 0, 0, 0, "", 9, 0, nullptr, nullptr, &page), 0);
  PageInfo info;
  EXPECT_EQ(page_info_call(page, &info), 0);
  EXPECT_GT(info.row_count, 0u);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  free_candidate_page(&page);
  return ms;
}

TEST(DefaultZhThroughTheManager, LoadsWarmAndItsFirstRealtimeQueryIsNotSlow) {
  if (!fs::exists(kPackDir / "zh.imp")) GTEST_SKIP() << "tools/build-data has not built " << kPackDir;
  testdata::TempDir data;
  const PackDirs dirs{kPackDir, data.path() / "packs"};
  ASSERT_NE(load_zh(dirs), nullptr);  // installs the pack and writes its caches

  // Five warm loads, each timed on its own fresh engine: the machine's other work (the rest of the
  // test suite running beside it) can slow any one query, while a first query that does work of
  // its own is slow in every trial.
  constexpr const char* kKeys = "jintiantianqihenhao";
  double best_ratio = 1e9;
  for (int trial = 0; trial < 5; ++trial) {
    const auto load_started = Clock::now();
    std::shared_ptr<NativeEngine> engine = load_zh(dirs);
    const double load_ms = std::chrono::duration<double, std::milli>(Clock::now() - load_started).count();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(engine->chinese_input, nullptr);
    const double first = query_ms(*engine, kKeys);
    std::vector<double> next;
    for (int i = 0; i < 10; ++i) next.push_back(query_ms(*engine, kKeys));
    std::sort(next.begin(), next.end());
    const double median = (next[4] + next[5]) / 2;
    std::printf("warm zh load %.1f ms; first realtime query %.2f ms, median of the next ten %.2f ms\n", load_ms,
                first, median);
    RecordProperty("first_query_ms_" + std::to_string(trial), std::to_string(first));
    RecordProperty("median_next_ten_ms_" + std::to_string(trial), std::to_string(median));
    best_ratio = std::min(best_ratio, first / median);
  }
  EXPECT_LE(best_ratio, 2.0);
}

}  // namespace
}  // namespace tavn
