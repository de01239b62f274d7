// SPDX-License-Identifier: Apache-2.0
#pragma once
// The thread under each of the settings window's channels: it waits on its channel for a short
// while again and again, so that it stops within that while once asked to, and it ends early when
// the channel fails.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace tavn::settings_shell {

// How long one wait lasts: the most a stop waits for the thread.
inline constexpr std::chrono::milliseconds kListenStopCheck{100};

class ListeningThread {
 public:
  // Takes and handles what the channel has within wait; false when the channel failed.
  using ListenOnce = std::function<bool(std::chrono::milliseconds wait)>;

  explicit ListeningThread(ListenOnce listen_once);
  ListeningThread(const ListeningThread&) = delete;
  ListeningThread& operator=(const ListeningThread&) = delete;
  // Stops the thread and waits for it.
  ~ListeningThread();

 private:
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace tavn::settings_shell
