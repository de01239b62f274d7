// SPDX-License-Identifier: Apache-2.0
// How long the model-writer thread holds an owner's mutex while it commits a learned word into a
// 100,000-word, 200,000-pair model on disk, with 4 session threads creating queries
// under the same mutex meanwhile (aim: at most 1 ms at the 99th percentile). Serialising and
// flushing happen outside the mutex; inside it are taking the job, publishing (the one rename)
// and the acknowledgement.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "ime_core/engine_owner_ffi/writer_calls.h"
#include "ime_core/user_model/model_writer.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

std::string large_model_text() {
  UserModel model;
  model.language = "zh";
  constexpr std::int64_t kWords = 100'000;
  for (std::int64_t i = 0; i < kWords; ++i) {
    const std::string word = fmt::format("词{}语", i);
    model.unigrams.emplace(word, 1 + i % 31);
    model.unigram_total += 1 + i % 31;
    model.total += 1 + i % 31;
    add_word_count(model.bigrams, word + '\x1f' + fmt::format("词{}语", (i * 7919 + 13) % kWords), 1 + i % 5);
    add_word_count(model.bigrams, word + '\x1f' + fmt::format("词{}语", (i * 104729 + 7) % kWords), 2);
  }
  return write_user_model(model);
}

// Learning prunes the model to its word limit at the first commit; forgetting a word the model
// does not hold rewrites all of it every time.
enum class JobShape { Learn, Forget };

void run_commits(benchmark::State& state, JobShape shape) {
  testdata::TempDir dir;
  testdata::write_file(dir.file("zh_user.json"), large_model_text());
  auto model = std::make_shared<UserModel>();
  model->language = "zh";
  model->attachment = ModelAttachment{dir.file("zh_user.json"), 0};
  testdata::ImlxTables tables;
  tables.words = {"词0语"};
  auto* handle = new EngineHandle(make_engine_handle(testdata::engine_from_tables(tables)));
  handle->user_model = model;
  EngineOwner* owner = nullptr;
  const std::string identity = dir.file(".local-installation").string();
  if (create_owner(&handle, identity.c_str(), &owner) != 0) {
    state.SkipWithError("no owner");
    return;
  }

  std::mutex owner_mutex;
  std::atomic<bool> stop = false;
  std::vector<std::thread> sessions;
  for (int t = 0; t < 4; ++t) {
    sessions.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        // The query is freed outside the mutex: the last holder of a replaced model frees it.
        QueryHandle* query = nullptr;
        {
          std::lock_guard lock(owner_mutex);
          create_query(owner, &query);
        }
        free_query_handle(&query);
      }
    });
  }

  std::vector<double> holds;
  std::array<double, 4> step_max{};
  int word = 0;
  for (auto _ : state) {
    auto held = [&](auto step) {
      std::lock_guard lock(owner_mutex);
      const auto start = Clock::now();
      step();
      return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    std::array<double, 4> steps{};
    steps[0] = held([&] {
      const std::string text = fmt::format("新{}", word++);
      auto job = std::make_shared<const OwnerJob>(shape == JobShape::Learn
                                                      ? OwnerJob{CommitTokenJob{{text}, {}, owner->authority}}
                                                      : OwnerJob{LearningBatchJob{{text}}});
      (void)enqueue_owner_job(*owner, std::move(job), false);
    });
    WriterWork* work = nullptr;
    PreparedWork* prepared = nullptr;
    PublishedWork* published = nullptr;
    FinalizedWork* finalized = nullptr;
    WriterResult* result = nullptr;
    steps[1] = held([&] { take_writer_work(owner, &work); });
    prepare_writer_work(&work, 0.999, 10'000, 100'000, &prepared);
    steps[2] = held([&] { publish_prepared_work(owner, &prepared, &published); });
    finalize_writer_work(&published, &finalized);
    steps[3] = held([&] { acknowledge_writer_work(owner, &finalized, &result); });
    if (result == nullptr || result->status != 0 || result->outcome != 3) {
      state.SkipWithError("the commit failed");
      free_writer_result(&result);
      break;
    }
    free_writer_result(&result);
    for (std::size_t i = 0; i < steps.size(); ++i) step_max[i] = std::max(step_max[i], steps[i]);
    holds.push_back(*std::max_element(steps.begin(), steps.end()));
  }
  stop = true;
  for (std::thread& session : sessions) session.join();
  delete owner;
  if (holds.empty()) return;
  std::sort(holds.begin(), holds.end());
  state.counters["hold_p50_us"] = holds[holds.size() / 2];
  state.counters["hold_p99_us"] = holds[std::min(holds.size() - 1, holds.size() * 99 / 100)];
  state.counters["hold_max_us"] = holds.back();
  const char* names[] = {"enqueue_max_us", "take_max_us", "publish_max_us", "acknowledge_max_us"};
  for (std::size_t i = 0; i < step_max.size(); ++i) state.counters[names[i]] = step_max[i];
}
void BM_LearningCommitHoldsTheOwnerMutex(benchmark::State& state) { run_commits(state, JobShape::Learn); }
void BM_WholeModelCommitHoldsTheOwnerMutex(benchmark::State& state) { run_commits(state, JobShape::Forget); }
BENCHMARK(BM_LearningCommitHoldsTheOwnerMutex)->Unit(benchmark::kMillisecond)->Iterations(100)->UseRealTime();
BENCHMARK(BM_WholeModelCommitHoldsTheOwnerMutex)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

}  // namespace
}  // namespace tavn
