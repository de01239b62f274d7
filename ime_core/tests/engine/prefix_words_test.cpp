// SPDX-License-Identifier: Apache-2.0
// Word ids for a typed key: the prefix table for short keys, the vocabulary for longer ones.
#include "ime_core/engine/prefix_words.h"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include "engine_fixture/engine_from_tables.h"
#include "index_test_support.h"

namespace tavn {
namespace {

using Ids = std::vector<std::uint32_t>;

KeyIdTable prefix_table(std::initializer_list<std::pair<std::string, Ids>> rows) {
  KeyIdTableBuilder builder;
  for (const auto& [key, ids] : rows) builder.add(key, ids);
  return builder.finish().value();
}

TEST(PrefixWordIds, ShortKeysReadOnlyThePrefixTableInItsOwnOrder) {
  std::vector<index_test::WordRow> rows = {{"abcd", 1}, {"abcdx", 1}, {"абвг", 1}, {"абвгд", 1}};
  auto engine = testdata::engine_from_tables(index_test::lexicon_tables("mn_cyrl", rows));
  engine->core.prefix_idx = prefix_table({{"ab", {1, 0}}, {"абвг", {3, 2}}});

  EXPECT_EQ(prefix_word_ids(*engine, "ab"), Ids({1, 0}));
  // Four characters of eight bytes are still a short key.
  EXPECT_EQ(prefix_word_ids(*engine, "абвг"), Ids({3, 2}));
  // Vocabulary words start with it, but a short key without a table entry finds nothing.
  EXPECT_EQ(prefix_word_ids(*engine, "abcd"), Ids());
  EXPECT_EQ(prefix_word_ids(*engine, ""), Ids());
  // Five characters go to the vocabulary.
  EXPECT_EQ(prefix_word_ids(*engine, "абвгд"), Ids({3}));
  EXPECT_EQ(prefix_word_ids(*engine, "abcdx"), Ids({1}));
  EXPECT_EQ(prefix_word_ids(*engine, "abcdy"), Ids());
}

TEST(PrefixWordIds, LongKeysGiveTheFirstFourHundredIdsOfTheirRange) {
  std::vector<index_test::WordRow> rows = {{"abcdd", 1}, {"abcdf", 1}, {"abcde", 1}};
  for (int i = 0; i < 1000; ++i) rows.push_back({fmt::format("abcde{:03}", i), 1});
  auto engine = testdata::engine_from_tables(index_test::lexicon_tables("ug", rows));
  // Sorted: abcdd (0), abcde (1), abcde000 .. abcde999 (2 .. 1001), abcdf (1002).
  const auto ids = prefix_word_ids(*engine, "abcde");
  ASSERT_TRUE(ids.has_value());
  ASSERT_EQ(ids->size(), 400u);
  for (std::uint32_t i = 0; i < 400; ++i) EXPECT_EQ((*ids)[i], 1 + i);
  EXPECT_EQ(prefix_word_ids(*engine, "abcde99"), Ids({992, 993, 994, 995, 996, 997, 998, 999, 1000, 1001}));
}

}  // namespace
}  // namespace tavn
