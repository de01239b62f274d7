// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/panel_feeds.h"

namespace tavn {
namespace {

struct Stored {
  std::string id;
  std::int64_t sort_order;
  bool pinned;
  std::int64_t last_used;
};

std::vector<std::string> ordered_ids(const std::vector<Stored>& stored, bool recent_first) {
  PhraseTable table;
  for (const Stored& s : stored) table.emplace(s.id, PhraseEntry{s.id, "t", "", s.sort_order, s.pinned, s.last_used});
  std::vector<std::string> ids;
  for (const PhraseEntry& entry : order_phrase_entries(table, recent_first)) ids.push_back(entry.id);
  return ids;
}

TEST(PhraseOrder, PinnedFirstThenUsedByRecencyThenTheRestInTheBaseOrder) {
  struct Case {
    const char* what;
    std::vector<Stored> stored;
    bool recent_first;
    std::vector<std::string> ids;
  };
  const std::vector<Stored> pinned_used{{"p1", 5, true, 900}, {"p2", 1, true, 0}, {"u", 9, false, 10}};
  const Case cases[] = {
      {"pinned keep the base order though used", pinned_used, true, {"p2", "p1", "u"}},
      {"equal stamps keep (sort_order, id)",
       {{"x", 2, false, 50}, {"y", 1, false, 50}, {"w", 1, false, 50}, {"z", 0, false, 60}},
       true,
       {"z", "w", "y", "x"}},
      {"a stamp of 0 or below is never used",
       {{"n0", -1, false, 0}, {"n1", 0, false, -5}, {"n2", 3, false, 0}, {"u", 9, false, 1}},
       true,
       {"u", "n0", "n1", "n2"}},
      {"ids in byte order", {{"é", 0, false, 0}, {"a", 0, false, 0}, {"B", 0, false, 0}}, true, {"B", "a", "é"}},
      {"without recent_first the stamps do not count",
       {{"late", 2, false, 999}, {"early", 1, false, 0}, {"pin", 7, true, 0}},
       false,
       {"pin", "early", "late"}},
      {"an empty store", {}, true, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ordered_ids(c.stored, c.recent_first), c.ids) << c.what;
}

}  // namespace
}  // namespace tavn
