// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ime_core/engine/phrase_table.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Checks the engine's building blocks one at a time: the flattened phrase table, the word joiner,
// write access to an engine and the reading of asset text. The phrase texts made here are shared
// pointers, which lets the table test compare object identity as well as content. The file test
// writes its own inputs to a temporary directory.
SharedText text(const char* s) { return std::make_shared<const std::string>(s); }

TEST(PhraseTable, FlattenedTableAnswersKeysRangesAndLookups) {
  auto shared = text("shared");
  // One text object appears under both a and b, and the key ab has no records. Flattening lays the
  // records in one row, so the half-open ranges are 0..2, 2..2 and 2..3.
  std::vector<PhraseGroup> groups = {
      {"a", {{shared, 3}, {text("x"), 1}}},
      {"ab", {}},
      {"b", {{shared, 9}}},
  };
  auto table = flatten_phrase_table(groups);
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(table->key_count(), 3u);
  EXPECT_EQ(phrase_key_at(*table, 0), "a");
  EXPECT_EQ(phrase_key_at(*table, 1), "ab");
  EXPECT_EQ(phrase_key_at(*table, 2), "b");
  EXPECT_EQ(phrase_record_range(*table, 0), (std::pair<std::size_t, std::size_t>{0, 2}));
  EXPECT_EQ(phrase_record_range(*table, 1), (std::pair<std::size_t, std::size_t>{2, 2}));
  EXPECT_EQ(phrase_record_range(*table, 2), (std::pair<std::size_t, std::size_t>{2, 3}));
  EXPECT_EQ(phrase_record_at(*table, 2).value, 9u);
  // Equal texts stay one object.
  EXPECT_EQ(phrase_record_at(*table, 0).text.get(), phrase_record_at(*table, 2).text.get());

  EXPECT_EQ(phrase_find_key(*table, "ab").found, true);
  EXPECT_EQ(phrase_find_key(*table, "ab").index, 1u);
  // A failed lookup returns the place where the key would be inserted: aa falls between a and ab,
  // at 1, and c goes past the end, at 3.
  EXPECT_EQ(phrase_find_key(*table, "aa").found, false);
  EXPECT_EQ(phrase_find_key(*table, "aa").index, 1u);
  EXPECT_EQ(phrase_find_key(*table, "c").index, 3u);

  auto back = phrase_table_groups(*table);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].records.size(), 2u);
  EXPECT_EQ(back[2].records[0].text.get(), shared.get());
}

TEST(Engine, WordJoinerIsTheTshegOnlyForTibetan) {
  EXPECT_EQ(word_joiner_for("bo"), "\xE0\xBC\x8B");
  // bo_x shows that the language must match as a whole, not by its beginning.
  for (const char* language : {"zh", "mvf", "ug", "kk_arab", "mn_cyrl", "", "bo_x"}) {
    EXPECT_EQ(word_joiner_for(language), " ") << language;
  }
}

TEST(Engine, WritingNeedsTheOnlyReference) {
  auto engine = std::make_shared<Engine>();
  EXPECT_TRUE(engine_for_writing(engine).has_value());
  // This copy raises the reference count to two, which is what makes the next call refuse.
  auto other = engine;
  auto refused = engine_for_writing(engine);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "engine assets are shared; finish asset loading before sharing");
}

TEST(Engine, AssetTextIsAbsentWhenUnreadableOrNotUtf8) {
  testdata::TempDir temp;
  const fs::path& dir = temp.path();
  std::ofstream(dir / "good.tsv", std::ios::binary) << "a\tb\n\xE4\xB8\xAD";
  std::ofstream(dir / "bad.tsv", std::ios::binary) << "a\t\xFF\n";
  // Creates the file without writing to it. An empty file reads as empty text, which differs from
  // an absent result.
  std::ofstream(dir / "empty.tsv", std::ios::binary);

  EXPECT_EQ(read_asset_text(dir / "good.tsv"), std::optional<std::string>("a\tb\n\xE4\xB8\xAD"));
  EXPECT_EQ(read_asset_text(dir / "empty.tsv"), std::optional<std::string>(""));
  EXPECT_FALSE(read_asset_text(dir / "bad.tsv").has_value());
  EXPECT_FALSE(read_asset_text(dir / "missing.tsv").has_value());
  // A directory exists as a path but has no text to read, so the result is absent.
  EXPECT_FALSE(read_asset_text(dir).has_value());
}

}  // namespace
}  // namespace tavn
