// SPDX-License-Identifier: Apache-2.0
// The phrase list's changes on a table: a new phrase first in the list and the most recent, an
// edit that keeps the phrase's place, pin and last use, a pin flipped, and a move within its pin
// group with the whole list numbered afresh.
#include "control/phrase_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "session/panel_feeds.h"

namespace tavn::settings_control {
namespace {

PhraseEntry entry(std::string id, std::int64_t sort_order, bool pinned = false, std::int64_t last_used = 0,
                  std::string shortcut = {}) {
  return PhraseEntry{id, "text of " + id, std::move(shortcut), sort_order, pinned, last_used};
}

PhraseTable table_of(std::vector<PhraseEntry> entries) {
  PhraseTable table;
  for (PhraseEntry& e : entries) {
    const std::string id = e.id;
    table.emplace(id, std::move(e));
  }
  return table;
}

// The ids in the order the phrase page shows them with the list in the user's order.
std::vector<std::string> display_ids(const PhraseTable& table) {
  std::vector<std::string> ids;
  for (const PhraseEntry& e : order_phrase_entries(table, false)) ids.push_back(e.id);
  return ids;
}

std::map<std::string, std::int64_t> sort_orders(const PhraseTable& table) {
  std::map<std::string, std::int64_t> orders;
  for (const auto& [id, e] : table) orders.emplace(id, e.sort_order);
  return orders;
}

PhraseEntry new_phrase(std::string id) {
  std::optional<PhraseEntry> made = make_phrase_entry(id, "hello", "hi", 0);
  EXPECT_TRUE(made.has_value());
  return *made;
}

TEST(AddPhraseEntry, TheNewPhraseComesFirstAndIsTheMostRecentlyUsed) {
  constexpr std::int64_t kNow = 1'700'000'000'123;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* what;
    std::vector<PhraseEntry> list;
    std::int64_t now;
    std::int64_t sort_order;
    std::int64_t last_used;
  };
  const Case cases[] = {
      {"an empty list", {}, kNow, -1, kNow},
      {"an empty list with a clock before 1970", {}, 0, -1, 1},
      {"smallest 0, uses older than now", {entry("a", 0, false, 5), entry("b", 4, false, 9)}, kNow, -1, kNow},
      {"smallest below 0, a use later than now", {entry("a", -7, false, kNow + 50), entry("b", 2)}, kNow, -8,
       kNow + 51},
      {"no phrase used yet, the clock before 1970", {entry("a", 3)}, 0, 2, 1},
      {"at the ends of the range", {entry("a", kMin, false, kMax)}, kNow, kMin, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhraseTable table = table_of(c.list);
    PhraseEntry added = new_phrase("p_new");
    added.pinned = true;
    ASSERT_TRUE(add_phrase_entry(table, added, c.now));
    ASSERT_EQ(table.size(), c.list.size() + 1);
    const PhraseEntry& stored = table.at("p_new");
    EXPECT_EQ(stored.sort_order, c.sort_order);
    EXPECT_EQ(stored.last_used, c.last_used);
    EXPECT_FALSE(stored.pinned) << "a new phrase is not pinned";
    EXPECT_EQ(stored.text, "hello");
    EXPECT_EQ(stored.shortcut, "hi");
    for (const PhraseEntry& before : c.list) EXPECT_EQ(table.at(before.id), before) << "the others untouched";
    if (c.sort_order != kMin) {
      EXPECT_EQ(display_ids(table).front(), "p_new");
      EXPECT_EQ(order_phrase_entries(table, true).front().id, "p_new") << "first among the recently used";
    }
  }
}

TEST(AddPhraseEntry, AnIdAlreadyInTheListIsNotReplaced) {
  PhraseTable table = table_of({entry("p_new", 0, true, 5)});
  const PhraseTable before = table;
  EXPECT_FALSE(add_phrase_entry(table, new_phrase("p_new"), 100));
  EXPECT_EQ(table, before);
}

TEST(SavePhraseEdit, TheEntryTakesTheValuesAndKeepsItsPlacePinAndLastUse) {
  PhraseTable table = table_of({entry("a", 7, true, 1234, "old"), entry("b", 1)});
  EXPECT_EQ(save_phrase_edit(table, "a", "  new text \n", " NeW1 "), PhraseEditOutcome::changed);
  EXPECT_EQ(table.at("a"), (PhraseEntry{"a", "new text", "new1", 7, true, 1234}));
  EXPECT_EQ(table.at("b"), entry("b", 1));
}

TEST(SavePhraseEdit, RefusedValuesAndAMissingIdChangeNothing) {
  struct Case {
    const char* what;
    const char* id;
    std::string text;
    const char* shortcut;
    PhraseEditOutcome outcome;
  };
  const Case cases[] = {
      {"an id not in the list", "zz", "fine", "ok", PhraseEditOutcome::refused},
      {"an empty text", "a", "  ", "ok", PhraseEditOutcome::refused},
      {"a text of 501 characters", "a", std::string(501, 'x'), "", PhraseEditOutcome::refused},
      {"a hyphen in the shortcut", "a", "fine", "a-b", PhraseEditOutcome::refused},
      {"a shortcut of 17 characters", "a", "fine", "abcdefghijklmnopq", PhraseEditOutcome::refused},
      {"the values it holds", "a", " text of a ", "OLD", PhraseEditOutcome::unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhraseTable table = table_of({entry("a", 7, true, 1234, "old")});
    const PhraseTable before = table;
    EXPECT_EQ(save_phrase_edit(table, c.id, c.text, c.shortcut), c.outcome);
    EXPECT_EQ(table, before);
  }
}

TEST(FlipPhrasePin, ThePinOfThatIdFlipsBothWays) {
  PhraseTable table = table_of({entry("a", 0), entry("b", 1, true)});
  ASSERT_TRUE(flip_phrase_pin(table, "a"));
  ASSERT_TRUE(flip_phrase_pin(table, "b"));
  EXPECT_TRUE(table.at("a").pinned);
  EXPECT_FALSE(table.at("b").pinned);
  const PhraseTable before = table;
  EXPECT_FALSE(flip_phrase_pin(table, "c"));
  EXPECT_EQ(table, before);
}

TEST(MovePhraseEntry, TheSecondOfThreeAfterTheThirdGivesFirstThirdSecondNumberedFromZero) {
  PhraseTable table = table_of({entry("first", 10), entry("second", 20), entry("third", 30)});
  ASSERT_TRUE(move_phrase_entry(table, "second", "third", true));
  EXPECT_EQ(display_ids(table), (std::vector<std::string>{"first", "third", "second"}));
  EXPECT_EQ(sort_orders(table), (std::map<std::string, std::int64_t>{{"first", 0}, {"third", 1}, {"second", 2}}));
}

// Two pinned phrases and three unpinned ones, interleaved in the list order p1 u1 u2 u3 p2 and
// shown p1 p2 u1 u2 u3, with a tie of sort order broken by id.
PhraseTable mixed_list() {
  return table_of({entry("p1", 0, true), entry("u1", 1), entry("u2", 2), entry("u3", 2), entry("p2", 5, true)});
}

TEST(MovePhraseEntry, ADropBeforeOrAfterARowLandsWhereTheDestinationFormulaSays) {
  struct Case {
    const char* what;
    const char* source;
    const char* target;
    bool after;
    std::vector<std::string> shown;  // empty: nothing moves
  };
  const Case cases[] = {
      {"down before a later row", "u1", "u3", false, {"p1", "p2", "u2", "u1", "u3"}},
      {"down after the last row", "u1", "u3", true, {"p1", "p2", "u2", "u3", "u1"}},
      {"up before the first of its group", "u3", "u1", false, {"p1", "p2", "u3", "u1", "u2"}},
      {"up after an earlier row", "u3", "u1", true, {"p1", "p2", "u1", "u3", "u2"}},
      {"pinned up before the first", "p2", "p1", false, {"p2", "p1", "u1", "u2", "u3"}},
      {"pinned down after the next", "p1", "p2", true, {"p2", "p1", "u1", "u2", "u3"}},
      {"before the row after it: its own place", "u2", "u3", false, {}},
      {"after the row before it: its own place", "u2", "u1", true, {}},
      {"pinned onto unpinned", "p2", "u1", false, {}},
      {"unpinned onto pinned", "u1", "p2", true, {}},
      {"onto itself", "u2", "u2", true, {}},
      {"a source not in the list", "gone", "u1", false, {}},
      {"a target not in the list", "u1", "gone", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhraseTable table = mixed_list();
    const PhraseTable before = table;
    const bool moved = move_phrase_entry(table, c.source, c.target, c.after);
    if (c.shown.empty()) {
      EXPECT_FALSE(moved);
      EXPECT_EQ(table, before);
      continue;
    }
    ASSERT_TRUE(moved);
    EXPECT_EQ(display_ids(table), c.shown);
    // Dense from 0, and the group that did not move keeps its order.
    std::vector<std::int64_t> orders;
    for (const auto& [id, e] : table) orders.push_back(e.sort_order);
    std::ranges::sort(orders);
    EXPECT_EQ(orders, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
  }
}

TEST(MovePhraseEntry, TheMovedGroupFillsItsOwnPlacesInTheListOrder) {
  // The pinned pair swapped: the list keeps its shape p u u u p, the pinned places taking p2, p1.
  PhraseTable pinned = mixed_list();
  ASSERT_TRUE(move_phrase_entry(pinned, "p2", "p1", false));
  EXPECT_EQ(sort_orders(pinned),
            (std::map<std::string, std::int64_t>{{"p2", 0}, {"u1", 1}, {"u2", 2}, {"u3", 3}, {"p1", 4}}));
  PhraseTable unpinned = mixed_list();
  ASSERT_TRUE(move_phrase_entry(unpinned, "u1", "u3", true));
  EXPECT_EQ(sort_orders(unpinned),
            (std::map<std::string, std::int64_t>{{"p1", 0}, {"u2", 1}, {"u3", 2}, {"u1", 3}, {"p2", 4}}));
}

}  // namespace
}  // namespace tavn::settings_control
