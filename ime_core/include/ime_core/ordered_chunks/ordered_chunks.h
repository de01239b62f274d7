// SPDX-License-Identifier: Apache-2.0
#pragma once
// A list of items cut into at most four consecutive chunks: the first runs on the calling thread,
// the others on workers that live only for the call, and the results are taken strictly in chunk
// order, so the answer is the same element for element as one pass on one thread. The first
// failure in chunk order is the answer, and every worker has ended before the call returns.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/base/worker_scope.h"

namespace tavn {

inline constexpr std::size_t kMaxChunkWorkers = 4;

// The processor count the operating system reports, at most 4, at least 1.
std::size_t ordered_chunk_workers();

// The length of each chunk but the last: ceil(n / workers).
inline std::size_t ordered_chunk_length(std::size_t items, std::size_t workers) {
  workers = std::clamp<std::size_t>(workers, 1, kMaxChunkWorkers);
  return (items + workers - 1) / workers;
}

// body(std::span<const Item>) -> std::expected<R, E>, safe to run on several threads at once.
// Answers every chunk's R in chunk order, or the first E in chunk order. A worker that cannot be
// started has its chunk run on the calling thread; a worker's exception is thrown again here
// once every worker has ended.
template <class Item, class Body>
auto ordered_chunks(std::span<const Item> items, Body&& body, std::size_t workers = ordered_chunk_workers())
    -> std::expected<std::vector<typename std::invoke_result_t<Body&, std::span<const Item>>::value_type>,
                     typename std::invoke_result_t<Body&, std::span<const Item>>::error_type> {
  using Outcome = std::invoke_result_t<Body&, std::span<const Item>>;
  using Value = typename Outcome::value_type;
  std::vector<Value> results;
  if (items.empty()) return results;
  const std::size_t length = ordered_chunk_length(items.size(), workers);
  const auto chunk_at = [&](std::size_t first) {
    return items.subspan(first, std::min(length, items.size() - first));
  };
  if (length >= items.size()) {
    auto only = body(items);
    if (!only) return std::unexpected(std::move(only.error()));
    results.push_back(std::move(*only));
    return results;
  }

  // One slot per worker, written only by its worker until the scope has joined it.
  struct Slot {
    std::span<const Item> chunk;
    bool started = false;
    std::optional<Outcome> outcome;
    std::exception_ptr abnormal;
  };
  std::vector<Slot> slots;
  for (std::size_t first = length; first < items.size(); first += length) slots.emplace_back().chunk = chunk_at(first);

  auto head = [&] {
    WorkerScope<void> scope;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      scope.spawn("chunk-" + std::to_string(i + 1), [&body, slot = &slots[i]]() -> Result<void> {
        slot->started = true;
        try {
          slot->outcome.emplace(body(slot->chunk));
        } catch (...) {
          slot->abnormal = std::current_exception();
        }
        return {};
      });
    }
    // Waits for every worker even when the first chunk throws.
    struct JoinOnExit {
      WorkerScope<void>& scope;
      ~JoinOnExit() { (void)scope.join_all(); }
    } join_on_exit{scope};
    return body(chunk_at(0));
  }();

  // Every worker has ended here. A worker that never started runs its chunk now, in its turn.
  const auto unjoined_abnormal = [&](std::size_t from) {
    for (std::size_t i = from; i < slots.size(); ++i) {
      if (slots[i].abnormal) std::rethrow_exception(slots[i].abnormal);
    }
  };
  if (!head) {
    unjoined_abnormal(0);
    return std::unexpected(std::move(head.error()));
  }
  results.reserve(slots.size() + 1);
  results.push_back(std::move(*head));
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Slot& slot = slots[i];
    if (slot.abnormal) std::rethrow_exception(slot.abnormal);
    if (!slot.started) slot.outcome.emplace(body(slot.chunk));
    if (!*slot.outcome) {
      unjoined_abnormal(i + 1);
      return std::unexpected(std::move(slot.outcome->error()));
    }
    results.push_back(std::move(**slot.outcome));
  }
  return results;
}

}  // namespace tavn
