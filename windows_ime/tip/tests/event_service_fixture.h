// SPDX-License-Identifier: Apache-2.0
#pragma once
// The scripted service of the key tests with an event channel of its own: each PollEvent takes
// the next event the test pushed (a quiet poll answers Ack after a short wait), encoded as the
// landed service encodes events.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>

#include "key_service_fixture.h"

namespace tavn::tip::testing {

inline Response key_reply(const std::function<void(response::KeyResponse&)>& fill) {
  response::KeyResponse reply;
  fill(reply);
  return Response{reply};
}

class EventServiceTest : public KeyServiceTest {
 protected:
  void SetUp() override {
    KeyServiceTest::SetUp();
    events_ = std::make_unique<FakeService>(event_socket_path_, [this](const std::string& text) {
      return answer_event_channel(text);
    });
    ASSERT_TRUE(events_->listening());
  }
  void TearDown() override {
    KeyServiceTest::TearDown();
    events_.reset();
  }

  void push(ServerEvent event) {
    {
      std::lock_guard guard(events_mutex_);
      pending_.push_back(std::move(event));
    }
    events_ready_.notify_all();
  }
  // The text service's thread handles its messages until done holds (at most five seconds).
  bool pump_until(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      (void)host_.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Started, the document focused and the event channel connected.
  void start_with_events() {
    start();
    ASSERT_TRUE(pump_until([&] { return events_->connections() > 0 && polls() > 0; }));
  }
  int polls() const {
    std::lock_guard guard(events_mutex_);
    return polls_;
  }
  bool hello_accepted_ = true;
  std::unique_ptr<FakeService> events_;

 private:
  std::optional<std::string> answer_event_channel(const std::string& text) {
    const Result<Request> decoded = decode_request(text);
    if (!decoded) return std::nullopt;
    const auto& request = static_cast<const Request::Base&>(*decoded);
    if (std::holds_alternative<request::Hello>(request)) {
      return hello_accepted_ ? hello_ack() : frame(R"({"t":"HelloAck","accepted":false})");
    }
    if (!std::holds_alternative<request::PollEvent>(request)) return frame(R"({"t":"Ack"})");
    std::unique_lock lock(events_mutex_);
    ++polls_;
    if (!events_ready_.wait_for(lock, std::chrono::milliseconds(50), [&] { return !pending_.empty(); })) {
      return frame(R"({"t":"Ack"})");
    }
    ServerEvent event = std::move(pending_.front());
    pending_.pop_front();
    std::string body;
    encode_response(Response{response::Event{std::move(event)}}, body);
    return frame(body);
  }

  mutable std::mutex events_mutex_;
  std::condition_variable events_ready_;
  std::deque<ServerEvent> pending_;
  int polls_ = 0;
};

}  // namespace tavn::tip::testing
