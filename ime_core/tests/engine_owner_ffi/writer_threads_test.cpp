// The model-writer thread's loop beside session threads that queue jobs, wait for their results
// and read the published view, all under the owner's mutex as the engine manager holds it.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "ime_core/engine/user_layer.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "writer_fixture.h"

namespace tavn {
namespace {

using testdata::copy_result;
using testdata::ResultCopy;

struct ManagedOwner {
  std::mutex mutex;
  std::atomic<std::uint32_t> wake{0};
  EngineOwner* owner = nullptr;
  std::condition_variable results_ready;
  std::map<std::uint64_t, ResultCopy> results;
  std::vector<std::string> protocol_errors;

  // Called with the mutex held, after any job call.
  void wake_writer() {
    wake.fetch_add(1);
    wake.notify_one();
  }

  ResultCopy wait_for(std::unique_lock<std::mutex>& lock, std::uint64_t sequence) {
    results_ready.wait(lock, [&] { return results.contains(sequence) || !protocol_errors.empty(); });
    auto found = results.find(sequence);
    if (found == results.end()) return {};
    ResultCopy result = found->second;
    results.erase(found);
    return result;
  }
};

void writer_loop(ManagedOwner& managed) {
  // A refused step breaks the protocol: the waiters are told and the loop ends.
  auto broken = [&](std::unique_lock<std::mutex>& lock) {
    const std::string text = engine_last_error().value_or("?");
    if (!lock.owns_lock()) lock.lock();
    managed.protocol_errors.push_back(text);
    managed.results_ready.notify_all();
    lock.unlock();
  };
  for (;;) {
    std::unique_lock lock(managed.mutex);
    WriterWork* work = nullptr;
    const std::int32_t taken = take_writer_work(managed.owner, &work);
    if (taken == 1) {
      const std::uint32_t seen = managed.wake.load();
      lock.unlock();
      managed.wake.wait(seen);
      continue;
    }
    if (taken != 0) return broken(lock);
    lock.unlock();
    PreparedWork* prepared = nullptr;
    if (prepare_writer_work(&work, 0.999, 10'000, 100'000, &prepared) != 0) return broken(lock);
    lock.lock();
    PublishedWork* published = nullptr;
    const std::int32_t publish_status = publish_prepared_work(managed.owner, &prepared, &published);
    lock.unlock();
    if (publish_status != 0) return broken(lock);
    FinalizedWork* finalized = nullptr;
    if (finalize_writer_work(&published, &finalized) != 0) return broken(lock);
    lock.lock();
    WriterResult* result = nullptr;
    if (acknowledge_writer_work(managed.owner, &finalized, &result) != 0) return broken(lock);
    const ResultCopy copy = copy_result(*result);
    free_writer_result(&result);
    managed.results.emplace(copy.sequence, copy);
    managed.results_ready.notify_all();
    if (copy.outcome == 5 && copy.status == 0) {
      if (close_owner_final(&managed.owner) != 0) return broken(lock);
      return;
    }
  }
}

TEST(WriterThreads, EachWaiterGetsItsOwnResultAndQueriesSeeWholeViews) {
  ManagedOwner managed;
  {
    testdata::EngineSlot engine;
    ASSERT_EQ(create_owner(&engine.handle, nullptr, &managed.owner), 0);
  }
  std::thread writer([&] { writer_loop(managed); });

  constexpr int kSessions = 4;
  constexpr int kJobs = 500;
  std::vector<std::vector<std::uint64_t>> sequences(kSessions);
  std::vector<int> wrong_results(kSessions, 0);
  // What each query saw: the view revision and the option bits of the view it copied.
  std::vector<std::vector<std::pair<std::uint64_t, std::uint32_t>>> seen(kSessions);
  std::vector<std::thread> sessions;
  for (int t = 0; t < kSessions; ++t) {
    sessions.emplace_back([&, t] {
      for (int i = 0; i < kJobs; ++i) {
        const auto mask = static_cast<std::uint32_t>(t * kJobs + i + 1);
        std::unique_lock lock(managed.mutex);
        std::uint64_t sequence = 0;
        const std::int32_t status = set_owner_integer(managed.owner, mask, &sequence);
        managed.wake_writer();
        if (status != 0) {
          ++wrong_results[t];
          continue;
        }
        sequences[t].push_back(sequence);
        const ResultCopy result = managed.wait_for(lock, sequence);
        if (result.sequence != sequence || result.outcome != 6 || result.status != 0) ++wrong_results[t];
        QueryHandle* query = nullptr;
        if (create_query(managed.owner, &query) != 0) {
          ++wrong_results[t];
          continue;
        }
        lock.unlock();
        seen[t].emplace_back(query->view_revision, pack_engine_option_bits(query->engine));
        if (query->stamp.option_bits != pack_engine_option_bits(query->engine)) ++wrong_results[t];
        free_query_handle(&query);
      }
    });
  }
  for (std::thread& session : sessions) session.join();

  std::uint64_t close_sequence = 0;
  {
    std::unique_lock lock(managed.mutex);
    ASSERT_EQ(close_owner_call(managed.owner, &close_sequence), 0);
    managed.wake_writer();
    const ResultCopy closed = managed.wait_for(lock, close_sequence);
    EXPECT_EQ(closed.outcome, 5u);
    EXPECT_EQ(closed.status, 0);
  }
  writer.join();
  EXPECT_TRUE(managed.protocol_errors.empty()) << managed.protocol_errors.front();
  EXPECT_EQ(managed.owner, nullptr) << "the writer freed the owner after its close";
  EXPECT_EQ(wrong_results, std::vector<int>(kSessions, 0));

  std::map<std::uint64_t, std::uint32_t> view_bits;
  for (int t = 0; t < kSessions; ++t) {
    for (std::size_t i = 1; i < sequences[t].size(); ++i) EXPECT_LT(sequences[t][i - 1], sequences[t][i]);
    for (const auto& [revision, bits] : seen[t]) {
      auto [it, fresh] = view_bits.emplace(revision, bits);
      EXPECT_EQ(it->second, bits) << "view revision " << revision << " shown with two option sets";
    }
  }
  EXPECT_EQ(close_sequence, static_cast<std::uint64_t>(kSessions * kJobs + 1));
}

}  // namespace
}  // namespace tavn
