// SPDX-License-Identifier: Apache-2.0
#pragma once
// One language's engine as the manager keeps it: the load's outcome, the Chinese input state
// (zh only), the sessions waiting for either, and a word that counts the load's end.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine_mgr/chinese_input.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/base/poison_lock.h"

namespace tavn {

enum class EngineStateKind : std::uint8_t { Loading, Loaded, Failed };
struct EngineState {
  EngineStateKind kind = EngineStateKind::Loading;
  std::shared_ptr<NativeEngine> engine;  // Loaded only
};

enum class InputStateKind : std::uint8_t { Pending, Ready, Failed };
struct InputState {
  InputStateKind kind = InputStateKind::Pending;
  std::shared_ptr<ChineseInputHandle> handle;  // Ready only
};

// Run once, outside every slot lock, when what it waits for is decided.
using SlotWaiter = std::function<void()>;

struct EngineSlot {
  explicit EngineSlot(std::uint64_t attempt_number) : attempt(attempt_number) {}

  PoisonMutex<std::vector<SlotWaiter>> engine_waiters;
  PoisonMutex<std::vector<SlotWaiter>> input_waiters;
  PoisonMutex<EngineState> engine_state;
  PoisonMutex<InputState> input_state;
  const std::uint64_t attempt;  // failed attempts before this slot
  PoisonMutex<std::optional<std::chrono::steady_clock::time_point>> failure_time;
  std::atomic<std::uint32_t> completion{0};
};

inline constexpr std::string_view kSlotLockBroken = "引擎槽锁失效";

// The pause after a failed attempt: 1, 2, 4, 8, 15, 30, then 60 seconds.
std::chrono::seconds retry_backoff(std::uint64_t attempt);

// Sets the input state and runs the input waiters, each once. Fails only on a broken slot lock.
Result<void> publish_input_state(EngineSlot& slot, InputState state);

// Records the failure time and the Failed state (a Loaded engine is taken out of the slot).
Result<void> mark_slot_failed(EngineSlot& slot, std::chrono::steady_clock::time_point now);

// Counts the load's end, wakes whoever waits on the word and runs the engine waiters.
Result<void> finish_slot(EngineSlot& slot);

// Waits until the slot's load has ended.
void wait_for_slot(const EngineSlot& slot);

}  // namespace tavn
