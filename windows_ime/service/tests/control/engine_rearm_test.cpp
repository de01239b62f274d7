// SPDX-License-Identifier: Apache-2.0
// Reload re-arms the languages whose preparation failed and leaves the others alone.
#include <gtest/gtest.h>

#include "control_fixture.h"

namespace tavn {
namespace {

using testdata::AssetLanguage;

class EngineRearmTest : public testdata::ControlTest {};

TEST_F(EngineRearmTest, AFailedLanguageIsPreparedAgainAtTheNextRequestAndALoadedOneIsKept) {
  make_context();
  install_folder(AssetLanguage::mvf);
  threads_.refuse_loads->store(true);
  auto failed = load_now(manager_, Language::Zh);
  ASSERT_EQ(engine_state_of(failed).kind, EngineStateKind::Failed);
  threads_.refuse_loads->store(false);
  auto loaded = load_now(manager_, Language::Mvf);
  ASSERT_EQ(engine_state_of(loaded).kind, EngineStateKind::Loaded);
  // Within the pause after a failure the failed slot stays.
  EXPECT_FALSE(engine_slot_for_language(*manager_, Language::Zh)->is_new);

  for (Language language : {Language::Mvf, Language::MnCyrl, Language::Zh}) engine_flag_update(*manager_, language);
  EXPECT_FALSE(has_slot(Language::Zh));
  auto lookup = engine_slot_for_language(*manager_, Language::Zh);
  ASSERT_TRUE(lookup.has_value());
  EXPECT_TRUE(lookup->is_new);
  EXPECT_NE(lookup->slot, failed);
  EXPECT_EQ(engine_slot_for_language(*manager_, Language::Mvf)->slot, loaded);
  EXPECT_EQ(engine_state_of(loaded).kind, EngineStateKind::Loaded);
}

}  // namespace
}  // namespace tavn
