// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/prefix_range_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/zh_prediction/prefix_range.h"

namespace tavn {
namespace {

PrefixRangeRef range_with(std::uint64_t remaining) {
  auto range = std::make_shared<PrefixRange>();
  range->remaining = remaining;
  return range;
}

std::size_t hash_of(const PrefixRangeKeyView& key) {
  return PrefixRangeTable::key_hash(PrefixRangeTable::prefix_hash(key.prefix), key.context);
}

// Keys whose bytes run together in the buffer must stay apart: the same bytes cut between prefix
// and context at another place, no context against the empty one, a key that begins another.
// Each pair is stored under one forced hash as well, so that the keys alone tell them apart.
TEST(PrefixRangeTable, KeysAreTheirPrefixAndContextNotTheirBytes) {
  struct Case {
    const char* name;
    PrefixRangeKeyView first;
    PrefixRangeKeyView second;
  };
  const Case cases[] = {
      {"the cut between prefix and context", {"中国", "人"}, {"中", "国人"}},
      {"the whole text as prefix or as context", {"中国", std::nullopt}, {"", "中国"}},
      {"no context is not the empty one", {"中", std::nullopt}, {"中", ""}},
      {"an empty context is not an empty prefix", {"中", ""}, {"", "中"}},
      {"a longer context", {"中", "人"}, {"中", "人民"}},
      {"a longer prefix", {"中", "人"}, {"中国", "人"}},
  };
  for (const bool forced : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (forced ? ", one hash" : ""));
      PrefixRangeTable table;
      const std::size_t first_hash = forced ? 7 : hash_of(c.first);
      const std::size_t second_hash = forced ? 7 : hash_of(c.second);
      const PrefixRangeRef one = range_with(1);
      const PrefixRangeRef two = range_with(2);
      ASSERT_EQ(*table.emplace(c.first, first_hash, one), one);
      EXPECT_EQ(table.find(c.second, second_hash), nullptr);
      ASSERT_EQ(*table.emplace(c.second, second_hash, two), two);
      EXPECT_EQ(table.size(), 2u);
      ASSERT_NE(table.find(c.first, first_hash), nullptr);
      EXPECT_EQ(*table.find(c.first, first_hash), one);
      ASSERT_NE(table.find(c.second, second_hash), nullptr);
      EXPECT_EQ(*table.find(c.second, second_hash), two);
    }
  }
}

// A key stored again keeps its first range; insert_or_assign changes the entry itself, which an
// answer read through it before then sees.
TEST(PrefixRangeTable, StoringAgainKeepsTheEntryAndAssigningChangesIt) {
  PrefixRangeTable table;
  const PrefixRangeKeyView key{"中", "人"};
  const PrefixRangeRef first = range_with(1);
  const PrefixRangeRef* entry = table.emplace(key, hash_of(key), first);
  EXPECT_EQ(table.emplace(key, hash_of(key), range_with(2)), entry);
  EXPECT_EQ(*entry, first);
  EXPECT_EQ(table.size(), 1u);

  const PrefixRangeRef replaced = range_with(3);
  table.insert_or_assign(PrefixRangeKey{"中", std::string("人")}, replaced);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(*entry, replaced);
  EXPECT_EQ(table.find(key), entry);

  table.insert_or_assign(PrefixRangeKey{"中", std::nullopt}, first);
  EXPECT_EQ(table.size(), 2u);
  ASSERT_NE(table.find(PrefixRangeKeyView{"中", std::nullopt}), nullptr);
  EXPECT_EQ(*table.find(PrefixRangeKeyView{"中", std::nullopt}), first);
}

// Far more keys than the first table holds: every entry handed out before a growth is still the
// key's entry after it, in the same place, holding the same range.
TEST(PrefixRangeTable, EntriesStayInPlaceAcrossGrowth) {
  PrefixRangeTable table;
  std::vector<std::string> contexts;
  for (int i = 0; i < 5000; ++i) contexts.push_back("c" + std::to_string(i));
  std::vector<const PrefixRangeRef*> entries;
  std::vector<PrefixRangeRef> ranges;
  for (std::size_t i = 0; i < contexts.size(); ++i) {
    const PrefixRangeKeyView key{"中", contexts[i]};
    ranges.push_back(range_with(i));
    entries.push_back(table.emplace(key, hash_of(key), ranges.back()));
  }
  EXPECT_EQ(table.size(), contexts.size());
  for (std::size_t i = 0; i < contexts.size(); ++i) {
    const PrefixRangeKeyView key{"中", contexts[i]};
    ASSERT_EQ(table.find(key), entries[i]) << contexts[i];
    EXPECT_EQ(*entries[i], ranges[i]) << contexts[i];
  }
  EXPECT_EQ(table.find(PrefixRangeKeyView{"中", "c5000"}), nullptr);
  EXPECT_EQ(table.find(PrefixRangeKeyView{"中", std::nullopt}), nullptr);
}

}  // namespace
}  // namespace tavn
