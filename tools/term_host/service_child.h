// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service a terminal host starts when none answers on the socket, and stops when it ends.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn {

// Whether something serves the socket (it accepts a connection).
bool service_listens(const std::filesystem::path& socket);

// How long a host waits for the service it started to end: past the service's own bound on
// writing what the user's models learned (5 s a language), so a busy machine never kills a
// service that is still writing them.
inline constexpr std::chrono::seconds kServiceChildStopWait{20};

// The Shutdown control action to whatever serves the socket, its answer awaited.
Result<void> ask_service_shutdown(const std::filesystem::path& socket);

class ServiceChild {
 public:
  // Runs program with arguments, its output discarded (it keeps its own log), and waits at most
  // wait for the socket to listen. Another service that took the socket meanwhile serves as well:
  // this one then leaves by itself.
  static Result<ServiceChild> start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                    const std::filesystem::path& socket, std::chrono::milliseconds wait);

  ServiceChild(ServiceChild&& other) noexcept : pid_(std::exchange(other.pid_, -1)), socket_(other.socket_) {}
  ServiceChild& operator=(ServiceChild&&) = delete;
  ~ServiceChild() { (void)stop(kServiceChildStopWait); }

  // The Shutdown control action, then the end awaited for at most wait; killed after that.
  Result<void> stop(std::chrono::milliseconds wait);

 private:
  ServiceChild(std::int64_t pid, std::filesystem::path socket) : pid_(pid), socket_(std::move(socket)) {}

  std::int64_t pid_ = -1;
  std::filesystem::path socket_;
};

}  // namespace tavn
