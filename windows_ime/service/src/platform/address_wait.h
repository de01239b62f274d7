// SPDX-License-Identifier: Apache-2.0
#pragma once
// Waiting on a 32-bit word until another thread changes it, with a time-out; and waking every
// waiter of a word. std::atomic::wait has no time-out, so this goes to the futex call directly.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace tavn {

// Sleeps while word holds expected, at most timeout. Returns at once when the word already holds
// another value; may return early (a wake, a signal): callers read the word again.
void wait_on_address(const std::atomic<std::uint32_t>& word, std::uint32_t expected,
                     std::chrono::nanoseconds timeout);

// Wakes every thread sleeping in wait_on_address on word.
void wake_by_address_all(std::atomic<std::uint32_t>& word);

}  // namespace tavn
