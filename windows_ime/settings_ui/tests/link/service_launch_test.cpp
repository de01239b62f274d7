// SPDX-License-Identifier: Apache-2.0
// connect_service on the real system: against the scripted stand-in service in a private runtime
// folder, and against the real tavn_service, started from copies in a temporary install folder
// and always stopped again through the control connection.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "conversation_log.h"
#include "ime_core/platform/file_lock.h"
#include "ipc/message_codecs.h"
#include "ipc/pipe_name.h"
#include "link/connection_system.h"
#include "link/control_conversation.h"
#include "platform/lock_file_probe.h"
#include "platform/process_launch.h"
#include "scripted_service/scripted_service.h"
#include "served_pipe/served_pipe.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::settings_link {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the real system was asked, seen through wrappers.
struct Seen {
  std::mutex mutex;
  std::vector<std::chrono::milliseconds> pauses;
  std::vector<std::int64_t> started;
  std::size_t lock_tries = 0;
  std::size_t service_probes = 0;
  std::size_t install_reads = 0;
  std::optional<bool> launch_lock_free_at_peer_check;
};

class ServiceLaunchTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    runtime_ = testdata::make_private_runtime_folder(dir_);
    install_ = dir_ / "install" / "bin";
    fs::create_directories(dir_ / "shipped");
    fs::create_directories(dir_ / "reg");
    fs::create_directories(install_);
    fs::copy_file(TAVN_SERVICE, install_ / "tavn_service");
    for (const auto& [name, value] : std::vector<std::pair<const char*, fs::path>>{
             {"XDG_RUNTIME_DIR", runtime_},
             {"TAVN_DATA_DIR", dir_ / "data"},
             {"TAVN_PACK_DIR", dir_ / "shipped"},
             {"TAVN_INSTALL_DIR", fs::path(TAVN_SERVICE).parent_path()},
             {"TAVN_REGISTRY_DIR", dir_ / "reg"}}) {
      ASSERT_EQ(::setenv(name, value.c_str(), 1), 0);
    }
    log_.emplace(dir_ / "settings.log");
    pipe_ = pipe_socket_path(runtime_);
  }
  void TearDown() override {
    for (std::int64_t pid : pids_) {
      if (!ended_within(pid, 0ms)) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        (void)ended_within(pid, 5s);
        ADD_FAILURE() << "service " << pid << " had to be killed";
      }
    }
    for (const char* name : {"TAVN_DATA_DIR", "TAVN_PACK_DIR", "TAVN_INSTALL_DIR", "TAVN_REGISTRY_DIR"}) ::unsetenv(name);
    TempDirTest::TearDown();
  }

  static bool ended_within(std::int64_t pid, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      reap_ended_launches();
      if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
  }

  ConnectionSystem watched_system() {
    ConnectionSystem system = real_connection_system();
    // Test machines may run the tests as root, which would never start a service.
    system.elevated = [] { return false; };
    system.own_executable = [this]() -> std::expected<fs::path, int> { return install_ / "tavn_settings"; };
    system.sleep = [this, real = system.sleep](std::chrono::milliseconds pause) {
      record([&] { seen_.pauses.push_back(pause); });
      real(pause);
    };
    system.start_service = [this, real = system.start_service](const fs::path& program) {
      auto started = real(program);
      if (started) {
        record([&] { seen_.started.push_back(*started); });
        pids_.push_back(*started);
      }
      return started;
    };
    system.try_launch_lock = [this, real = system.try_launch_lock](const fs::path& folder) {
      record([&] { ++seen_.lock_tries; });
      return real(folder);
    };
    system.service_running = [this, real = system.service_running](const fs::path& folder) {
      record([&] { ++seen_.service_probes; });
      return real(folder);
    };
    system.read_install_dir = [this, real = system.read_install_dir](std::string_view name) {
      record([&] { ++seen_.install_reads; });
      return real(name);
    };
    system.folder_private = [this, real = system.folder_private](const fs::path& folder) {
      Result<FileLock> lock = FileLock::open(runtime_ / kLaunchLockFile);
      const bool free = lock && lock->try_lock_exclusive().value_or(false);
      record([&] { seen_.launch_lock_free_at_peer_check = free; });
      return real(folder);
    };
    return system;
  }

  template <typename F>
  void record(F&& change) {
    std::lock_guard guard(seen_.mutex);
    change();
  }

  ControlOutcome converse(const ConnectionSystem& system, ControlAction action) {
    return run_control_conversation(system, memo_, pipe_, std::move(action), kStatusReplyBound);
  }

  // Asks the service to end and waits for its process to go.
  void shut_down(const ConnectionSystem& system, std::int64_t pid) {
    const ControlOutcome outcome = converse(system, ControlAction{control_action::Shutdown{}});
    EXPECT_TRUE(outcome.has_value()) << outcome.error().message;
    EXPECT_TRUE(ended_within(pid, 10s));
  }

  fs::path runtime_;
  fs::path install_;
  fs::path pipe_;
  Seen seen_;
  ServiceExeMemo memo_;
  std::vector<std::int64_t> pids_;
  std::optional<testing::ConversationLog> log_;
};

