// SPDX-License-Identifier: Apache-2.0
#pragma once
// A service context for the control handlers that reach the engine manager: the manager over a
// temporary data folder with its shipped packs (see manager_fixture.h), the settings store of that
// folder as start-up loads it, and the UI host. Files that include this cannot include the
// settings store's header (store_fixture.h is the other side).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "../dirs/scoped_env.h"
#include "../engine_mgr/manager_fixture.h"
#include "control/control_handlers.h"
#include "data_store_fixture/data_store_fixture.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "ime_core/user_model/model_writer.h"
#include "session/service_context.h"

namespace tavn::testdata {

class ControlTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // account.bin's protection key lives in the test's folder.
    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
  }
  void TearDown() override {
    context_.reset();
    store_.reset();
    manager_.reset();
    config_.reset();
    ManagerTest::TearDown();
  }

  // The context over a manager made with tweak.
  void make_context(const std::function<void(EngineManagerEnv&)>& tweak = {}) {
    manager_ = make_manager(tweak);
    store_ = open_data_store(data(), *log_);
    context_ = make_service_context(manager_, std::make_shared<UiHandle>(), store_);
  }

  std::filesystem::path data() const { return dir_ / "data"; }

  static void write_text(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  static std::string model_with_word(std::string_view language, const std::string& word) {
    UserModel model;
    model.language = std::string(language);
    model.unigrams[word] = 2.0;
    model.unigram_total = 2.0;
    model.total = 2.0;
    return write_user_model(model);
  }
  // A stored model of the language holding one word, written straight into its store.
  void store_model_with_word(std::string_view language, const std::string& word) {
    auto store = user_model_dir(packs(), language, false, *log_);
    ASSERT_TRUE(store.has_value()) << store.error();
    const std::string text = model_with_word(language, word);
    ASSERT_EQ(model_store_import(store->get(), text.c_str(), 0), kStoreDone) << take_engine_last_error();
  }
  // The language's stored model text; empty when there is none.
  std::string stored_model(std::string_view language) {
    auto store = user_model_dir(packs(), language, false, *log_);
    EXPECT_TRUE(store.has_value());
    if (!store) return {};
    auto snapshot = export_model_snapshot(store->get());
    EXPECT_TRUE(snapshot.has_value());
    return snapshot && *snapshot ? **snapshot : std::string();
  }
  bool has_slot(Language language) {
    auto table = manager_->slots.lock();
    return (*table)->contains(language);
  }

  std::shared_ptr<EngineManager> manager_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<ServiceContext> context_;

 private:
  std::optional<ScopedEnv> config_;
};

}  // namespace tavn::testdata
