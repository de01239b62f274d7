// SPDX-License-Identifier: Apache-2.0
// tavn_service over a generated zh pack: the zh engine it starts loading at once gets the
// word-pack overlays, as every later load does.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "offline/wordpack_store.h"
#include "zh_service_fixture.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::ServiceRun;
using testdata::within;

using ZhStartTest = testdata::ZhServiceTest;

TEST_F(ZhStartTest, TheLoadStartedAtOnceAppliesTheOverlays) {
  // One enabled word pack; hot words off and offline, so nothing is fetched.
  const std::filesystem::path data = data_dir();
  const std::filesystem::path overlays = data / "packs" / ".overlays" / "zh";
  std::filesystem::create_directories(overlays);
  std::ofstream(data / "settings.json") << R"({"hotwords_enabled": false, "offline_mode": true})";
  WordPackManifest manifest;
  WordPackInstalled pack;
  pack.id = "a";
  pack.enabled = true;
  pack.downloaded_at = 1;
  manifest.packs["a"] = pack;
  write_wordpack_manifest(data / "packs", "zh", manifest, *log_);
  std::ofstream(overlays / "a.tsv") << "阿\ta\t10\n";

  ServiceRun run({});
  EXPECT_TRUE(within(10s, [&] { return run.has_line_starting("INFO  zh 引擎装载完成"); }));
  // The overlay provider's line of that very load.
  EXPECT_TRUE(within(5s, [&] { return run.has_line("INFO  zh 叠加词表装载 1 个包"); }))
      << testing::PrintToString(run.lines());
  run.signal(SIGTERM);
  EXPECT_EQ(run.exit_within(5s), 0);
}

}  // namespace
}  // namespace tavn
