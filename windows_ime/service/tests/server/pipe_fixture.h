// SPDX-License-Identifier: Apache-2.0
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
#include "ipc_client/ipc_client.h"
#include "platform/user_identity.h"
#include "scripted_pages/test_service_context.h"
#include "served_pipe/served_pipe.h"
#include "server/server.h"
#include "eventually/eventually.h"
#include "threads/named_thread.h"

namespace tavn::testdata {

inline constexpr std::uint32_t kProtoVersion = 24;

// A clock of the connections' time limits that moves only when the test moves it. It counts its
// readings on connection threads, which read it only when a frame keeps them waiting part way
// through: a test knows by that count that the server has seen its half frames begin.
class ManualConnectionClock final : public ConnectionClock {
 public:
  TimePoint now() const override {
    if (current_thread_name().starts_with("tavn-conn-")) connection_reads_.fetch_add(1);
    return TimePoint(std::chrono::nanoseconds(nanos_.load()));
  }
  // Reads the clock again soon: a move of the test's is seen within a millisecond.
  void wait_until(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, TimePoint) const override {
    wake.wait_for(lock, std::chrono::milliseconds(1));
  }
  void advance(std::chrono::nanoseconds by) { nanos_.fetch_add(by.count()); }
  std::uint64_t connection_reads() const { return connection_reads_.load(); }
  // Waits until connection threads have read the clock count times in all.
  bool read_by_connections(std::uint64_t count) const {
    return eventually([&] { return connection_reads() >= count; });
  }

 private:
  std::atomic<std::int64_t> nanos_{std::chrono::nanoseconds(std::chrono::hours(1000)).count()};
  mutable std::atomic<std::uint64_t> connection_reads_{0};
};

inline Request hello_request(Role role, std::string session_id, std::string process = "notepad.exe") {
  return Request{request::Hello{kProtoVersion, std::move(session_id), "tip/1.0", role, std::move(process)}};
}

class PipeServerTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    runtime_ = make_private_runtime_folder(dir_);
    std::filesystem::create_directory(dir_ / "data");
    pipe_ = pipe_socket_path(runtime_);
    context_ = make_context();
  }
  void TearDown() override {
    stop_server();
    TempDirTest::TearDown();
  }
  virtual std::shared_ptr<ServiceContext> make_context() { return make_test_service_context(dir_ / "data", log_); }

  // No probe connects, as each client takes a connection id.
  void start(PipeServerOptions options = {}) {
    ASSERT_TRUE(server_.start(pipe_, context_, std::move(options))) << "the server never bound its socket";
  }
  void stop_server() {
    if (!server_.serving()) return;
    EXPECT_TRUE(server_.stop()) << "a server thread kept the context";
    EXPECT_TRUE(eventually([&] { return has_line(LogLevel::Info, std::string(kPipeServerStopped)); }));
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
    for (const std::string& line : log_.lines(level)) {
      if (line == text) return true;
    }
    return false;
  }
  // The lines of a level that begin with prefix.
  std::vector<std::string> lines_starting(LogLevel level, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : log_.lines(level)) {
      if (line.starts_with(prefix)) found.push_back(line);
    }
    return found;
  }
  bool no_live_connections() {
    return eventually([&] { return context_->live_connections.load() == 0; });
  }

  CapturedLog log_;
  std::filesystem::path runtime_;
  std::filesystem::path pipe_;
  std::shared_ptr<ServiceContext> context_;
  ServedPipe server_;
};

}  // namespace tavn::testdata
