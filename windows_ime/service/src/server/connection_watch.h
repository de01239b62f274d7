// SPDX-License-Identifier: Apache-2.0
#pragma once
// The live connections as their time limits see them. A client has kHelloTimeLimit from its
// admission to an accepted Hello, and once handshaken, a frame that has begun has kFrameTimeLimit
// to be whole; between frames a handshaken connection has no limit (an application may sit idle
// for hours). One thread, "tavn-time-limit", closes whatever runs over; the accept loop closes
// the oldest connection without a Hello to make room for a new client. Closing shuts the socket
// down, which ends its connection thread's read or write; that thread then asks why, and says so.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "server/connection_clock.h"

namespace tavn {

inline constexpr std::chrono::milliseconds kHelloTimeLimit{5000};
inline constexpr std::chrono::milliseconds kFrameTimeLimit{5000};

enum class ServerClose : std::uint8_t { HelloTimedOut, FrameTimedOut, YieldedToNewClient };

class ConnectionWatch {
 public:
  using TimePoint = ConnectionClock::TimePoint;

  explicit ConnectionWatch(std::shared_ptr<const ConnectionClock> clock) : clock_(std::move(clock)) {}
  ConnectionWatch(const ConnectionWatch&) = delete;
  ConnectionWatch& operator=(const ConnectionWatch&) = delete;

  // The accept loop's part. A socket admitted stays its connection thread's, who closes it.
  void admit(std::uint64_t id, int socket);
  // Room for a new client while every place is taken: a connection that is closing already makes
  // it (its place comes back once it has left), else the oldest one without a Hello is closed for
  // it. False when every connection has shaken hands and none is closing.
  bool make_room();
  // Nothing more will be admitted: run() ends once the last connection has left.
  void finish();

  // The connection thread's part.
  void hello_accepted(std::uint64_t id);
  void frame_begun(std::uint64_t id);
  void frame_whole(std::uint64_t id);
  // Takes the connection out, which must happen before its socket is closed (the number could be
  // another's by then); why the watch closed it, if it did.
  std::optional<ServerClose> leave(std::uint64_t id);

  // The body of "tavn-time-limit".
  void run();

 private:
  struct Watched {
    int socket = -1;
    TimePoint admitted;
    bool hello_done = false;
    std::optional<TimePoint> frame_begun;
    std::optional<ServerClose> closed;
  };

  // When w runs over; TimePoint::max() for none. Before its Hello, only the Hello's limit counts,
  // which no frame of it can outlast.
  static TimePoint deadline(const Watched& w);
  static void close(Watched& w, ServerClose why);
  // A new limit: the watching thread, asleep past it, wakes to sleep again until then.
  void limit_set(TimePoint due);

  std::shared_ptr<const ConnectionClock> clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::uint64_t, Watched> live_;  // by id, which is the order of admission
  TimePoint sleeping_until_ = TimePoint::min();
  bool finished_ = false;
};

}  // namespace tavn
