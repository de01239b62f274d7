// SPDX-License-Identifier: Apache-2.0
#pragma once
// Named worker threads whose failures come back when they are joined. No worker outlives its
// scope: the destructor joins whatever join_all() did not. Each worker returns Result<T>; a
// worker that throws instead is caught in its thread and reported as a text at join time.
//
//   WorkerScope<Chunk> scope;
//   for (...) scope.spawn(fmt::format("index-{}", i), [&, i] { return build_chunk(i); });
//   Result<std::vector<Chunk>> chunks = scope.join_all();  // spawn order, or the first failure
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn {

// Linux keeps 15 bytes of a thread name; longer names are cut back to a whole UTF-8 character.
void set_current_thread_name(std::string_view name);

// "worker <name> failed: <what>", the text of a crashed worker unless the caller says otherwise.
struct DefaultWorkerCrashText {
  std::string operator()(std::string_view name, std::string_view what) const;
};

template <class T = void>
class WorkerScope {
 public:
  // What join_all() hands back on success: nothing, or every worker's value in spawn order.
  using Joined = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;

  WorkerScope() = default;
  WorkerScope(const WorkerScope&) = delete;
  WorkerScope& operator=(const WorkerScope&) = delete;
  ~WorkerScope() { join_threads(); }

  // Starts fn() on a new thread named name. If the thread cannot be started, that is the worker's
  // failure, reported by join_all() in its place in spawn order.
  template <class F>
  void spawn(std::string name, F&& fn) {
    static_assert(std::is_same_v<std::invoke_result_t<std::decay_t<F>&>, Result<T>>,
                  "a worker returns Result<T> of its scope");
    Worker& worker = workers_.emplace_back();
    worker.name = std::move(name);
    try {
      worker.thread = std::thread(&run<std::decay_t<F>>, &worker, std::forward<F>(fn));
    } catch (const std::system_error& e) {
      worker.crash = e.what();
    }
  }

  std::size_t size() const noexcept { return workers_.size(); }

  // Joins every worker, then answers the first failure in spawn order (not in time order): a
  // worker's error as it returned it, or, for one that threw,
  // crash_text(std::string_view name, std::string_view what). The scope is empty afterwards and
  // can take new workers.
  template <class CrashText = DefaultWorkerCrashText>
  Result<Joined> join_all(CrashText&& crash_text = {}) {
    join_threads();
    std::deque<Worker> workers = std::exchange(workers_, {});
    for (Worker& worker : workers) {
      if (worker.crash) return fail(crash_text(std::string_view(worker.name), std::string_view(*worker.crash)));
      if (!worker.outcome->has_value()) return fail(std::move(worker.outcome->error()));
    }
    if constexpr (std::is_void_v<T>) {
      return {};
    } else {
      std::vector<T> values;
      values.reserve(workers.size());
      for (Worker& worker : workers) values.push_back(std::move(**worker.outcome));
      return values;
    }
  }

 private:
  struct Worker {
    std::string name;
    std::thread thread;
    // Exactly one of these is set once the thread has been joined.
    std::optional<Result<T>> outcome;
    std::optional<std::string> crash;
  };

  template <class F>
  static void run(Worker* worker, F fn) {
    set_current_thread_name(worker->name);
    try {
      worker->outcome.emplace(fn());
    } catch (const std::exception& e) {
      worker->crash.emplace(e.what());
    } catch (...) {
      worker->crash.emplace("unknown exception");
    }
  }

  void join_threads() noexcept {
    for (Worker& worker : workers_) {
      if (worker.thread.joinable()) worker.thread.join();
    }
  }

  // A deque keeps each worker's address fixed while later spawns add more.
  std::deque<Worker> workers_;
};

}  // namespace tavn
