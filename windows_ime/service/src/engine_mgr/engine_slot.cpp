// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/engine_slot.h"

#include <array>
#include <utility>

namespace tavn {
namespace {

void run_each(std::vector<SlotWaiter> waiters) {
  for (SlotWaiter& waiter : waiters) {
    if (waiter) waiter();
  }
}

}  // namespace

std::chrono::seconds retry_backoff(std::uint64_t attempt) {
  static constexpr std::array<int, 7> kSeconds = {1, 2, 4, 8, 15, 30, 60};
  return std::chrono::seconds(kSeconds[attempt < kSeconds.size() ? attempt : kSeconds.size() - 1]);
}

Result<void> publish_input_state(EngineSlot& slot, InputState state) {
  std::vector<SlotWaiter> waiters;
  std::shared_ptr<ChineseInputHandle> dropped;
  {
    // The waiter lock first: a session either registered before this or reads the new state.
    auto list = slot.input_waiters.lock();
    if (!list) return fail(std::string(kSlotLockBroken));
    {
      auto current = slot.input_state.lock();
      if (!current) return fail(std::string(kSlotLockBroken));
      dropped = std::exchange((*current)->handle, std::move(state.handle));
      (*current)->kind = state.kind;
    }
    waiters = std::exchange(**list, {});
  }
  run_each(std::move(waiters));
  return {};
}

Result<void> mark_slot_failed(EngineSlot& slot, std::chrono::steady_clock::time_point now) {
  std::shared_ptr<NativeEngine> retired;
  {
    auto time = slot.failure_time.lock();
    if (!time) return fail(std::string(kSlotLockBroken));
    **time = now;
  }
  {
    auto state = slot.engine_state.lock();
    if (!state) return fail(std::string(kSlotLockBroken));
    retired = std::exchange((*state)->engine, nullptr);
    (*state)->kind = EngineStateKind::Failed;
  }
  // Dropped here, outside the lock: closing an engine waits for its writer.
  retired.reset();
  return {};
}

Result<void> finish_slot(EngineSlot& slot) {
  slot.completion.fetch_add(1);
  slot.completion.notify_all();
  std::vector<SlotWaiter> waiters;
  {
    auto list = slot.engine_waiters.lock();
    if (!list) return fail(std::string(kSlotLockBroken));
    waiters = std::exchange(**list, {});
  }
  run_each(std::move(waiters));
  return {};
}

void wait_for_slot(const EngineSlot& slot) {
  for (;;) {
    const std::uint32_t seen = slot.completion.load();
    if (seen != 0) return;
    slot.completion.wait(seen);
  }
}

}  // namespace tavn
