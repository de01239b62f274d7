// SPDX-License-Identifier: Apache-2.0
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
#include "writer_loop.h"

namespace tavn {
namespace {

using testdata::copy_result;
using testdata::ManagedOwner;
using testdata::writer_loop;
using testdata::ResultCopy;

// Each session takes the mutex once per job to queue it, wait for its result and take a query,
// then drops it to inspect that query. Results go into per-session slots that are read only after
// the joins, so the closing checks need no lock.
TEST(WriterThreads, EachWaiterGetsItsOwnResultAndQueriesSeeWholeViews) {
  ManagedOwner managed;
  {
    testdata::EngineSlot engine;
    ASSERT_EQ(create_owner(&engine.handle, nullptr, &managed.owner), 0);
  }
  std::thread writer([&] { writer_loop(managed); });

  constexpr int kSessions = 4;
  constexpr int kJobs = 500;
  // Sized before any thread starts, so a session touches only its own element and the outer vector
  // never reallocates under another thread.
  std::vector<std::vector<std::uint64_t>> sequences(kSessions);
  std::vector<int> wrong_results(kSessions, 0);
  // What each query saw: the view revision and the option bits of the view it copied.
  std::vector<std::vector<std::pair<std::uint64_t, std::uint32_t>>> seen(kSessions);
  std::vector<std::thread> sessions;
  for (int t = 0; t < kSessions; ++t) {
    sessions.emplace_back([&, t] {
      for (int i = 0; i < kJobs; ++i) {
        // Gives 2000 distinct masks, 1 to 2000; session 1, for example, starts at 501.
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
        // The query is read without the mutex, while the writer may be working on later jobs, so
        // its stamp and its engine must still agree on the option bits.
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
  // front() on an empty list is never reached, because gtest evaluates the streamed message only
  // when the check fails.
  EXPECT_TRUE(managed.protocol_errors.empty()) << managed.protocol_errors.front();
  EXPECT_EQ(managed.owner, nullptr) << "the writer freed the owner after its close";
  EXPECT_EQ(wrong_results, std::vector<int>(kSessions, 0));

  std::map<std::uint64_t, std::uint32_t> view_bits;
  for (int t = 0; t < kSessions; ++t) {
    for (std::size_t i = 1; i < sequences[t].size(); ++i) EXPECT_LT(sequences[t][i - 1], sequences[t][i]);
    for (const auto& [revision, bits] : seen[t]) {
      // emplace keeps the first bits stored for a revision, so a later sighting from any session
      // is compared with the earliest one.
      auto [it, fresh] = view_bits.emplace(revision, bits);
      EXPECT_EQ(it->second, bits) << "view revision " << revision << " shown with two option sets";
    }
  }
  // Numbers are expected to run from 1 without gaps across all sessions, so 4 * 500 jobs leave
  // 2001 for the close.
  EXPECT_EQ(close_sequence, static_cast<std::uint64_t>(kSessions * kJobs + 1));
}

}  // namespace
}  // namespace tavn
