// SPDX-License-Identifier: Apache-2.0
// RemovePack: the language's engine dropped unless a session holds it, then its installed pack
// removed under the pack folder's lock, which is never waited for.
#include <gtest/gtest.h>

#include <chrono>

#include "control_fixture.h"
#include "ime_core/platform/file_lock.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::AssetLanguage;
namespace fs = std::filesystem;

class PackRemovalTest : public testdata::ControlTest {};

TEST_F(PackRemovalTest, AnUnusedLoadedLanguageIsUnloadedAndItsPackRemoved) {
  make_context();
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  auto slot = load_now(manager_, Language::Zh);
  ASSERT_EQ(engine_state_of(slot).kind, EngineStateKind::Loaded);
  fs::create_directories(packs() / "zh" / "overlays");
  std::ofstream(packs() / "zh" / "overlays" / "cloud.tsv") << "kept";

  const response::ControlAck answer = remove_lexicon_files(*context_, "zh");
  EXPECT_TRUE(answer.ok) << answer.message;
  EXPECT_EQ(answer.message, "中文 词库已卸载");
  EXPECT_FALSE(fs::exists(packs() / "zh"));
  EXPECT_TRUE(fs::exists(packs() / ".overlays" / "zh" / "cloud.tsv"));
  EXPECT_FALSE(has_slot(Language::Zh));
  EXPECT_EQ(engine_state_of(slot).engine, nullptr);
  // The next request that needs the language loads it again.
  auto lookup = engine_slot_for_language(*manager_, Language::Zh);
  ASSERT_TRUE(lookup.has_value());
  EXPECT_TRUE(lookup->is_new);
}

TEST_F(PackRemovalTest, ALanguageASessionHoldsIsLeftAsItIs) {
  make_context();
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  auto slot = load_now(manager_, Language::Zh);
  std::shared_ptr<NativeEngine> held = engine_state_of(slot).engine;  // as a session holds it
  ASSERT_NE(held, nullptr);

  const response::ControlAck answer = remove_lexicon_files(*context_, "zh");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.message, "词库正在使用，请关闭相关输入窗口后重试。");
  EXPECT_TRUE(fs::exists(packs() / "zh" / "installed.json"));
  EXPECT_TRUE(has_slot(Language::Zh));
  EXPECT_EQ(engine_state_of(slot).kind, EngineStateKind::Loaded);
  EXPECT_EQ(engine_state_of(slot).engine, held);

  held.reset();
  EXPECT_TRUE(remove_lexicon_files(*context_, "zh").ok);
}

TEST_F(PackRemovalTest, LanguagesWithoutAnInstalledPackAnswerAsRemoved) {
  make_context();
  const struct {
    const char* lang;
    const char* message;
  } cases[] = {{"mvf", "传统蒙古文 词库已卸载"}, {"mn_cyrl", "西里尔蒙古文 词库已卸载"}, {"zh", "中文 词库已卸载"}};
  for (const auto& c : cases) {
    const response::ControlAck answer = remove_lexicon_files(*context_, c.lang);
    EXPECT_TRUE(answer.ok) << c.lang << ": " << answer.message;
    EXPECT_EQ(answer.message, c.message);
  }
}

// A load that was asked for but has not started keeps its slot, so the session waiting for it is
// answered by that load; a failed slot goes, so the next request prepares the language afresh.
TEST_F(PackRemovalTest, APendingLoadKeepsItsSlotAndAFailedOneIsDropped) {
  make_context();
  install_folder(AssetLanguage::mvf);
  install_folder(AssetLanguage::mn_cyrl);
  auto pending = engine_slot_for_language(*manager_, Language::Mvf);
  ASSERT_TRUE(pending.has_value());
  threads_.refuse_loads->store(true);
  auto failed = load_now(manager_, Language::MnCyrl);
  ASSERT_EQ(engine_state_of(failed).kind, EngineStateKind::Failed);

  EXPECT_TRUE(remove_lexicon_files(*context_, "mvf").ok);
  EXPECT_TRUE(remove_lexicon_files(*context_, "mn_cyrl").ok);
  EXPECT_EQ(engine_slot_for_language(*manager_, Language::Mvf)->slot, pending->slot);
  EXPECT_EQ(engine_state_of(pending->slot).kind, EngineStateKind::Loading);
  EXPECT_FALSE(has_slot(Language::MnCyrl));
  EXPECT_FALSE(fs::exists(packs() / "mvf"));
  EXPECT_FALSE(fs::exists(packs() / "mn_cyrl"));
}

TEST_F(PackRemovalTest, UnknownLanguagesAreRefused) {
  make_context();
  install_folder(AssetLanguage::bo);
  for (const char* lang : {"bo", "", "Zh", "latin"}) {
    const response::ControlAck answer = remove_lexicon_files(*context_, lang);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, std::string("未知语种码：") + lang);
  }
  EXPECT_TRUE(fs::exists(packs() / "bo"));
}

// Another holder of the pack folder's lock (an installation in another process) fails the
// removal at once instead of holding the control connection.
TEST_F(PackRemovalTest, ThePackLockHeldElsewhereFailsAtOnce) {
  make_context();
  install_folder(AssetLanguage::mvf);
  fs::create_directories(packs() / ".locks");
  auto other = FileLock::open(packs() / ".locks" / "mvf.lock");
  ASSERT_TRUE(other.has_value()) << other.error();
  ASSERT_TRUE(other->lock_exclusive().has_value());

  response::ControlAck answer;
  EXPECT_TRUE(testdata::finishes_within([&] { answer = remove_lexicon_files(*context_, "mvf"); }, 5s));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.message, kPackLockBusy);
  EXPECT_TRUE(fs::exists(packs() / "mvf" / "installed.json"));

  ASSERT_TRUE(other->unlock().has_value());
  EXPECT_TRUE(remove_lexicon_files(*context_, "mvf").ok);
  EXPECT_FALSE(fs::exists(packs() / "mvf"));
}

TEST_F(PackRemovalTest, ALegacyRecordIsImportedBeforeThePackGoes) {
  make_context();
  install_folder(AssetLanguage::mvf);
  UserModel legacy;
  legacy.language = "mvf";
  legacy.unigrams["ᠮᠣᠩᠭᠣᠯ"] = 1.0;
  legacy.unigram_total = 1.0;
  legacy.total = 1.0;
  std::ofstream(packs() / "mvf_user.bin") << write_user_model(legacy);
  ASSERT_TRUE(remove_lexicon_files(*context_, "mvf").ok);
  EXPECT_FALSE(fs::exists(packs() / "mvf_user.bin"));
  EXPECT_NE(stored_model("mvf").find("ᠮᠣᠩᠭᠣᠯ"), std::string::npos);
}

}  // namespace
}  // namespace tavn
