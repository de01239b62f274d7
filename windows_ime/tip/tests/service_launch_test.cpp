// SPDX-License-Identifier: Apache-2.0
#include "service_launch.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

#include <cstdint>
#include <string>
#include <vector>

#include "ime_core/platform/unique_fd.h"
#include "temp_dir/temp_dir.h"
#include "tip_log.h"
#include "platform/pipe_socket.h"
#include "tip_log_reader.h"
#include "utf16_text.h"

namespace tavn::tip {
namespace {

// A launch over a clock the test moves and a spawner that records.
class ServiceLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_log_file_over(log_folder_.path().string());
    reset_launch_log_once();
  }
  void TearDown() override { init_log_file_over(std::nullopt); }

  LaunchSystem system() {
    LaunchSystem system;
    system.tick = [this] { return now_; };
    system.elevated = [this] { return elevated_; };
    system.try_launch_lock = [this]() -> std::optional<std::function<void()>> {
      if (lock_held_elsewhere_) return std::nullopt;
      ++locks_taken_;
      return std::function<void()>([this] { ++locks_released_; });
    };
    system.program_path = [this] { return path_; };
    system.spawn = [this](const std::string& path, int& error) -> std::int64_t {
      spawned_.push_back(path);
      error = spawn_error_;
      return spawn_error_ == 0 ? 4242 : 0;
    };
    return system;
  }
  std::vector<std::string> log_messages() const { return testing::logged_messages(log_folder_.path()); }

  testdata::TempDir log_folder_;
  std::uint32_t now_ = 100'000;
  bool elevated_ = false;
  bool lock_held_elsewhere_ = false;
  int locks_taken_ = 0;
  int locks_released_ = 0;
  int spawn_error_ = 0;
  std::u16string path_ = u"/opt/tavn/tavn_service";
  std::vector<std::string> spawned_;
};

TEST_F(ServiceLaunchTest, OneClientStartsTheServiceAtMostOnceInFiveSecondsAcrossTheClocksWrap) {
  const struct {
    std::uint32_t first;
    std::uint32_t second;
    std::size_t spawns;
  } cases[] = {
      {100'000, 104'999, 1},
      {100'000, 105'000, 2},
      {0xFFFFF000U, 0xFFFFF000U + 4999, 1},  // 4999 ms, across the wrap
      {0xFFFFF000U, 0xFFFFF000U + 5000, 2},
  };
  for (const auto& c : cases) {
    spawned_.clear();
    ServiceLauncher launcher(system());
    now_ = c.first;
    EXPECT_TRUE(launcher.Launch());
    now_ = c.second;
    EXPECT_EQ(launcher.Launch(), c.spawns == 2);
    EXPECT_EQ(spawned_.size(), c.spawns) << c.first << " → " << c.second;
  }
  EXPECT_EQ(locks_taken_, locks_released_);
  EXPECT_EQ(log_messages().front(), "已拉起服务进程 pid=4242");
}

TEST_F(ServiceLaunchTest, ALockHeldElsewhereOrNoProgramStartsNothing) {
  lock_held_elsewhere_ = true;
  ServiceLauncher launcher(system());
  EXPECT_FALSE(launcher.Launch());
  EXPECT_TRUE(spawned_.empty());
  // The attempt counts: the next one within 5 s does not even try the lock.
  lock_held_elsewhere_ = false;
  now_ += 4999;
  EXPECT_FALSE(launcher.Launch());
  EXPECT_EQ(locks_taken_, 0);

  path_.clear();
  now_ += 5000;
  EXPECT_FALSE(launcher.Launch());
  EXPECT_TRUE(spawned_.empty());
  EXPECT_EQ(locks_taken_, 1);
  EXPECT_EQ(locks_released_, 1);
  EXPECT_TRUE(log_messages().empty());
}

TEST_F(ServiceLaunchTest, AnElevatedApplicationNeverStartsTheServiceAndSaysSoOnce) {
  elevated_ = true;
  ServiceLauncher launcher(system());
  for (int attempt = 0; attempt < 4; ++attempt) {
    EXPECT_FALSE(launcher.Launch());
    now_ += kLaunchRetryMs;
  }
  ServiceLauncher another(system());
  EXPECT_FALSE(another.Launch());
  EXPECT_TRUE(spawned_.empty());
  EXPECT_EQ(log_messages(), (std::vector<std::string>{"宿主为提权进程，服务交由普通权限宿主拉起"}));
}

TEST_F(ServiceLaunchTest, AStartThatFailsIsLoggedWithItsErrorAndPath) {
  spawn_error_ = 2;
  ServiceLauncher launcher(system());
  EXPECT_FALSE(launcher.Launch());
  EXPECT_EQ(spawned_, (std::vector<std::string>{"/opt/tavn/tavn_service"}));
  EXPECT_EQ(log_messages(), (std::vector<std::string>{"拉起服务进程失败 err=2 path=/opt/tavn/tavn_service"}));
  EXPECT_EQ(locks_released_, 1);
}

TEST_F(ServiceLaunchTest, TheRealLaunchLockExcludesASecondTaker) {
  const LaunchSystem real = real_launch_system();
  auto first = real.try_launch_lock();
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(real.try_launch_lock().has_value());
  (*first)();
  auto again = real.try_launch_lock();
  ASSERT_TRUE(again.has_value());
  (*again)();
}

TEST(PipeWait, ASocketThatNeverComesIsGivenUpAfterASecondOfTheClockAndOneThatComesIsTakenAtOnce) {
  std::uint32_t now = 0xFFFFFF00U;  // the wait spans the clock's wrap
  int polls = 0;
  int answer_at = -1;
  PipeWaitSystem system;
  system.tick = [&] { return now; };
  system.sleep = [&](std::uint32_t ms) { now += ms; };
  system.pipe_answers = [&](const std::u16string&) { return ++polls == answer_at; };
  EXPECT_FALSE(waitForPipe(u"/run/TavnType_1000_v1", system));
  EXPECT_EQ(polls, 34);  // at 0, 30, ..., 990 ms; the pause after the last one reaches 1020
  EXPECT_EQ(static_cast<std::uint32_t>(now - 0xFFFFFF00U), 1020U);

  polls = 0;
  answer_at = 3;
  EXPECT_TRUE(waitForPipe(u"/run/TavnType_1000_v1", system));
  EXPECT_EQ(polls, 3);
}

}  // namespace
}  // namespace tavn::tip

namespace tavn::tip {
namespace {

TEST(PipeWait, TheRealProbeAnswersOnlyForASocketThatListensAndNeverWaitsOnAFullBacklog) {
  testdata::TempDir folder;
  const std::string path = folder.file("TavnType_test_v1").string();
  const PipeWaitSystem real = real_pipe_wait_system();
  EXPECT_FALSE(real.pipe_answers(toWide(path)));
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  EXPECT_FALSE(real.pipe_answers(toWide(path)));  // bound but not listening yet
  ASSERT_EQ(::listen(listener.get(), 0), 0);
  EXPECT_TRUE(real.pipe_answers(toWide(path)));
  // Nobody accepts: once the backlog is full the probe says no at once instead of waiting.
  std::vector<UniqueFd> waiting;
  for (int i = 0; i < 16; ++i) {
    auto opened = open_pipe_socket(path);
    if (!opened) break;
    waiting.push_back(std::move(*opened));
  }
  EXPECT_FALSE(real.pipe_answers(toWide(path)));
}

}  // namespace
}  // namespace tavn::tip
