// SPDX-License-Identifier: Apache-2.0
#pragma once
// The copies waiting to be sent to the user's other devices: the clipboard capture pushes, the
// sync worker waits on the wake counter and takes them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "ime_core/base/poison_lock.h"

namespace tavn {

inline constexpr std::size_t kClipUploadMaxChars = 5000;
inline constexpr std::size_t kClipUploadQueueLength = 8;

struct ClipUploadQueue {
  ClipUploadQueue() = default;
  // A queue whose pushes also move linked on: the word the sync worker sleeps on for every request.
  explicit ClipUploadQueue(std::atomic<std::uint32_t>& linked) : linked_wake(&linked) {}

  PoisonMutex<std::deque<std::string>> texts;  // oldest first, at most kClipUploadQueueLength
  // Moved on by every push (and by a push the broken lock refused); the worker sleeps on it.
  std::atomic<std::uint32_t> wake{0};
  std::atomic<std::uint32_t>* const linked_wake = nullptr;
};

// Queues a copy of text, dropping the oldest beyond eight, then moves the wake counter on and wakes
// every waiter. A text that is blank or longer than 5000 characters is no upload: nothing happens.
// With the lock broken nothing is queued but the waiters are still woken.
void queue_clipboard_upload(ClipUploadQueue& queue, std::string_view text);

}  // namespace tavn
