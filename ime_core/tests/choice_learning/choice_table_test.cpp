// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_learning/choice_table.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavn {
namespace {

// The model's table when a model is attached, else the layer's; a holder another view shares is
// copied before the write.
TEST(UserLayerTable, WritesTheViewsOwnTableAndLeavesSharedOnesAlone) {
  EngineHandle layered;
  layered.layer = std::make_shared<UserLayer>();
  const EngineHandle published = layered;
  user_layer_table(layered).model_revision = 7;
  EXPECT_EQ(view_choice_table(layered).model_revision, 7u);
  EXPECT_EQ(view_choice_table(published).model_revision, 0u);
  EXPECT_NE(layered.layer, published.layer);

  // Unshared: written in place.
  const UserLayer* before = layered.layer.get();
  user_layer_table(layered).model_revision = 8;
  EXPECT_EQ(layered.layer.get(), before);

  EngineHandle modelled = layered;
  modelled.user_model = std::make_shared<UserModel>();
  const EngineHandle reader = modelled;
  user_layer_table(modelled).model_revision = 3;
  EXPECT_EQ(view_choice_table(modelled).model_revision, 3u);
  EXPECT_EQ(reader.user_model->choice.model_revision, 0u);
  EXPECT_EQ(modelled.layer->choice.model_revision, 8u);  // the layer is not the table now
}

}  // namespace
}  // namespace tavn
