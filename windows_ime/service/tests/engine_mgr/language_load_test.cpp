// SPDX-License-Identifier: Apache-2.0
// Loading languages from shipped packs through real load and writer threads: installation and its
// reuse, the checks of an installed pack, the Chinese input assets and their generation, legacy
// learning records and the publication in the slot.
#include "engine_mgr/language_load.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine_mgr/preview_text.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "ime_core/sha256/sha256.h"
#include "ime_core/user_model/model_writer.h"
#include "manager_fixture.h"
#include "pack_install/install_ledger.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::AssetLanguage;

class LanguageLoadTest : public testdata::ManagerTest {
 protected:
  FileIdentity identity_of(const fs::path& path) {
    auto identity = file_identity(path);
    EXPECT_TRUE(identity.has_value());
    return identity.value_or(FileIdentity{});
  }
  std::string empty_model_text(std::string_view language) {
    UserModel model;
    model.language = language;
    return write_user_model(model);
  }
};

TEST_F(LanguageLoadTest, ZhLoadsFromItsShippedPackWithTheShippedInputAssets) {
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  std::vector<Language> observed;
  auto manager = make_manager();
  **manager->observer.write() = std::make_shared<const EngineLoadedObserver>(
      [&observed](Language language, const std::shared_ptr<NativeEngine>& engine) {
        EXPECT_NE(engine, nullptr);
        observed.push_back(language);
      });
  auto slot = load_now(manager, Language::Zh);
  ASSERT_NE(slot, nullptr);
  const EngineState state = engine_state_of(slot);
  ASSERT_EQ(state.kind, EngineStateKind::Loaded) << ::testing::PrintToString(log_->lines(LogLevel::Error));
  const InputState input = input_state_of(slot);
  ASSERT_EQ(input.kind, InputStateKind::Ready);
  EXPECT_EQ(state.engine->chinese_input, input.handle);
  EXPECT_TRUE(input_generation_current(*input.handle));
  EXPECT_EQ(input.handle->identity, identity_of(packs() / "zh"));
  EXPECT_EQ(**state.engine->candidate_config.read(), std::nullopt);
  EXPECT_EQ(observed, std::vector<Language>{Language::Zh});
  EXPECT_TRUE(log_->lines(LogLevel::Error).empty());
  EXPECT_EQ(log_->count(LogLevel::Warn, "输入资产"), 0u);
  const std::regex loaded("zh 引擎装载完成，耗时 [0-9]+ ms（召回掩码 0x3ff）");
  const std::vector<std::string> info = log_->lines(LogLevel::Info);
  EXPECT_EQ(std::count_if(info.begin(), info.end(), [&](const std::string& line) { return std::regex_match(line, loaded); }),
            1);
  EXPECT_TRUE(fs::is_directory(packs() / ".user"));
  EXPECT_TRUE(fs::exists(packs() / ".locks" / "zh.lock"));
}

TEST_F(LanguageLoadTest, AShippedInputAssetFileThatFailsItsCheckIsReplacedByDerivedAssets) {
  testdata::PackTables pack = testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets", "1", false);
  pack.members.push_back({"zh_input_preview.bin", testdata::bytes_of("not input assets"), {}});
  ship(pack);
  auto manager = make_manager();
  auto slot = load_now(manager, Language::Zh);
  ASSERT_EQ(engine_state_of(slot).kind, EngineStateKind::Loaded);
  EXPECT_EQ(input_state_of(slot).kind, InputStateKind::Ready);
  EXPECT_EQ(log_->count(LogLevel::Warn, "zh 输入资产文件未采用，改为派生："), 1u);
}

TEST_F(LanguageLoadTest, OtherLanguagesLoadWithoutChineseInput) {
  for (auto [assets, language] : {std::pair{AssetLanguage::mvf, Language::Mvf},
                                  std::pair{AssetLanguage::mn_cyrl, Language::MnCyrl}}) {
    SCOPED_TRACE(std::string(language_code(language)));
    install_folder(assets);
    auto manager = make_manager();
    auto slot = load_now(manager, language);
    const EngineState state = engine_state_of(slot);
    ASSERT_EQ(state.kind, EngineStateKind::Loaded) << ::testing::PrintToString(log_->lines(LogLevel::Error));
    EXPECT_EQ(state.engine->chinese_input, nullptr);
    EXPECT_EQ(state.engine->language, language);
    EXPECT_EQ(input_state_of(slot).kind, InputStateKind::Failed);
  }
}

