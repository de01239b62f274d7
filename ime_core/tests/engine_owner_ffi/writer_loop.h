// SPDX-License-Identifier: Apache-2.0
#pragma once
// The model-writer thread's loop as the engine manager runs it: take under the owner's mutex,
// prepare outside it, publish and acknowledge under it, sleeping on the wake counter when there is
// nothing to take; each result is kept for the session that waits for its sequence.
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "writer_fixture.h"

namespace tavn::testdata {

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

inline void writer_loop(ManagedOwner& managed) {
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

}  // namespace tavn::testdata
