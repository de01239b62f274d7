// SPDX-License-Identifier: Apache-2.0
#include "net/sync_workers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data_store_fixture/data_store_fixture.h"
#include "engine_mgr/engine_manager.h"
#include "log/log_sink.h"
#include "net/client_config_worker.h"
#include "net/sync_channel.h"
#include "net/sync_handle.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

// How many threads of this process carry the name (the kernel's copy in /proc).
int threads_named(const std::string& name) {
  int count = 0;
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return -1;
  while (dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++count;
  }
  ::closedir(tasks);
  return count;
}

bool within(std::chrono::milliseconds limit, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

const ThreadStarter kRefusing = [](std::string, std::function<void()>) { return false; };

class Workers : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    store_ = testdata::open_data_store(dir_ / "data", log_);
    manager_ = std::make_shared<EngineManager>(PackDirs{dir_ / "bundle", dir_ / "packs"}, EngineManagerEnv{});
  }
  NullLogSink log_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<EngineManager> manager_;
};

TEST_F(Workers, SyncWorkersRunUntilStoppedAndAWakeAloneDoesNotEndThem) {
  std::shared_ptr<SyncHandle> handle = start_sync_workers(store_, manager_);
  std::ifstream stored(dir_ / "data" / "device.id");
  std::string device;
  std::getline(stored, device);
  EXPECT_EQ(handle->device_id.size(), 32u);
  EXPECT_EQ(handle->device_id, device);
  EXPECT_FALSE(handle->stop.load());
  EXPECT_EQ(handle->wake.load(), 0u);

  ASSERT_TRUE(within(2000ms, [] { return threads_named("tavn-sync") == 1 && threads_named("tavn-sync-ws") == 1; }));
  wake_sync_handle(*handle);
  signal_sync_worker(*handle);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(threads_named("tavn-sync"), 1);
  EXPECT_EQ(threads_named("tavn-sync-ws"), 1);

  // They would sleep a whole minute: only the stop's wake ends them this soon.
  stop_sync_workers(*handle);
  EXPECT_TRUE(within(2000ms, [] { return threads_named("tavn-sync") == 0 && threads_named("tavn-sync-ws") == 0; }));
  EXPECT_TRUE(within(2000ms, [&] { return handle.use_count() == 1 && store_.use_count() == 1; }));
}

TEST_F(Workers, AStopSetBeforeTheWorkerLooksEndsItAtOnce) {
  auto handle = std::make_shared<SyncHandle>("d");
  handle->stop.store(true);
  const auto start = std::chrono::steady_clock::now();
  run_sync_worker(dir_ / "sync_state.json", handle, store_, manager_);
  connect_sync_notifications(handle, store_);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST_F(Workers, RefusedThreadsAreSkippedAndReleaseWhatTheyHeld) {
  std::shared_ptr<SyncHandle> handle = start_sync_workers(store_, manager_, kRefusing);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle.use_count(), 1);
  start_client_config_worker(store_, manager_, kRefusing);
  EXPECT_EQ(store_.use_count(), 1);
  EXPECT_EQ(manager_.use_count(), 1);
}

}  // namespace
}  // namespace tavn