TEST_F(LanguageLoadTest, AnUnchangedShippedPackIsNotExtractedAgain) {
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  auto first = make_manager();
  ASSERT_EQ(engine_state_of(load_now(first, Language::Zh)).kind, EngineStateKind::Loaded);
  EXPECT_EQ(log_->count(LogLevel::Info, "词库解封完成"), 1u);
  const FileIdentity installed = identity_of(packs() / "zh");
  first.reset();
  log_->clear();

  auto second = make_manager();
  ASSERT_EQ(engine_state_of(load_now(second, Language::Zh)).kind, EngineStateKind::Loaded);
  EXPECT_EQ(identity_of(packs() / "zh"), installed);
  EXPECT_EQ(log_->count(LogLevel::Info, "词库解封完成"), 0u);
  EXPECT_EQ(log_->count(LogLevel::Info, "重新解封"), 0u);
}

TEST_F(LanguageLoadTest, AShippedPackOfAnotherLanguageFailsWithItsTextAndInstallsNothing) {
  testdata::PackTables pack = testdata::language_pack(AssetLanguage::mvf, dir_ / "mvf-assets");
  write_pack(pack, (fs::create_directories(bundle()), bundle() / "zh.imp"));
  auto manager = make_manager();
  auto slot = load_now(manager, Language::Zh);
  EXPECT_EQ(engine_state_of(slot).kind, EngineStateKind::Failed);
  EXPECT_EQ(log_->lines(LogLevel::Error), std::vector<std::string>{"zh 分发包里装的是 mvf（包名与内容不符）"});
  EXPECT_FALSE(fs::exists(packs() / "zh"));
}

