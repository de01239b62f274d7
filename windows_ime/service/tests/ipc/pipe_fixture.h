#pragma once
// The real socket server in a private runtime folder of the test's own, over a service context of
// a temporary data folder, and clients of it through the client library.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "../session/session_fixture.h"
#include "ipc/pipe_name.h"
#include "ipc/server.h"
#include "ipc_client/ipc_client.h"
#include "platform/user_identity.h"
#include "scripted_pages/test_service_context.h"

namespace tavn::testdata {

inline constexpr std::uint32_t kProtoVersion = 24;

// Polls until done() or the time runs out; the result of the last poll.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds within = std::chrono::milliseconds(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline Request hello_request(Role role, std::string session_id, std::string process = "notepad.exe") {
  return Request{request::Hello{kProtoVersion, std::move(session_id), "tip/1.0", role, std::move(process)}};
}

class PipeServerTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    runtime_ = dir_ / "run";
    std::filesystem::create_directory(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(dir_ / "data");
    pipe_ = pipe_socket_path(runtime_);
    context_ = make_context();
  }
  void TearDown() override {
    stop_server();
    TempDirTest::TearDown();
  }
  virtual std::shared_ptr<ServiceContext> make_context() { return make_test_service_context(dir_ / "data", log_); }

  // Starts the server and waits for its socket file (connect() waits out the moment before it
  // listens); no probe connects, as each client takes a connection id.
  void start(PipeServerOptions options = {}) {
    stop_ = start_pipe_server(pipe_, context_, std::move(options));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(pipe_); })) << "the server never bound its socket";
  }
  // Sets the stop flag, wakes the loop with one more client and waits until every thread of the
  // server has let the context go, so that nothing outlives the test's log.
  void stop_server() {
    if (!stop_) return;
    stop_->store(true);
    if (auto waker = IpcClient::connect(pipe_)) {
      EXPECT_TRUE(waker->ended_within(std::chrono::milliseconds(5000)));
    }
    EXPECT_TRUE(eventually([&] { return has_line(LogLevel::Info, std::string(kPipeServerStopped)); }));
    EXPECT_TRUE(eventually([&] { return context_.use_count() == 1; })) << "a server thread kept the context";
    stop_.reset();
  }
  IpcClient connect() {
    Result<IpcClient> client = fail("not tried");
    eventually([&] { return (client = IpcClient::connect(pipe_)).has_value(); }, std::chrono::milliseconds(2000));
    EXPECT_TRUE(client.has_value()) << (client ? "" : client.error());
    if (!client) throw std::runtime_error("no connection");
    return std::move(*client);
  }
  response::HelloAck hello(IpcClient& client, Role role, const std::string& session_id) {
    auto answer = client.call(hello_request(role, session_id));
    EXPECT_TRUE(answer.has_value()) << (answer ? "" : frame_error_text(answer.error()));
    const auto* ack = answer ? std::get_if<response::HelloAck>(&*answer) : nullptr;
    EXPECT_TRUE(ack != nullptr);
    return ack ? *ack : response::HelloAck{};
  }
  // Connects as an input client and completes the handshake.
  IpcClient input_client(const std::string& session_id) {
    IpcClient client = connect();
    EXPECT_TRUE(hello(client, Role::input, session_id).accepted);
    return client;
  }
  bool has_line(LogLevel level, const std::string& text) {
    for (const std::string& line : log_.at(level)) {
      if (line == text) return true;
    }
    return false;
  }
  // The lines of a level that begin with prefix.
  std::vector<std::string> lines_starting(LogLevel level, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : log_.at(level)) {
      if (line.starts_with(prefix)) found.push_back(line);
    }
    return found;
  }
  bool no_live_connections() {
    return eventually([&] { return context_->live_connections.load() == 0; });
  }

  LinesLog log_;
  std::filesystem::path runtime_;
  std::filesystem::path pipe_;
  std::shared_ptr<ServiceContext> context_;
  StopFlag stop_;
};

}  // namespace tavn::testdata
