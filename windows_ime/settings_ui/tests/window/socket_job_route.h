// SPDX-License-Identifier: Apache-2.0
#pragma once
// The jobs' route to a stand-in service on a socket in the test's folder: the real control
// conversation (Hello, then the request) against a script that answers every request with one
// reply; in place while it lives. The connection's log lines go to the test's own file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "../control/loopback_route.h"
#include "control/control_route.h"

namespace tavn::settings_window::testing {

class SocketJobRoute {
 public:
  SocketJobRoute(const std::filesystem::path& dir, const Response& reply)
      : connection_log_(dir / "settings.log"),
        pipe_(testdata::make_private_runtime_folder(dir) / "TavnType_test_v1") {
    EXPECT_TRUE(service_.start(pipe_, testdata::ScriptedService::hello_then(reply)));
    settings_control::replace_job_route(settings_control::ControlRoute{pipe_, &link_});
  }
  ~SocketJobRoute() { settings_control::replace_job_route(std::nullopt); }
  SocketJobRoute(const SocketJobRoute&) = delete;
  SocketJobRoute& operator=(const SocketJobRoute&) = delete;

  // The Control requests the service received, as they came over the socket.
  std::vector<std::string> control_payloads() const {
    std::vector<std::string> out;
    for (const std::string& payload : service_.received()) {
      if (payload.starts_with(R"({"t":"Control")")) out.push_back(payload);
    }
    return out;
  }
  // The control actions the service received, decoded from what came over the socket.
  std::vector<ControlAction> control_actions() const {
    std::vector<ControlAction> out;
    for (const std::string& payload : control_payloads()) {
      const Result<Request> request = decode_request(payload);
      if (request && std::holds_alternative<request::Control>(*request)) {
        out.push_back(std::get<request::Control>(*request).action);
      }
    }
    return out;
  }

 private:
  settings_link::testing::ConversationLog connection_log_;
  std::filesystem::path pipe_;
  testdata::CapturedLog log_;
  settings_link::ConnectionSystem system_ = settings_control::testing::system_without_launch();
  settings_link::ServiceExeMemo memo_;
  settings_link::ControlLink link_{
      [this](const std::filesystem::path& pipe, ControlAction action, std::chrono::milliseconds bound) {
        return settings_link::run_control_conversation(system_, memo_, pipe, std::move(action), bound);
      },
      &log_};
  testdata::ScriptedService service_;
};

}  // namespace tavn::settings_window::testing
