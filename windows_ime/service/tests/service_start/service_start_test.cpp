// SPDX-License-Identifier: Apache-2.0
// The service's start-up over a temporary data folder and socket, and its shutdown.
#include "service_start/service_start.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <memory>
#include <string>

#include "../server/pipe_fixture.h"
#include "ipc/pipe_name.h"
#include "shared_state/event_hub.h"
#include "voice/voice_session.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::eventually;
using testdata::hello_request;

class ServiceStartTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    runtime_ = dir_ / "run";
    std::filesystem::create_directory(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir_ / "data");
    options_.log = log_;
    options_.data = data_paths_in(dir_ / "data");
    options_.packs = PackDirs{dir_ / "bundle", dir_ / "data" / "packs"};
  }
  bool logged(LogLevel level, const std::string& text) {
    for (const std::string& line : log_->lines(level)) {
      if (line == text) return true;
    }
    return false;
  }
  // Wakes the accept loop after the shutdown so that it sees the stop flag and lets go.
  void wait_until_stopped(RunningService& service, const std::filesystem::path& pipe) {
    if (auto waker = IpcClient::connect(pipe)) {
      EXPECT_TRUE(waker->ended_within(5s));
    }
    EXPECT_TRUE(eventually([&] { return logged(LogLevel::Info, "管道服务器已停止"); }));
    EXPECT_TRUE(eventually([&] { return service.context.use_count() == 1; }));
  }

  std::shared_ptr<testdata::CapturedLog> log_ = std::make_shared<testdata::CapturedLog>();
  std::filesystem::path runtime_;
  ServiceStartOptions options_;
};

TEST_F(ServiceStartTest, StartServesTheSocketAndShutdownEndsTheWaitingPolls) {
  const std::filesystem::path pipe = pipe_socket_path(runtime_);
  options_.pipe = pipe;
  RunningService service = start_service(options_);
  ASSERT_TRUE(service.context && service.engines && service.stop);
  EXPECT_TRUE(logged(LogLevel::Info, "管道：" + pipe.string()));
  EXPECT_TRUE(logged(LogLevel::Info, "词库根目录：" + (dir_ / "data" / "packs").string() + "；分发包目录：" +
                                         (dir_ / "bundle").string()));
  ASSERT_NE(service.sync, nullptr);
  EXPECT_EQ(service.context->settings->settings_path, dir_ / "data" / "settings.json");
  // Voice sessions record and are recognised: not the headless launcher tests fall back on.
  ASSERT_NE(service.context->voice->launcher, nullptr);
  EXPECT_NE(service.context->voice->launcher, headless_voice_launcher());

  Result<IpcClient> input = fail("not tried");
  ASSERT_TRUE(eventually([&] { return (input = IpcClient::connect(pipe)).has_value(); }));
  auto accepted = input->call(hello_request(Role::input, "doc"));
  ASSERT_TRUE(accepted.has_value());
  ASSERT_TRUE(std::get<response::HelloAck>(*accepted).accepted);
  IpcClient events = std::move(*IpcClient::connect(pipe));
  ASSERT_TRUE(events.call(hello_request(Role::event, "doc")).has_value());
  ASSERT_TRUE(events.send(Request{request::PollEvent{30000}}).has_value());
  EXPECT_FALSE(events.readable_within(100ms));

  shutdown_service(service);
  EXPECT_TRUE(service.stop->load());
  EXPECT_TRUE(service.context->settings->watcher_stop.load());
  EXPECT_TRUE(service.sync->stop.load());
  // The closed hub wakes the poll at once and has no session left for it: one Ack, then the end.
  EXPECT_TRUE(events.readable_within(2s));
  auto last = events.receive_payload();
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(*last, R"({"t":"Ack"})");
  EXPECT_TRUE(events.ended_within(2s));
  EXPECT_EQ(service.context->hub->find_session_by_id("doc"), std::nullopt);

  input->close();
  wait_until_stopped(service, pipe);
}

TEST_F(ServiceStartTest, RuntimeFolderOthersCanReachStartsNoServer) {
  std::filesystem::permissions(runtime_, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1), 0);
  // No zh load, whose missing pack would be an error line of its own.
  std::ofstream(dir_ / "data" / "settings.json") << R"({"input_language":"mvf"})";
  RunningService service = start_service(options_);
  EXPECT_EQ(service.stop, nullptr);
  EXPECT_EQ(log_->lines(LogLevel::Error), std::vector<std::string>{"管道安全描述符构造失败，服务不启动：" +
                                                                runtime_.string() + ": Permission denied (os error 13)"});
  for (const std::string& line : log_->lines(LogLevel::Info)) EXPECT_FALSE(line.starts_with("管道")) << line;
  ASSERT_TRUE(service.context);
  shutdown_service(service);
}

}  // namespace
}  // namespace tavn
