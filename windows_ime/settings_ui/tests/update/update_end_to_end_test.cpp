// SPDX-License-Identifier: Apache-2.0
// The whole install with real processes and the program's own wiring: the loopback API offers
// 1.2.0 with a signed installer that registers the new version in the machine hive and puts in a
// stand-in settings program, which opens the instance channel of marker 20401 when started on the
// about page. The run ends with the new window shown.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "real_install_world.h"
#include "update/update_flow_env.h"

namespace tavn::settings_update {
namespace {

TEST(UpdateEndToEnd, TheConfirmedReleaseIsInstalledAndTheNewVersionsWindowShown) {
  testing::RealInstallWorld world;
  testdata::write_file(world.data() / "settings.json", "{\"api_base_url\": \"" + world.base_url() + "\"}");

  const auto confirmed = std::chrono::steady_clock::now();
  const JobEvent event = run_update_control(world.release(), world.base_url(),
                                            UiTables{&testing::flow_texts(), nullptr}, system_update_flow_env());
  const auto took = std::chrono::steady_clock::now() - confirmed;
  world.close_new_program();
  EXPECT_EQ(event.message, "T:msg.done");
  const auto* applied = std::get_if<settings_control::job_event::UpdateApplied>(&event.payload);
  ASSERT_NE(applied, nullptr);
  EXPECT_TRUE(applied->close);
  EXPECT_EQ(world.new_program_record()["args"], "--page about");
  std::printf("confirmed install to UpdateApplied: %.0f ms\n",
              std::chrono::duration<double, std::milli>(took).count());
}

}  // namespace
}  // namespace tavn::settings_update
