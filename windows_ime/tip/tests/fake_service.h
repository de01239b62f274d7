// SPDX-License-Identifier: Apache-2.0
#pragma once
// A service of the test's own on a socket in a temporary folder: it accepts connections one at a
// time on its thread and answers each request frame with what the test's script returns (the raw
// bytes to send, header included, or nothing to close the connection).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ime_core/platform/unique_fd.h"

namespace tavn::tip::testing {

// A frame as the service writes it: the 4-byte little-endian length, then the body.
inline std::string frame(const std::string& body, std::optional<std::uint32_t> length = std::nullopt) {
  const std::uint32_t n = length.value_or(static_cast<std::uint32_t>(body.size()));
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return out + body;
}

inline std::string hello_ack(const std::string& extra = "") {
  return frame(R"({"t":"HelloAck","accepted":true)" + extra + "}");
}

class FakeService {
 public:
  using Script = std::function<std::optional<std::string>(const std::string& request)>;

  FakeService(const std::string& path, Script script) : path_(path), script_(std::move(script)) {
    listener_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    ::unlink(path.c_str());
    if (::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_.get(), 8) != 0) {
      listener_.reset();
      return;
    }
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeService() {
    stopping_ = true;
    ::shutdown(listener_.get(), SHUT_RDWR);
    {
      std::lock_guard guard(mutex_);
      if (current_ >= 0) ::shutdown(current_, SHUT_RDWR);
    }
    if (thread_.joinable()) thread_.join();
    ::unlink(path_.c_str());
  }
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  bool listening() const { return static_cast<bool>(listener_); }
  // Each answer goes out as its header and then its body, each after this pause (0: at once).
  void dribble(int pause_ms) { dribble_ms_ = pause_ms; }
  int connections() const { return connections_.load(); }
  // Off: the requests are answered but not kept (a benchmark sends millions).
  void keep_requests(bool keep) { keep_requests_ = keep; }
  std::vector<std::string> requests() const {
    std::lock_guard guard(mutex_);
    return requests_;
  }

 private:
  static bool read_exact(int fd, char* out, std::size_t size) {
    while (size > 0) {
      const ssize_t got = ::recv(fd, out, size, 0);
      if (got <= 0) return false;
      out += got;
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

  bool send_answer(int fd, const std::string& answer) {
    const int pause = dribble_ms_.load();
    if (pause == 0 || answer.size() <= 4) return ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) >= 0;
    for (const std::string& part : {answer.substr(0, 4), answer.substr(4)}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pause));
      if (::send(fd, part.data(), part.size(), MSG_NOSIGNAL) < 0) return false;
    }
    return true;
  }

  void serve() {
    while (!stopping_) {
      UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!client) return;
      ++connections_;
      {
        std::lock_guard guard(mutex_);
        current_ = client.get();
      }
      while (true) {
        char header[4];
        if (!read_exact(client.get(), header, 4)) break;
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(static_cast<unsigned char>(header[i])) << (8 * i);
        std::string body(length, '\0');
        if (!read_exact(client.get(), body.data(), length)) break;
        if (keep_requests_) {
          std::lock_guard guard(mutex_);
          requests_.push_back(body);
        }
        const std::optional<std::string> answer = script_(body);
        if (!answer) break;
        if (!send_answer(client.get(), *answer)) break;
      }
      std::lock_guard guard(mutex_);
      current_ = -1;
    }
  }

  std::string path_;
  Script script_;
  UniqueFd listener_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> dribble_ms_{0};
  std::atomic<bool> keep_requests_{true};
  mutable std::mutex mutex_;
  int current_ = -1;
  std::vector<std::string> requests_;
};

}  // namespace tavn::tip::testing
