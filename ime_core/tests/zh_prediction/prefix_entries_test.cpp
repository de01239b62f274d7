// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/prefix_entries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/zh_prediction/prefix_range.h"

namespace tavn {
namespace {

// Texts that share bytes with one another must stay apart: a prefix of a kept text, a text that
// a kept one is a prefix of, the same bytes in another order, the empty text.
TEST(PrefixEntries, HoldsExactlyTheTextsPutIn) {
  struct Case {
    const char* name;
    std::vector<std::string_view> put;
    std::vector<std::string_view> held;
    std::vector<std::string_view> not_held;
  };
  const Case cases[] = {
      {"nothing put in", {}, {}, {"", "中"}},
      {"a longer text is not its prefix", {"中国"}, {"中国"}, {"中", "中国人", "国中", ""}},
      {"a prefix is not its longer text", {"中"}, {"中"}, {"中国", "国", ""}},
      {"the empty text is a text", {""}, {""}, {"a"}},
      {"neighbours in the buffer", {"ab", "c", "abc"}, {"ab", "c", "abc"}, {"bc", "b", "abcab", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrefixEntries barren;
    PrefixEntries kept;
    for (std::string_view text : c.put) {
      EXPECT_TRUE(barren.mark_barren(text));
      kept.entry(text, PrefixEntries::hash_of(text)).group = std::make_shared<PrefixGroup>();
    }
    EXPECT_EQ(barren.empty(), c.put.empty());
    EXPECT_EQ(kept.groups(), c.put.size());
    for (std::string_view text : c.held) {
      EXPECT_TRUE(barren.barren(text)) << text;
      EXPECT_EQ(barren.find(text).entry, nullptr) << text;
      EXPECT_FALSE(kept.barren(text)) << text;
      EXPECT_NE(kept.find(text).entry, nullptr) << text;
    }
    for (std::string_view text : c.not_held) {
      EXPECT_FALSE(barren.barren(text)) << text;
      EXPECT_EQ(kept.find(text).entry, nullptr) << text;
    }
  }
}

TEST(PrefixEntries, PuttingATextAgainKeepsOneOfIt) {
  PrefixEntries set;
  EXPECT_TRUE(set.mark_barren("中大"));
  EXPECT_FALSE(set.mark_barren("中大"));
  EXPECT_FALSE(set.mark_barren(std::string("中") + "大"));
  EXPECT_TRUE(set.mark_barren("中"));
  EXPECT_TRUE(set.barren("中大"));
  EXPECT_TRUE(set.barren("中"));

  PrefixEntries entries;
  PrefixEntries::Entry& first = entries.entry("中", PrefixEntries::hash_of("中"));
  first.group = std::make_shared<PrefixGroup>();
  EXPECT_EQ(&entries.entry(std::string("中"), PrefixEntries::hash_of("中")), &first);
  EXPECT_EQ(entries.groups(), 1u);
}

// One text's three facts live in one slot: marking a text barren must not drop the group or
// range it holds (the last lookup may read through it), giving it an entry must not clear its
// mark, and neither touches another text.
TEST(PrefixEntries, BarrenMarkAndEntryOfOneTextStayApart) {
  struct Case {
    const char* name;
    bool barren_first;
  };
  for (const Case& c : {Case{"marked, then an entry", true}, Case{"an entry, then marked", false}}) {
    SCOPED_TRACE(c.name);
    PrefixEntries entries;
    const auto range = make_empty_prefix_range();
    const std::size_t hash = PrefixEntries::hash_of("中国");
    if (c.barren_first) {
      EXPECT_TRUE(entries.mark_barren("中国", hash));
    }
    entries.entry("中国", hash).unconditional = range;
    if (!c.barren_first) {
      EXPECT_TRUE(entries.mark_barren("中国", hash));
    }
    const PrefixEntries::Known known = entries.find("中国");
    EXPECT_TRUE(known.barren);
    ASSERT_NE(known.entry, nullptr);
    EXPECT_EQ(known.entry->unconditional, range);
    ASSERT_NE(entries.unconditional("中国"), nullptr);
    EXPECT_EQ(*entries.unconditional("中国"), range);
    EXPECT_EQ(entries.unconditionals(), 1u);
    EXPECT_EQ(entries.groups(), 0u);
    EXPECT_FALSE(entries.barren("中"));
    EXPECT_EQ(entries.unconditional("中"), nullptr);
  }
}

// Far more texts than the first table holds: every one put in before a growth is still found
// after it, none that was left out is, and an entry stays where it was made.
TEST(PrefixEntries, KeepsEveryTextAcrossGrowth) {
  PrefixEntries set;
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < 3 * PrefixEntries::kFirstSlots; ++i) texts.push_back("p" + std::to_string(i));
  for (std::size_t i = 0; i < texts.size(); i += 2) ASSERT_TRUE(set.mark_barren(texts[i]));
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(set.barren(texts[i]), i % 2 == 0) << texts[i];
  for (std::size_t i = 0; i < texts.size(); i += 2) EXPECT_FALSE(set.mark_barren(texts[i]));

  PrefixEntries entries;
  std::vector<const PrefixEntries::Entry*> made;
  for (const std::string& text : texts) {
    PrefixEntries::Entry& entry = entries.entry(text, PrefixEntries::hash_of(text));
    entry.group = std::make_shared<PrefixGroup>(PrefixGroup{{}, made.size(), 0, 0});
    made.push_back(&entry);
  }
  EXPECT_EQ(entries.groups(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const PrefixEntries::Known known = entries.find(texts[i]);
    ASSERT_EQ(known.entry, made[i]) << texts[i];
    EXPECT_EQ(known.entry->group->largest, i);
    EXPECT_FALSE(known.barren);
  }
}

}  // namespace
}  // namespace tavn
