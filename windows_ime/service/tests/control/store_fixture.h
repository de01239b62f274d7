// SPDX-License-Identifier: Apache-2.0
#pragma once
// A service context for the control handlers that reach only the settings store: the store of a
// temporary data folder as start-up loads it, the UI host and no engine manager.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string_view>

#include "../dirs/scoped_env.h"
#include "../settings/recording_log.h"
#include "data_load/load_data_dir.h"
#include "session/service_context.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {

class StoreTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // account.bin's protection key lives in the test's folder.
    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
  }
  void TearDown() override {
    context_.reset();
    store_.reset();
    config_.reset();
    TempDirTest::TearDown();
  }

  void make_context() {
    std::filesystem::create_directories(data());
    store_ = load_data_dir(data_paths_in(data()), log_);
    context_ = make_service_context(nullptr, std::make_shared<UiHandle>(), store_);
  }

  std::filesystem::path data() const { return dir_ / "data"; }

  static void write_text(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  std::vector<std::string> lines(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& [at, text] : log_.lines) {
      if (at == level) out.push_back(text);
    }
    return out;
  }

  RecordingLog log_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<ServiceContext> context_;

 private:
  std::optional<ScopedEnv> config_;
};

}  // namespace tavn::testdata
