// SPDX-License-Identifier: Apache-2.0
// The call surface from many threads: each thread's failures stay its own, and one owner's queue
// stays in sequence order under its mutex.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "owner_fixture.h"

namespace tavn {
namespace {

using testdata::create_volatile_owner;
using testdata::OwnerSlot;

// Runs the same number of threads in two ways. In the first test they share no owner; each
// provokes errors and reads the text back at once. In the second they queue jobs on one owner,
// with a mutex held by the test around each call. Threads write only to their own result slots,
// and the main thread compares everything after joining them.
constexpr int kThreads = 8;

TEST(OwnerThreads, EachThreadReadsOnlyItsOwnFailures) {
  // One failing call per thread, each with a text no other thread's call leaves.
  const std::vector<std::pair<std::function<std::int32_t()>, std::string>> calls = {
      {[] { return set_cache_gamma(nullptr, std::nan(""), nullptr); }, "invalid cache gamma"},
      {[] { return set_owner_switch_a(nullptr, 3, nullptr); }, "enabled must be 0 or 1"},
      {[] { return import_user_model_call(nullptr, "{}", 2, nullptr); }, "merge must be 0 or 1"},
      {[] { return flush_owner_call(nullptr, nullptr); }, "null owner or sequence"},
      {[] { return close_owner_final(nullptr); }, "null owner slot"},
      {[] { return owner_view_revision_call(nullptr, nullptr); }, "null owner or revision"},
      {[] { return put_word_pack(nullptr, "\xFF", nullptr); }, "invalid UTF-8 string"},
      {[] { return text_list_call(nullptr, nullptr, 1, nullptr); }, "invalid token array"},
  };
  // Each thread writes its own int, so no lock is needed. Packed bits, as in vector<bool>, would
  // share memory between threads.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10'000; ++i) {
        // Thread 3 at call 7 must read back engine owner: Query("thread 3 call 7"), a text no
        // other thread or round produces.
        const std::string own = "thread " + std::to_string(t) + " call " + std::to_string(i);
        report_owner_error(OwnerError::query(own));
        if (engine_last_error() != "engine owner: Query(\"" + own + "\")") ++mismatches[t];
        // The table is indexed by thread number, so it needs an entry for each of the kThreads
        // threads. The failing call must also replace the text just reported.
        if (calls[t].first() != -1 || engine_last_error() != calls[t].second) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

TEST(OwnerThreads, JobsFromManyThreadsGetEverySequenceOnceInQueueOrder) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& owner = *slot.owner;
  std::mutex owner_mutex;
  constexpr int kJobs = 1'000;
  // Sequences each thread got, and whether that job raised the revision.
  std::vector<std::vector<std::pair<std::uint64_t, bool>>> got(kThreads);
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kJobs; ++i) {
        // Two of three jobs raise the revision. Adding t shifts the pattern: thread 0 flushes at i
        // = 0, thread 1 at i = 2.
        const bool raises = (i + t) % 3 != 0;
        std::uint64_t sequence = 0;
        // The lock is taken anew for each job, so threads can interleave while the calls on the
        // owner never overlap.
        const std::lock_guard lock(owner_mutex);
        const std::int32_t status = raises ? set_owner_integer(&owner, static_cast<std::uint32_t>(t), &sequence)
                                           : flush_owner_call(&owner, &sequence);
        if (status != 0) ++failures[t];
        got[t].emplace_back(sequence, raises);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_EQ(failures, std::vector<int>(kThreads, 0));

  // Sequences start at 1, so the table has 8 * 1000 + 1 entries and entry 0 stays unused.
  std::vector<bool> raised(kThreads * kJobs + 1, false);
  std::set<std::uint64_t> seen;
  for (const auto& list : got) {
    // Other threads may take numbers in between, but one thread's own sequences must still rise.
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].first, list[i].first);
    for (const auto& [sequence, raises] : list) {
      ASSERT_TRUE(sequence >= 1 && sequence <= kThreads * kJobs) << sequence;
      EXPECT_TRUE(seen.insert(sequence).second) << sequence;
      raised[sequence] = raises;
    }
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kJobs));

  ASSERT_EQ(owner.queue.size(), static_cast<std::size_t>(kThreads * kJobs));
  // Replays the revision in queue order. It is raised before the comparison because a raising job
  // carries the new value: a flush then a raising job give 1 and 2.
  std::uint64_t revision = 1;
  for (std::size_t i = 0; i < owner.queue.size(); ++i) {
    const QueuedJob& entry = owner.queue[i];
    ASSERT_EQ(entry.sequence, i + 1);
    if (raised[entry.sequence]) ++revision;
    EXPECT_EQ(entry.revision, revision) << entry.sequence;
    EXPECT_EQ(entry.job->kind(), raised[entry.sequence] ? OwnerJobKind::Settings : OwnerJobKind::Flush);
  }
  EXPECT_EQ(owner.job_revision, revision);
  EXPECT_EQ(owner.next_sequence, static_cast<std::uint64_t>(kThreads * kJobs + 1));
}

}  // namespace
}  // namespace tavn
