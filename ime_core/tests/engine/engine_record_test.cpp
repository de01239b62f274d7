// SPDX-License-Identifier: Apache-2.0
// The engine record as a new engine has it.
#include <gtest/gtest.h>


#include "engine_fixture/engine_from_tables.h"
#include "ime_core/engine/engine.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "imlx_writer/imlx_writer.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {


// Builds two-word engines for several languages and checks that Chinese data and the prefix index
// over transliteration keys exist for zh and not for the others tried.
std::shared_ptr<Engine> engine_of(const char* language) {
  testdata::ImlxTables tables;
  tables.language = language;
  tables.words = {"a", "b"};
  return testdata::engine_from_tables(tables);
}

TEST(EngineRecord, OnlyAChineseEngineHasChineseDataWithAnIndexOverItsEmptyKeys) {
  auto zh = engine_of("zh");
  ASSERT_NE(zh->chinese, nullptr);
  ASSERT_NE(zh->chinese->inventory, nullptr);
  EXPECT_EQ(zh->chinese->inventory->syllables.size(), kPinyinSyllableCount);
  // Both pointers are atomics that start null in a new engine.
  EXPECT_EQ(zh->chinese->translit_prior_blocks.load(), nullptr);
  EXPECT_EQ(zh->chinese->input_assets.load(), nullptr);
  const LexicalPrefixIndex& index = zh->translit_keys.prefix_index();
  ASSERT_TRUE(index.present());
  // The tables set no transliteration keys, yet the index is present and has two nodes.
  EXPECT_EQ(index.node_count(), 2u);
  EXPECT_EQ(index.syllable_count(), kPinyinSyllableCount);

  // zh_hant starts with zh and still gets no Chinese data, so a matching beginning is not enough.
  for (const char* language : {"bo", "mvf", "zh_hant"}) {
    auto other = engine_of(language);
    EXPECT_EQ(other->chinese, nullptr) << language;
    EXPECT_FALSE(other->translit_keys.prefix_index().present()) << language;
  }
}

}  // namespace
}  // namespace tavn
