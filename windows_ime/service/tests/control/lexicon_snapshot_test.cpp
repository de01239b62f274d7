// The personal lexicon a backup carries: the loaded language's stored model.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "net/backup_upload.h"

namespace tavn {
namespace {

using testdata::AssetLanguage;

class LexiconSnapshotTest : public testdata::ControlTest {};

TEST_F(LexiconSnapshotTest, ALoadedLanguagesStoredModelAndNoneWithoutAnEngine) {
  make_context();
  install_folder(AssetLanguage::mvf);
  store_model_with_word("mvf", "ᠦᠭᠡ");
  store_model_with_word("mn_cyrl", "үг");
  EXPECT_EQ(apply_lexicon_snapshot(*manager_, Language::Mvf), std::nullopt);  // not loaded yet
  ASSERT_EQ(engine_state_of(load_now(manager_, Language::Mvf)).kind, EngineStateKind::Loaded);
  const std::optional<std::string> snapshot = apply_lexicon_snapshot(*manager_, Language::Mvf);
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_NE(snapshot->find("ᠦᠭᠡ"), std::string::npos);
  EXPECT_EQ(apply_lexicon_snapshot(*manager_, Language::MnCyrl), std::nullopt);
}

}  // namespace
}  // namespace tavn
