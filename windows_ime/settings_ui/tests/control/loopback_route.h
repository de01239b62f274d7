// SPDX-License-Identifier: Apache-2.0
#pragma once
// The control route of the jobs' tests: the real control conversation against the scripted
// stand-in service on a socket in a private folder of the test, on the real system except that
// the service is never started (a missing socket fails at once) and no registry is read. The
// unexpected replies the jobs log are kept; the connection's own lines go to the test's file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../link/conversation_log.h"
#include "captured_log/captured_log.h"
#include "control/control_route.h"
#include "ipc/message_codecs.h"
#include "link/connection_system.h"
#include "link/control_conversation.h"
#include "scripted_service/scripted_service.h"
#include "served_pipe/served_pipe.h"
#include "temp_dir/temp_dir_test.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control::testing {

// A system under the conversation that starts no service.
inline settings_link::ConnectionSystem system_without_launch() {
  settings_link::ConnectionSystem system = settings_link::real_connection_system();
  system.start_service = [](const std::filesystem::path&) -> std::expected<std::int64_t, int> {
    return std::unexpected(ENOENT);
  };
  system.read_install_dir = [](std::string_view) -> std::optional<std::filesystem::path> { return std::nullopt; };
  system.elevated = [] { return false; };
  return system;
}

class LoopbackRouteTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    previous_language_ = process_ui_language();
    // In English, so that a text taken from the default table instead would show.
    set_process_ui_language(UiLanguage::En);
    connection_log_.emplace(dir_ / "settings.log");
    pipe_ = testdata::make_private_runtime_folder(dir_) / "TavnType_test_v1";
    link_ = settings_link::ControlLink{
        [this](const std::filesystem::path& pipe, ControlAction action, std::chrono::milliseconds bound) {
          return settings_link::run_control_conversation(system_, memo_, pipe, std::move(action), bound);
        },
        &log_};
  }
  void TearDown() override {
    service_.reset();
    set_process_ui_language(previous_language_);
    TempDirTest::TearDown();
  }

  ControlRoute route() const { return ControlRoute{pipe_, &link_}; }

  // A service that accepts Hello and answers every request after it with reply.
  void serve(const Response& reply) { serve_with(testdata::ScriptedService::hello_then(reply)); }
  void serve_with(testdata::ScriptedService::Answer answer) {
    service_.reset();
    service_.emplace();
    ASSERT_TRUE(service_->start(pipe_, std::move(answer)));
  }
  void stop_serving() { service_.reset(); }

  // The Control requests the service received, as sent.
  std::vector<std::string> control_payloads() const {
    std::vector<std::string> out;
    if (!service_) return out;
    for (const std::string& payload : service_->received()) {
      if (payload.find(R"({"t":"Control")") == 0) out.push_back(payload);
    }
    return out;
  }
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
  std::vector<std::string> warnings() { return log_.lines(LogLevel::Warn); }

  static std::string text_of(std::string_view key) { return catalog_text(UiLanguage::En, key); }

  std::filesystem::path pipe_;
  testdata::CapturedLog log_;

 private:
  settings_link::ConnectionSystem system_ = system_without_launch();
  settings_link::ServiceExeMemo memo_;
  settings_link::ControlLink link_;
  std::optional<settings_link::testing::ConversationLog> connection_log_;
  std::optional<testdata::ScriptedService> service_;
  UiLanguage previous_language_ = UiLanguage::System;
};

}  // namespace tavn::settings_control::testing
