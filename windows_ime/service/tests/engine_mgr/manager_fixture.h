// SPDX-License-Identifier: Apache-2.0
#pragma once
// Engine managers over a temporary data folder and shipped packs made by the pack writer from the
// asset builder's small language folders, with a clock the test moves and a log it reads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "asset_builder/asset_builder.h"
#include "captured_log/captured_log.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/language_load.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/sha256/sha256.h"
#include "input_assets_writer/input_assets_writer.h"
#include "log/log_sink.h"
#include "pack_install/install_ledger.h"
#include "pack_writer/pack_writer.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs work on a thread of its own and tells whether it ended within the time; a hung one is left
// behind, so that the test fails instead of hanging.
inline bool finishes_within(std::function<void()> work, std::chrono::seconds limit) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread runner([work = std::move(work), done] {
    work();
    done->store(true);
    done->notify_all();
  });
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done->load() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!done->load()) {
    runner.detach();
    return false;
  }
  runner.join();
  return true;
}

// A monotonic clock that only moves when told.
struct TestClock {
  std::shared_ptr<std::atomic<std::int64_t>> nanos = std::make_shared<std::atomic<std::int64_t>>(1'000'000'000'000);
  MonotonicClock clock() const {
    return [n = nanos] { return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(n->load())); };
  }
  void advance(std::chrono::milliseconds by) const { nanos->fetch_add(std::chrono::nanoseconds(by).count()); }
};

// The pack the installation ships for a language: every file of the asset builder's folder, and
// for zh the input asset blob derived from its engine unless asked not to.
inline PackTables language_pack(AssetLanguage language, const std::filesystem::path& scratch,
                                std::string version = "1", bool with_input_assets = true,
                                const AssetFolderOptions& options = {}) {
  const AssetFolder folder = build_asset_folder(language, scratch, options);
  PackTables tables;
  tables.language = folder.language;
  tables.version_text = std::move(version);
  for (const auto& entry : std::filesystem::directory_iterator(folder.directory)) {
    tables.members.push_back({entry.path().filename().string(), read_bytes(entry.path()), {}});
  }
  if (with_input_assets && folder.language == "zh") {
    auto engine = load_engine_assets(folder.lexicon, {});
    EXPECT_TRUE(engine.has_value());
    if (engine) {
      auto blob = derive_input_asset_blob(*engine->engine);
      EXPECT_TRUE(blob.has_value());
      if (blob) tables.members.push_back({"zh_input_preview.bin", bytes_of(*blob), {}});
    }
  }
  return tables;
}

// Counts the threads started by name, and can refuse to start them.
struct CountingStarter {
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
  std::shared_ptr<std::vector<std::string>> names = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::atomic<bool>> refuse_loads = std::make_shared<std::atomic<bool>>(false);
  ThreadStarter starter() const {
    return [self = *this](std::string name, std::function<void()> body) {
      {
        std::lock_guard guard(*self.mutex);
        if (self.refuse_loads->load() && name.starts_with("tavn-load-")) return false;
        self.names->push_back(name);
      }
      return service_thread_starter()(std::move(name), std::move(body));
    };
  }
  std::size_t started(std::string_view name) const {
    std::lock_guard guard(*mutex);
    std::size_t n = 0;
    for (const std::string& started : *names) n += started == name ? 1 : 0;
    return n;
  }
};

class ManagerTest : public TempDirTest {
 protected:
  // The manager over data/packs with the shipped packs of bundle/; env tweaks before it is made.
  std::shared_ptr<EngineManager> make_manager(const std::function<void(EngineManagerEnv&)>& tweak = {}) {
    EngineManagerEnv env;
    env.clock = clock_.clock();
    env.start_thread = threads_.starter();
    env.log = log_;
    if (tweak) tweak(env);
    return std::make_shared<EngineManager>(PackDirs{bundle(), packs()}, std::move(env));
  }
  void ship(const PackTables& pack) {
    std::filesystem::create_directories(bundle());
    write_pack(pack, bundle() / (pack.language + ".imp"));
  }
  static void wait_done(const std::shared_ptr<EngineSlot>& slot) { wait_for_slot(*slot); }
  // Starts the language's load when its slot is new and waits for the end; answers the slot.
  static std::shared_ptr<EngineSlot> load_now(const std::shared_ptr<EngineManager>& manager, Language language) {
    auto lookup = engine_slot_for_language(*manager, language);
    if (!lookup) return nullptr;
    if (lookup->is_new) spawn_engine_load(manager, language, lookup->slot);
    wait_for_slot(*lookup->slot);
    return lookup->slot;
  }
  // An installation without a shipped pack: the asset builder's folder with its ledger and marker.
  void install_folder(AssetLanguage language, const AssetFolderOptions& options = {}) {
    const auto folder = build_asset_folder(language, packs() / language_code(language), options);
    Ledger ledger;
    ledger.pack_version = "1";
    ledger.bundled_archive_sha256 = std::string(64, 'a');
    for (const auto& entry : std::filesystem::directory_iterator(folder.directory)) {
      auto digest = file_sha256_hex(entry.path());
      ASSERT_TRUE(digest.has_value());
      ledger.installed_files.push_back({entry.path().filename().string(), std::filesystem::file_size(entry.path()), *digest});
    }
    ledger.files = ledger.installed_files.size();
    ASSERT_TRUE(write_install_ledger(folder.directory / "installed.json", serialize_install_ledger(ledger)).has_value());
    ASSERT_TRUE(write_verified_marker(folder.directory / "verified.ok").has_value());
  }
  static EngineState engine_state_of(const std::shared_ptr<EngineSlot>& slot) {
    return **slot->engine_state.lock();
  }
  static InputState input_state_of(const std::shared_ptr<EngineSlot>& slot) { return **slot->input_state.lock(); }

  std::filesystem::path packs() const { return dir_ / "data" / "packs"; }
  std::filesystem::path bundle() const { return dir_ / "bundle"; }

  std::shared_ptr<CapturedLog> log_ = std::make_shared<CapturedLog>();
  TestClock clock_;
  CountingStarter threads_;
};

}  // namespace tavn::testdata
