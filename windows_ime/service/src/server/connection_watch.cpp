// SPDX-License-Identifier: Apache-2.0
#include "server/connection_watch.h"

#include <algorithm>

#include "platform/local_socket.h"

namespace tavn {

ConnectionWatch::TimePoint ConnectionWatch::deadline(const Watched& w) {
  if (w.closed) return TimePoint::max();
  if (!w.hello_done) return w.admitted + kHelloTimeLimit;
  if (w.frame_begun) return *w.frame_begun + kFrameTimeLimit;
  return TimePoint::max();
}

void ConnectionWatch::close(Watched& w, ServerClose why) {
  w.closed = why;
  shutdown_local_socket(w.socket);
}

void ConnectionWatch::limit_set(TimePoint due) {
  if (due < sleeping_until_) wake_.notify_all();
}

void ConnectionWatch::admit(std::uint64_t id, int socket) {
  const TimePoint now = clock_->now();
  std::lock_guard lock(mutex_);
  live_[id] = Watched{socket, now, false, std::nullopt, std::nullopt};
  limit_set(now + kHelloTimeLimit);
}

bool ConnectionWatch::make_room() {
  std::lock_guard lock(mutex_);
  if (std::ranges::any_of(live_, [](const auto& entry) { return entry.second.closed.has_value(); })) return true;
  auto oldest = std::ranges::find_if(live_, [](const auto& entry) { return !entry.second.hello_done; });
  if (oldest == live_.end()) return false;
  close(oldest->second, ServerClose::YieldedToNewClient);
  return true;
}

void ConnectionWatch::finish() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  wake_.notify_all();
}

void ConnectionWatch::hello_accepted(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  if (auto found = live_.find(id); found != live_.end()) found->second.hello_done = true;
}

void ConnectionWatch::frame_begun(std::uint64_t id) {
  const TimePoint now = clock_->now();
  std::lock_guard lock(mutex_);
  auto found = live_.find(id);
  if (found == live_.end()) return;
  found->second.frame_begun = now;
  limit_set(deadline(found->second));
}

void ConnectionWatch::frame_whole(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  if (auto found = live_.find(id); found != live_.end()) found->second.frame_begun.reset();
}

std::optional<ServerClose> ConnectionWatch::leave(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto found = live_.find(id);
  if (found == live_.end()) return std::nullopt;
  const std::optional<ServerClose> why = found->second.closed;
  live_.erase(found);
  if (finished_ && live_.empty()) wake_.notify_all();
  return why;
}

void ConnectionWatch::run() {
  std::unique_lock lock(mutex_);
  while (!finished_ || !live_.empty()) {
    const TimePoint now = clock_->now();
    TimePoint next = TimePoint::max();
    for (auto& entry : live_) {
      Watched& w = entry.second;
      const TimePoint due = deadline(w);
      if (due <= now) {
        close(w, w.hello_done ? ServerClose::FrameTimedOut : ServerClose::HelloTimedOut);
      } else {
        next = std::min(next, due);
      }
    }
    sleeping_until_ = next;
    clock_->wait_until(wake_, lock, next);
    sleeping_until_ = TimePoint::min();
  }
}

}  // namespace tavn
