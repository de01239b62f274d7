// SPDX-License-Identifier: Apache-2.0
#pragma once
// A stand-in for the service on a socket, for the control client's tests: every request frame is
// kept and answered by the test's script, one connection after the other, on a thread of its own
// that stop() (or the destructor) ends before the test's state goes.
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ipc/messages.h"

namespace tavn::testdata {

class ScriptedService {
 public:
  // The payload to answer a request with (any bytes, framed as they are); nothing closes the
  // connection without an answer.
  using Answer = std::function<std::optional<std::string>(const Request& request)>;

  ScriptedService() = default;
  ScriptedService(const ScriptedService&) = delete;
  ScriptedService& operator=(const ScriptedService&) = delete;
  ~ScriptedService() { stop(); }

  // Listens on socket (its folder must be private to the user); false when it cannot.
  bool start(const std::filesystem::path& socket, Answer answer);
  void stop();

  // Every request payload received, in order, over all connections.
  std::vector<std::string> received() const;
  std::size_t connections() const { return connections_.load(); }

  // Answers Hello with an accepted HelloAck of this protocol version, and every other request
  // with reply.
  static Answer hello_then(const Response& reply);

 private:
  void serve(const std::filesystem::path& socket);

  Answer answer_;
  std::filesystem::path socket_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> received_;
};

}  // namespace tavn::testdata