TEST_F(LanguageLoadTest, AnInstalledPackIsVerifiedOnlyWhenItsLedgerAndFilesAgree) {
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  auto manager = make_manager();
  ASSERT_EQ(engine_state_of(load_now(manager, Language::Zh)).kind, EngineStateKind::Loaded);
  const fs::path ledger_path = packs() / "zh" / "installed.json";
  const std::optional<Ledger> good = load_install_ledger(packs(), "zh");
  ASSERT_TRUE(good.has_value());
  ASSERT_TRUE(installation_verified(packs(), Language::Zh));

  struct Case {
    const char* name;
    std::function<void(Ledger&)> change;
  };
  const Case cases[] = {
      {"no archive digest", [](Ledger& l) { l.bundled_archive_sha256.reset(); }},
      {"a file named ..", [](Ledger& l) { l.installed_files.back().name = ".."; }},
      {"a size that differs", [](Ledger& l) { l.installed_files.back().size += 1; }},
      {"a count that differs", [](Ledger& l) { l.files += 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ledger changed = *good;
    c.change(changed);
    ASSERT_TRUE(write_install_ledger(ledger_path, serialize_install_ledger(changed)).has_value());
    EXPECT_FALSE(installation_verified(packs(), Language::Zh));
  }
  ASSERT_TRUE(write_install_ledger(ledger_path, serialize_install_ledger(*good)).has_value());
  fs::remove(packs() / "zh" / "verified.ok");
  EXPECT_FALSE(installation_verified(packs(), Language::Zh));
}

TEST_F(LanguageLoadTest, ALegacyRecordIsImportedOnceAndRemoved) {
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  fs::create_directories(packs());
  const fs::path record = packs() / "zh_user.bin";
  {
    std::ofstream out(record, std::ios::binary);
    out << empty_model_text("zh");
  }
  auto manager = make_manager();
  ASSERT_EQ(engine_state_of(load_now(manager, Language::Zh)).kind, EngineStateKind::Loaded);
  EXPECT_FALSE(fs::exists(record));
  EXPECT_TRUE(fs::exists(packs() / ".user" / "zh_user.json"));
  EXPECT_TRUE(log_->lines(LogLevel::Error).empty());
}

// Beside an existing model a legacy record used to fail every load of its language.
TEST_F(LanguageLoadTest, ALegacyRecordBesideAnExistingModelIsSetAsideAndTheLoadGoesOn) {
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  fs::create_directories(packs() / ".user");
  const std::string legacy = empty_model_text("zh");
  {
    std::ofstream model(packs() / ".user" / "zh_user.json", std::ios::binary);
    model << empty_model_text("zh");
    std::ofstream record(packs() / "zh_user.bin", std::ios::binary);
    record << legacy;
  }
  auto manager = make_manager();
  ASSERT_EQ(engine_state_of(load_now(manager, Language::Zh)).kind, EngineStateKind::Loaded)
      << ::testing::PrintToString(log_->lines(LogLevel::Error));
  EXPECT_EQ(log_->lines(LogLevel::Warn), std::vector<std::string>{"zh 学习记录目录冲突，原数据已保留"});
  EXPECT_FALSE(fs::exists(packs() / "zh_user.bin"));
  std::vector<std::string> aside;
  for (const auto& entry : fs::directory_iterator(packs())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("zh_user.bin")) aside.push_back(name);
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(zh_user\.bin\.conflict-[0-9]{8}T[0-9]{6}Z)"))) << aside[0];
  EXPECT_EQ(testdata::read_bytes(packs() / aside[0]), testdata::bytes_of(legacy));
}

TEST_F(LanguageLoadTest, AConfigurationUpdateReachesEveryLoadedEngine) {
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  std::vector<std::uint32_t> masks;
  std::mutex masks_mutex;
  auto manager = make_manager([&](EngineManagerEnv& env) {
    env.writer_calls.take = [&, real = env.writer_calls.take](EngineOwner* owner, WriterWork** out) {
      const std::int32_t taken = real(owner, out);
      if (taken == 0) {
        if (const auto* settings = std::get_if<SettingsJob>(&(*out)->job->payload)) {
          if (const auto* mask = std::get_if<OptionMaskChange>(&settings->change)) {
            std::lock_guard guard(masks_mutex);
            masks.push_back(mask->mask);
          }
        }
      }
      return taken;
    };
  });
  auto engine = engine_state_of(load_now(manager, Language::Zh)).engine;
  ASSERT_NE(engine, nullptr);
  candidate_config_update(*manager, CandidateConfig{0x15, true, false, true});
  EXPECT_FALSE(engine->learning_enabled.load());
  EXPECT_EQ(**engine->candidate_config.read(), std::nullopt);
  std::lock_guard guard(masks_mutex);
  EXPECT_EQ(masks, (std::vector<std::uint32_t>{0x3FF, 0x15}));
}

// An exhausted counter used to stop the whole process; now it fails the load that met it.
TEST_F(LanguageLoadTest, AnExhaustedCounterFailsOnlyTheLoadThatMeetsIt) {
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  struct Case {
    std::atomic<std::uint64_t>& counter;
    const char* text;
  };
  const Case cases[] = {{owner_identity_counter(), "engine owner identity exhausted"},
                        {input_generation_counter(), "input generation exhausted"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log_->clear();
    const std::uint64_t saved = c.counter.exchange(UINT64_MAX);
    auto manager = make_manager();
    auto slot = load_now(manager, Language::Zh);
    c.counter.store(saved);
    EXPECT_EQ(engine_state_of(slot).kind, EngineStateKind::Failed);
    EXPECT_EQ(log_->lines(LogLevel::Error), std::vector<std::string>{c.text});
    clock_.advance(1s);
    EXPECT_EQ(engine_state_of(load_now(manager, Language::Zh)).kind, EngineStateKind::Loaded);
  }
}

TEST(PreviewText, SpansAreJoinedWithApostrophesBetweenSyllablesOnly) {
  struct Case {
    const char* json;
    const char* shown;
  };
  const Case cases[] = {
      {R"({"keys":"nihao","spans":[{"start":0,"end":2,"kind":"syllable","text":"ni"},)"
       R"({"start":2,"end":5,"kind":"syllable","text":"hao"}]})",
       "ni'hao"},
      {R"({"keys":"nix","spans":[{"start":0,"end":2,"kind":"syllable","text":"ni"},)"
       R"({"start":2,"end":3,"kind":"raw","text":"x"}]})",
       "nix"},
      {R"({"keys":"xi'an","spans":[{"start":0,"end":2,"kind":"syllable","text":"xi"},)"
       R"({"start":2,"end":3,"kind":"separator","text":"'"},{"start":3,"end":5,"kind":"syllable","text":"an"}]})",
       "xi'an"},
      {R"({"keys":"zhg","spans":[{"start":0,"end":2,"kind":"abbreviated","text":"zh"},)"
       R"({"start":2,"end":3,"kind":"open","text":"g"}]})",
       "zh'g"},
      {R"({"keys":"","spans":[]})", ""},
  };
  for (const Case& c : cases) {
    auto shown = preview_display_text(c.json);
    ASSERT_TRUE(shown.has_value()) << c.json;
    EXPECT_EQ(*shown, c.shown);
  }
  EXPECT_FALSE(preview_display_text(R"({"keys":"a"})").has_value());
  EXPECT_FALSE(preview_display_text("not json").has_value());
}

}  // namespace
}  // namespace tavn
