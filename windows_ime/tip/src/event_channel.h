// SPDX-License-Identifier: Apache-2.0
#pragma once
// The second connection to the service: a reader thread that long-polls what the service decides
// by itself (late candidates, voice results, panel commits, clicks in its window), queues each as
// a ServerAction stamped with the input channel's connection epoch and posts a message for the
// application's thread to take it. Typing goes on without it when it cannot run.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ime_core/platform/unique_fd.h"
#include "platform/wake_event.h"
#include "server_action.h"

namespace tavn::tip {

inline constexpr std::size_t kEventQueueLimit = 16;

// What the channel needs of the system; tests put a socket and timings of their own.
struct EventChannelSystem {
  std::function<std::u16string()> pipe_name;
  // PostMessageW of the notification to the window.
  std::function<void(std::uint64_t window, std::uint32_t message)> post;
  std::uint32_t idle_wait_ms = 3000;
  std::uint32_t transfer_wait_ms = 5200;
};
EventChannelSystem real_event_channel_system();

class EventChannel {
 public:
  explicit EventChannel(EventChannelSystem system);
  ~EventChannel();
  EventChannel(const EventChannel&) = delete;
  EventChannel& operator=(const EventChannel&) = delete;

  bool Start(std::uint64_t window, std::uint32_t message, std::string process, std::string session_id,
             const std::atomic<std::uint64_t>* epoch_source);
  // Ends and joins the thread without waiting out a poll, and empties the queue.
  void Stop();
  void Wake();
  // The oldest queued action.
  bool Take(ServerAction* action);

  bool running() const { return thread_.joinable(); }
  std::size_t queued() const;

 private:
  void Run();
  std::optional<UniqueFd> Connect();
  bool PollOnce(int fd, std::uint64_t epoch);
  bool TransferOrStop(int fd, bool read, std::uint8_t* bytes, std::size_t size);
  bool SendFrame(int fd, const std::string& body);
  std::optional<std::string> ReadFrame(int fd);
  void Post(ServerAction action);
  // Until the application's thread took an action, while every queued one carries text.
  bool WaitForRoom(std::uint64_t epoch);
  void Publish(int fd);
  // Closes the socket unless Stop took it first.
  void Withdraw(UniqueFd& socket);

  EventChannelSystem system_;
  std::thread thread_;
  std::atomic<int> current_fd_{-1};
  std::atomic<bool> stop_{false};
  std::optional<WakeEvent> wake_;
  std::uint64_t window_ = 0;
  std::uint32_t message_ = 0;
  std::string process_;
  std::string session_id_;
  const std::atomic<std::uint64_t>* epoch_source_ = nullptr;
  mutable std::mutex queue_mutex_;
  std::condition_variable room_;
  std::deque<ServerAction> queue_;
};

// The actions that carry text the user wrote or chose: never dropped from a full queue.
bool CarriesText(const ServerAction& action);

}  // namespace tavn::tip
