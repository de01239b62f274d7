// SPDX-License-Identifier: Apache-2.0
// Exact-key lookups over key lists and key-id tables.
#include "ime_core/aux_cache/aux_lookup.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace tavn {
namespace {

// Builds small key tables in memory and checks two exact-key lookups on them. aux_lookup_all
// gathers the values of repeated entries and aux_lookup_one returns the list stored under a key.
// The rows are given in ascending key order, and finish() has to succeed before value() yields a
// table. The two differ on a missing key: the first answers with an empty list and keeps nullopt
// for cancellation, the second answers nullopt.
KeyList key_list(std::initializer_list<std::pair<std::string, std::uint32_t>> rows) {
  KeyListBuilder builder;
  for (const auto& [key, value] : rows) builder.add(key, value);
  return builder.finish().value();
}

// Here a key has one row with its whole list, where key_list repeats the key for each value.
KeyIdTable id_table(std::initializer_list<std::pair<std::string, std::vector<std::uint32_t>>> rows) {
  KeyIdTableBuilder builder;
  for (const auto& [key, values] : rows) builder.add(key, values);
  return builder.finish().value();
}

using Ids = std::vector<std::uint32_t>;

TEST(AuxLookupAll, CollectsEveryEntryOfTheExactKeyInEntryOrder) {
  // The values of "abc" are out of numeric order, so a lookup that sorted them would fail, and its
  // neighbours "ab" and "abd" would expose a prefix match.
  const KeyList table = key_list({{"ab", 1}, {"abc", 7}, {"abc", 3}, {"abc", 9}, {"abd", 2}, {"b", 4}});
  EXPECT_EQ(aux_lookup_all(table, "abc", table.size(), nullptr), Ids({7, 3, 9}));
  EXPECT_EQ(aux_lookup_all(table, "b", table.size(), nullptr), Ids({4}));
  // A stored key's proper prefix, a key past the end and a key between entries find nothing.
  EXPECT_EQ(aux_lookup_all(table, "a", table.size(), nullptr), Ids());
  EXPECT_EQ(aux_lookup_all(table, "c", table.size(), nullptr), Ids());
  EXPECT_EQ(aux_lookup_all(table, "abcc", table.size(), nullptr), Ids());
  EXPECT_EQ(aux_lookup_all(KeyList(), "a", 0, nullptr), Ids());
}

TEST(AuxLookupAll, StopsAtFourHundredValues) {
  KeyListBuilder builder;
  // The rows "a" and "z" enclose the run, so neither end of the table coincides with an end of the
  // run.
  builder.add("a", 0);
  for (std::uint32_t i = 0; i < 450; ++i) builder.add("k", i);
  builder.add("z", 0);
  const KeyList table = builder.finish().value();
  const auto values = aux_lookup_all(table, "k", table.size(), nullptr);
  ASSERT_TRUE(values.has_value());
  ASSERT_EQ(values->size(), 400u);
  for (std::uint32_t i = 0; i < 400; ++i) EXPECT_EQ((*values)[i], i);
}

TEST(AuxLookupAll, EntryCountBoundsTheSearchButNeverReachesPastTheTable) {
  const KeyList table = key_list({{"a", 1}, {"k", 2}, {"k", 3}, {"k", 4}});
  // A count of 3 leaves entries 0 to 2 visible, so the last "k" is cut off; 1000 is limited to the
  // real four.
  EXPECT_EQ(aux_lookup_all(table, "k", 3, nullptr), Ids({2, 3}));
  EXPECT_EQ(aux_lookup_all(table, "k", 1, nullptr), Ids());
  EXPECT_EQ(aux_lookup_all(table, "k", 1000, nullptr), Ids({2, 3, 4}));
}

TEST(AuxLookupAll, ASetCancelFlagGivesNothing) {
  const KeyList table = key_list({{"k", 2}, {"k", 3}});
  CancelFlag cancel{0};
  EXPECT_EQ(aux_lookup_all(table, "k", table.size(), &cancel), Ids({2, 3}));
  cancel = 1;
  // A cancelled lookup gives no partial list.
  EXPECT_EQ(aux_lookup_all(table, "k", table.size(), &cancel), std::nullopt);
  // Even a key without entries answers cancelled once the flag is set.
  EXPECT_EQ(aux_lookup_all(table, "x", table.size(), &cancel), std::nullopt);
}

TEST(AuxLookupOne, ReturnsTheValuesOfExactlyThatKey) {
  const KeyIdTable table = id_table({{"a", {5, 1}}, {"ab", {}}, {"abc", {9, 8, 7}}, {"b", {3}}});
  EXPECT_EQ(aux_lookup_one(table, "abc"), Ids({9, 8, 7}));
  EXPECT_EQ(aux_lookup_one(table, "a"), Ids({5, 1}));
  EXPECT_EQ(aux_lookup_one(table, "b"), Ids({3}));
  // A stored key with an empty list is found, with no values.
  EXPECT_EQ(aux_lookup_one(table, "ab"), Ids());
  // These miss in different places: "abcd" extends a stored key, "aa" falls between "a" and "ab",
  // and "c" lies past the last key.
  EXPECT_EQ(aux_lookup_one(table, "abcd"), std::nullopt);
  EXPECT_EQ(aux_lookup_one(table, "aa"), std::nullopt);
  EXPECT_EQ(aux_lookup_one(table, "c"), std::nullopt);
  EXPECT_EQ(aux_lookup_one(KeyIdTable(), "a"), std::nullopt);
}

}  // namespace
}  // namespace tavn
