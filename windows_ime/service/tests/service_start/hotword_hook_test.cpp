// SPDX-License-Identifier: Apache-2.0
// The hot-word provider installed in a real engine manager: a language's load hands its enabled
// packs and hot-word list from the manager's installed-packs folder to the new engine before the
// load is published, and starts the refresh thread.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../engine_mgr/manager_fixture.h"
#include "data_store_fixture/data_store_fixture.h"
#include "engine_mgr/native_engine.h"
#include "writer_engine/writer_engine.h"
#include "loopback_server/loopback_server.h"
#include "offline/wordpack_store.h"
#include "service_start/hotword_overlays.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

class HotwordHookTest : public testdata::ManagerTest {};

TEST_F(HotwordHookTest, ALoadHandsTheStoredOverlaysToTheNewEngineBeforeItIsPublished) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({testdata::LoopbackReply(500, "")}));
  std::filesystem::create_directories(dir_ / "settings");
  std::ofstream(dir_ / "settings" / "settings.json")
      << R"({"hotwords_enabled": true, "api_base_url": ")" + server.base_url() + R"("})";
  testdata::CapturedLog store_log;
  std::shared_ptr<SettingsStore> store = testdata::open_data_store(dir_ / "settings", store_log);

  install_folder(testdata::AssetLanguage::bo);
  auto manager = make_manager();
  WordPackManifest manifest;
  manifest.packs["pack"].id = "pack";
  write_wordpack_manifest(packs(), "bo", manifest, store_log);
  const std::filesystem::path folder = packs() / ".overlays" / "bo";
  std::ofstream(folder / "pack.tsv") << "ཀ\tka\t10\n";
  save_hotwords(packs(), "bo", "ཁ\tkha\t10\n", "e1", 5, store_log);  // stale: the refresh fetches
  HotwordOverlayEnv env;
  env.start_thread = threads_.starter();
  **manager->observer.write() = std::make_shared<const EngineLoadedObserver>(
      hotword_overlay_provider(manager->pack_dirs.installed_root, store, env));

  auto slot = load_now(manager, Language::Bo);
  ASSERT_NE(slot, nullptr);
  const EngineState state = engine_state_of(slot);
  ASSERT_EQ(state.kind, EngineStateKind::Loaded) << ::testing::PrintToString(log_->lines(LogLevel::Error))
                                                 << ::testing::PrintToString(log_->lines(LogLevel::Warn));
  const auto overlays = testdata::engine_overlays(*state.engine);
  ASSERT_EQ(overlays.size(), 2u);
  EXPECT_EQ(overlays[0].first, "pack");
  EXPECT_EQ(overlays[1], (std::pair<std::string, std::size_t>{"hotwords", 1}));
  EXPECT_EQ(store_log.lines(LogLevel::Info), std::vector<std::string>{"bo 叠加词表装载 2 个包"});
  EXPECT_EQ(threads_.started("tavn-hotwords"), 1u);

  // The refresh ran on its own thread (the store is let go once it has ended): one request, which
  // failed and changed nothing.
  **manager->observer.write() = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while ((server.requests().empty() || store.use_count() > 1) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(store.use_count(), 1);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].target, "/api/v1/hotwords/bo");
  EXPECT_EQ(read_hotword_state(packs(), "bo", store_log), (HotState{"e1", 5, 1}));
}

}  // namespace
}  // namespace tavn