TEST_F(ServiceLaunchTest, TheScriptedServiceGetsHelloThenTheRequest) {
  testdata::ScriptedService service;
  const Response ack{response::ControlAck{true, "ok", std::nullopt, std::nullopt}};
  ASSERT_TRUE(service.start(pipe_, testdata::ScriptedService::hello_then(ack)));
  const ControlOutcome outcome = converse(watched_system(), ControlAction{control_action::Reload{}});
  ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
  EXPECT_EQ(*outcome, ack);
  service.stop();
  const std::vector<std::string> received = service.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(*decode_request(received[0]),
            (Request{request::Hello{24, "", "tavn_settings/1.1.99", Role::control, "tavn_settings.exe"}}));
  EXPECT_EQ(*decode_request(received[1]), (Request{request::Control{ControlAction{control_action::Reload{}}}}));
  EXPECT_EQ(seen_.lock_tries, 0u);
}

TEST_F(ServiceLaunchTest, AServiceInAFolderOpenToOthersIsToldNothing) {
  testdata::ScriptedService service;
  ASSERT_TRUE(service.start(pipe_, testdata::ScriptedService::hello_then(Response{response::Ack{}})));
  fs::permissions(runtime_, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
  const ControlOutcome outcome = converse(watched_system(), ControlAction{control_action::Status{}});
  fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
  ASSERT_FALSE(outcome.has_value());
  service.stop();
  EXPECT_TRUE(service.received().empty());
  EXPECT_EQ(log_->warnings(), std::vector<std::string>{"控制面连接失败：服务端不是本用户"});
}

TEST_F(ServiceLaunchTest, AMissingServiceIsStartedOnceFromBesideTheProgram) {
  const ConnectionSystem system = watched_system();
  const ControlOutcome outcome = converse(system, ControlAction{control_action::Status{}});
  ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
  ASSERT_TRUE(std::holds_alternative<response::ControlAck>(*outcome));
  ASSERT_EQ(seen_.started.size(), 1u);
  EXPECT_EQ(seen_.lock_tries, 1u);
  EXPECT_EQ(seen_.service_probes, 1u);
  EXPECT_EQ(seen_.launch_lock_free_at_peer_check, true);
  EXPECT_FALSE(seen_.pauses.empty());
  for (auto pause : seen_.pauses) EXPECT_LE(pause, 30ms);

  // Running now: nothing but the socket is touched.
  seen_.lock_tries = seen_.service_probes = seen_.install_reads = 0;
  seen_.pauses.clear();
  const ControlOutcome again = converse(system, ControlAction{control_action::Status{}});
  ASSERT_TRUE(again.has_value()) << again.error().message;
  EXPECT_EQ(seen_.lock_tries, 0u);
  EXPECT_EQ(seen_.service_probes, 0u);
  EXPECT_EQ(seen_.install_reads, 0u);
  EXPECT_TRUE(seen_.pauses.empty());
  EXPECT_EQ(seen_.started.size(), 1u);
  shut_down(system, seen_.started[0]);
}

TEST_F(ServiceLaunchTest, ProbesDuringTheServiceStartLeaveItRunning) {
  const auto launched = launch_detached(install_ / "tavn_service", {}, LaunchOptions{.new_session = true, .null_stdio = true, .program_name = {}});
  ASSERT_TRUE(launched.has_value());
  pids_.push_back(*launched);
  // A launcher's look at the service lock, over and over while the service starts.
  const auto until = std::chrono::steady_clock::now() + 1500ms;
  while (std::chrono::steady_clock::now() < until && !fs::exists(pipe_)) {
    (void)settings_platform::lock_file_held_elsewhere(runtime_ / kServiceLockFile);
  }
  ConnectionSystem system = watched_system();
  std::optional<std::uint32_t> server_pid;
  system.peer = [&server_pid, real = system.peer](int fd) {
    auto peer = real(fd);
    if (peer) server_pid = peer->pid;
    return peer;
  };
  const ControlOutcome outcome = converse(system, ControlAction{control_action::Status{}});
  ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
  // The service that answers is the one started first, not one started in its place.
  EXPECT_EQ(server_pid, static_cast<std::uint32_t>(*launched));
  EXPECT_TRUE(seen_.started.empty());
  shut_down(system, *launched);
}

}  // namespace
}  // namespace tavn::settings_link
