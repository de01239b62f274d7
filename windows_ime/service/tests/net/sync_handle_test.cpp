// SPDX-License-Identifier: Apache-2.0
#include "net/sync_handle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data_store_fixture/data_store_fixture.h"
#include "log/log_sink.h"
#include "net/sync_record.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

class SyncHandleSlot : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    store_ = testdata::open_data_store(dir_ / "data", log_);
  }
  NullLogSink log_;
  std::shared_ptr<SettingsStore> store_;
};

TEST(SleepUnlessStopped, OtherWakesResumeTheTimeLeftAndAStopEndsTheSleepAtOnce) {
  using namespace std::chrono_literals;
  using clock = std::chrono::steady_clock;
  SyncHandle handle("d");
  auto start = clock::now();
  std::thread waker([&] {
    std::this_thread::sleep_for(50ms);
    wake_sync_handle(handle);
    signal_sync_worker(handle);
  });
  EXPECT_TRUE(sleep_unless_stopped(handle, 300ms));
  EXPECT_GE(clock::now() - start, 300ms);
  waker.join();

  start = clock::now();
  std::thread stopper([&] {
    std::this_thread::sleep_for(50ms);
    stop_sync_workers(handle);
  });
  EXPECT_FALSE(sleep_unless_stopped(handle, 60s));
  EXPECT_LT(clock::now() - start, 2s);
  stopper.join();
  EXPECT_FALSE(sleep_unless_stopped(handle, 60s)) << "a stop already set";
}

TEST_F(SyncHandleSlot, TheStoreHoldsTheLatestHandleAndABrokenSlotKeepsWhatItHad) {
  auto first = std::make_shared<SyncHandle>("one");
  auto second = std::make_shared<SyncHandle>("two");
  set_sync_handle(*store_, first);
  EXPECT_EQ(lexicon_sync_record(*store_).get(), first.get());
  set_sync_handle(*store_, second);
  EXPECT_EQ(lexicon_sync_record(*store_).get(), second.get());
  EXPECT_EQ(first.use_count(), 1);  // the replaced one was released

  try {
    auto held = store_->sync_signal.write();
    throw 1;
  } catch (int) {
  }
  auto third = std::make_shared<SyncHandle>("three");
  set_sync_handle(*store_, third);
  EXPECT_EQ(third.use_count(), 1);
  EXPECT_EQ(second.use_count(), 2);  // still in the slot
}

}  // namespace
}  // namespace tavn
