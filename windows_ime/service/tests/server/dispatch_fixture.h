// SPDX-License-Identifier: Apache-2.0
#pragma once
// Connections as the connection loop makes them, in one service context with no socket, and the
// requests a client sends them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../session/session_fixture.h"
#include "ipc/messages.h"
#include "server/connection.h"
#include "server/dispatch.h"
#include "session/session_life.h"

namespace tavn::testdata {

inline constexpr std::uint32_t kClientPid = 4100;

class DispatchTest : public SessionTest {
 protected:
  void TearDown() override {
    for (auto& connection : connections_) teardown_input_session(*connection->session);
    connections_.clear();
    SessionTest::TearDown();
  }

  // A connection of the given peer process, its ids counting from 1 as the accept loop gives them.
  Connection& connect(std::uint32_t pid = kClientPid) {
    auto connection = std::make_unique<Connection>();
    connection->id = ++last_id_;
    connection->peer = PeerCredentials{pid, 1000};
    connection->session = make_session(connection->id);
    connections_.push_back(std::move(connection));
    return *connections_.back();
  }

  static request::Hello hello(Role role, std::string session_id, std::uint32_t proto_ver = kProtocolVersion) {
    request::Hello hello;
    hello.proto_ver = proto_ver;
    hello.session_id = std::move(session_id);
    hello.build = "tavn_tip/1.1.99";
    hello.role = role;
    return hello;
  }

  static std::optional<Response> send(Connection& connection, Request request) {
    return dispatch_request(connection, request);
  }

  // The HelloAck of a Hello; fails the test on any other answer.
  static response::HelloAck shake(Connection& connection, request::Hello hello) {
    std::optional<Response> answer = send(connection, Request{std::move(hello)});
    const auto* ack = answer ? std::get_if<response::HelloAck>(&*answer) : nullptr;
    if (ack == nullptr) {
      ADD_FAILURE() << "no HelloAck";
      return {};
    }
    return *ack;
  }

  Connection& accepted(Role role, const std::string& session_id, std::uint32_t pid = kClientPid) {
    Connection& connection = connect(pid);
    EXPECT_TRUE(shake(connection, hello(role, session_id)).accepted);
    return connection;
  }

  static bool is_ack(const std::optional<Response>& answer) {
    return answer && std::holds_alternative<response::Ack>(*answer);
  }

  // Changes settings.json and publishes it, as the settings program does (the version moves).
  void publish(const std::function<void(Settings&)>& change) {
    const Result<void> written = update_settings(*context_->settings, change);
    ASSERT_TRUE(written.has_value()) << written.error();
  }

  std::vector<std::unique_ptr<Connection>> connections_;
  std::uint64_t last_id_ = 0;
};

}  // namespace tavn::testdata
