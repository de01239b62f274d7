// SPDX-License-Identifier: Apache-2.0
#pragma once
// A stand-in at the socket a client connects to: every byte goes on to the real server's socket
// and back unchanged, and each request frame the client sent is kept, decoded, so that a test sees
// what the service received from a program it runs as a child.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "ipc/message_codecs.h"
#include "ipc/messages.h"
#include "platform/local_socket.h"

namespace tavn::testdata {

class RequestRelay {
 public:
  RequestRelay() = default;
  RequestRelay(const RequestRelay&) = delete;
  RequestRelay& operator=(const RequestRelay&) = delete;
  ~RequestRelay() { stop(); }

  // Listens on front; each client is joined to a new connection to back.
  bool start(const std::filesystem::path& front, const std::filesystem::path& back) {
    auto listener = LocalListener::open(front);
    if (!listener) return false;
    front_ = front;
    back_ = back;
    listener_.emplace(std::move(*listener));
    accepting_ = std::thread([this] { accept_clients(); });
    return true;
  }

  // Every connection shut down and its threads joined.
  void stop() {
    if (!accepting_.joinable()) return;
    stopping_ = true;
    (void)connect_local_socket(front_);  // wakes the accept
    accepting_.join();
    for (Link& link : links_) {
      shutdown_local_socket(link.client.get());
      shutdown_local_socket(link.server.get());
    }
    for (Link& link : links_) {
      link.up.join();
      link.down.join();
    }
    links_.clear();
    listener_.reset();
  }

  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  struct Link {
    UniqueFd client;
    UniqueFd server;
    std::thread up;
    std::thread down;
  };

  void accept_clients() {
    for (;;) {
      auto client = listener_->accept();
      if (stopping_) return;
      if (!client) continue;
      auto server = connect_local_socket(back_);
      if (!server) continue;  // the client sees its end: nobody serves
      Link& link = links_.emplace_back();
      link.client = std::move(*client);
      link.server = std::move(*server);
      const int from = link.client.get();
      const int to = link.server.get();
      link.up = std::thread([this, from, to] { pass(from, to, true); });
      link.down = std::thread([this, from, to] { pass(to, from, false); });
    }
  }

  // Bytes from one end to the other until either ends; then both are shut, so the other
  // direction ends too.
  void pass(int from, int to, bool requests) {
    std::vector<std::uint8_t> pending;
    std::uint8_t buffer[4096];
    for (;;) {
      auto got = read_socket_some(from, std::span(buffer));
      if (!got || *got == 0 || !write_socket_all(to, ByteSpan(buffer, *got))) break;
      if (requests) keep_frames(pending, std::span(buffer, *got));
    }
    shutdown_local_socket(from);
    shutdown_local_socket(to);
  }

  // Frames are a 4-byte little-endian length and the JSON payload.
  void keep_frames(std::vector<std::uint8_t>& pending, std::span<const std::uint8_t> bytes) {
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    while (pending.size() >= 4) {
      const std::uint32_t length = pending[0] | (pending[1] << 8) | (pending[2] << 16) |
                                   (static_cast<std::uint32_t>(pending[3]) << 24);
      if (pending.size() < 4 + std::size_t{length}) return;
      const std::string payload(pending.begin() + 4, pending.begin() + 4 + length);
      pending.erase(pending.begin(), pending.begin() + 4 + length);
      if (auto request = decode_request(payload)) {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(*request));
      }
    }
  }

  std::filesystem::path front_;
  std::filesystem::path back_;
  std::optional<LocalListener> listener_;
  std::atomic<bool> stopping_{false};
  std::thread accepting_;
  std::list<Link> links_;  // only the accept thread adds, until stop joins it
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
};

}  // namespace tavn::testdata
