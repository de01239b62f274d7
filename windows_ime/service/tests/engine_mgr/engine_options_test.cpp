// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/engine_options.h"

#include <gtest/gtest.h>

#include <memory>

#include "ime_core/engine/user_layer.h"

namespace tavn {
namespace {

EngineHandle fresh_handle() { return make_engine_handle(std::make_shared<const Engine>()); }

TEST(EngineOptions, BitsBecomeTheTenOptionBytes) {
  struct Case {
    std::uint32_t bits;
    bool phrase_in_complete;
  };
  // The recall settings give 128 or 240 with the other switches on top; higher bits are not options.
  const Case cases[] = {{0x080, false}, {0x0F0 | 3 | 4 | 8 | 256 | 512, true}, {0x283, false}, {0xFFFFFC00u, true}};
  for (const Case& c : cases) {
    EngineHandle handle = fresh_handle();
    set_engine_options(handle, c.bits, c.phrase_in_complete, false);
    EXPECT_EQ(pack_engine_option_bits(handle), c.bits & 0x3FFu) << c.bits;
    EXPECT_EQ(handle.phrase_in_complete, c.phrase_in_complete) << c.bits;
    EXPECT_EQ(handle.cache_weight, 0.15) << c.bits;
  }
}

TEST(EngineOptions, IncognitoReachesTheLayerCopyOnWrite) {
  EngineHandle handle = fresh_handle();
  const std::shared_ptr<const UserLayer> reader = handle.layer;  // a query still holding the layer
  set_engine_options(handle, 0x80, false, true);
  ASSERT_TRUE(handle.layer);
  EXPECT_TRUE(handle.layer->incognito);
  EXPECT_FALSE(reader->incognito);
  set_engine_options(handle, 0x80, false, false);
  EXPECT_FALSE(handle.layer->incognito);
}

}  // namespace
}  // namespace tavn
