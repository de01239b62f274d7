// SPDX-License-Identifier: Apache-2.0
#include "module_counts.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace tavn::tip {
namespace {

// Checks that the module may unload only when neither a server lock nor a live object holds it.
// Both counts outlive a single test, so each test must leave them balanced for the next one.
TEST(ModuleCounts, ServerLocksKeepTheModuleLoadedUntilBalancedAndAnExtraUnlockStillCountsAsUnlocked) {
  ASSERT_EQ(can_unload_now(), com::S_OK);
  EXPECT_EQ(lock_server(true), com::S_OK);
  EXPECT_EQ(lock_server(true), com::S_OK);
  EXPECT_EQ(lock_server(false), com::S_OK);
  EXPECT_EQ(can_unload_now(), com::S_FALSE);
  EXPECT_EQ(lock_server(false), com::S_OK);
  EXPECT_EQ(can_unload_now(), com::S_OK);
  EXPECT_EQ(lock_server(false), com::S_OK);
  // The count is not held at zero: two locks and three unlocks give -1, which still allows
  // unloading.
  EXPECT_EQ(server_lock_count(), -1);
  EXPECT_EQ(can_unload_now(), com::S_OK);
  EXPECT_EQ(lock_server(true), com::S_OK);  // balanced again for the tests that follow
}

TEST(ModuleCounts, ALiveObjectOnAnyThreadKeepsTheModuleLoaded) {
  {
    const CountedObject object;
    EXPECT_EQ(live_object_count(), 1);
    EXPECT_EQ(can_unload_now(), com::S_FALSE);
    // Copying has to count as well, because the copy's destructor will subtract one.
    const CountedObject copy = object;
    EXPECT_EQ(live_object_count(), 2);
  }
  EXPECT_EQ(can_unload_now(), com::S_OK);

  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) auto made = std::make_unique<CountedObject>();
    });
  }
  // The count is read only after the join; a lost update among the 8000 creations and destructions
  // would leave it off zero.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(live_object_count(), 0);
  EXPECT_EQ(can_unload_now(), com::S_OK);
}

}  // namespace
}  // namespace tavn::tip
