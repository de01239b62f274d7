/*
 * Checks that working out the offline layout only builds paths and touches no disk, and that the
 * registration slot keeps the first state it is given and drops later ones.
 */
#include "offline/offline_state.h"

#include <gtest/gtest.h>

#include "data_store_fixture/data_store_fixture.h"
#include "log/log_sink.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

class OfflineState : public testdata::TempDirTest {};

TEST_F(OfflineState, TheLayoutLiesUnderTheDataFolderAndMakesNothing) {
  NullLogSink log;
  auto store = testdata::open_data_store(dir_ / "data", log);
  // Taken after the store has made its own files, so the comparison covers offline_layout alone.
  const auto before = entries();
  std::shared_ptr<const OfflineRuntime> state = offline_layout(*store);
  EXPECT_EQ(state->root, dir_ / "data" / "offline");
  EXPECT_EQ(state->packages, dir_ / "data" / "offline" / "packages");
  EXPECT_EQ(state->manifest, dir_ / "data" / "offline" / "manifest.json");
  EXPECT_TRUE(state->installed.empty());
  EXPECT_EQ(entries(), before);
  EXPECT_FALSE(std::filesystem::exists(state->root));
}

TEST(OfflineStateSlot, TheFirstRegisteredStateStaysAndALaterOneIsReleased) {
  // The slot belongs to the process, so this holds only while no earlier test has registered a
  // state.
  EXPECT_EQ(registered_offline_state(), nullptr);
  auto first = std::make_shared<const OfflineRuntime>(OfflineRuntime{"/a", "/a/p", "/a/m", {}});
  auto second = std::make_shared<const OfflineRuntime>(OfflineRuntime{"/b", "/b/p", "/b/m", {}});
  register_offline_state(first);
  register_offline_state(second);
  EXPECT_EQ(registered_offline_state(), first);
  EXPECT_EQ(second.use_count(), 1);  // the slot kept no reference to it
}

}  // namespace
}  // namespace tavn
