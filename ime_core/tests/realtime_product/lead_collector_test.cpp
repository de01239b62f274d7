// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/lead_collector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

// Pins how the collector merges three sources into one list without repeated texts, cut at a
// limit: leads pushed one by one, pending items held back at construction, and the typed letters.
// The tests push, in some cases flush or finish, and then take the items, so the expected order
// shows when a group enters. Pending items come in with the first main lead or at a flush, and the
// typed letters come last, at finish_leads. A push answers whether there is room for more, not
// whether its item was kept.
LeadItem lead(std::string text, std::uint8_t flags = 0) {
  PublishedCandidate candidate;
  candidate.text = std::move(text);
  return plain_lead(std::move(candidate), flags);
}

std::vector<LeadItem> leads(std::initializer_list<const char*> texts, std::uint8_t flags = 0) {
  std::vector<LeadItem> items;
  for (const char* text : texts) items.push_back(lead(text, flags));
  return items;
}

std::vector<std::string> texts_of(const std::vector<LeadItem>& items) {
  std::vector<std::string> texts;
  for (const LeadItem& item : items) texts.push_back(item.display.text);
  return texts;
}

RealtimeQuery letters_query(std::string_view keys) {
  RealtimeQuery query;
  query.keys = keys;
  return query;
}

TEST(RawKeyCandidate, OnlyLetterKeysOutsideCharacterMode) {
  RealtimeQuery query = letters_query("ni'hao");
  auto raw = raw_key_candidate("nihao", query);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->text, "nihao");
  EXPECT_EQ(raw->key_count, 6u);  // the raw string, apostrophe included
  EXPECT_FALSE(raw->readings || raw->tokens);
  EXPECT_EQ(raw->ui_score, 0.0);
  query.character_mode = true;
  EXPECT_FALSE(raw_key_candidate("nihao", query));
  // Character mode is switched off again so that the last check fails on the layout alone.
  query.character_mode = false;
  query.layout = ChineseInputLayout::digits;
  EXPECT_FALSE(raw_key_candidate("64426", query));
}

TEST(LeadCollector, RepeatedTextsAndTheTypedLettersTextAreDropped) {
  LeadCollector collector(10, {}, raw_key_candidate("ab", letters_query("ab")));
  // "ab" equals the typed letters and the second "x" repeats a kept text, so both are dropped, yet
  // they answer true because three kept items are far below the limit of 10.
  for (const char* text : {"x", "ab", "y", "x", "z"}) EXPECT_TRUE(collector.push_lead(lead(text))) << text;
  collector.finish_leads();
  std::vector<LeadItem> items = collector.take_items();
  EXPECT_EQ(texts_of(items), (std::vector<std::string>{"x", "y", "z", "ab"}));
  EXPECT_EQ(items.back().flags, kTypedLettersFlag);
  EXPECT_EQ(items.back().source, LeadSource::none);
}

TEST(LeadCollector, AnswersNoOnceTheLimitIsReached) {
  LeadCollector one(1, {}, std::nullopt);
  // The push that fills the last place already answers false, although its item is kept.
  EXPECT_FALSE(one.push_lead(lead("x")));
  EXPECT_EQ(texts_of(one.take_items()), std::vector<std::string>{"x"});

  // A dropped item answers by the count so far.
  LeadCollector two(2, {}, raw_key_candidate("ab", letters_query("ab")));
  EXPECT_TRUE(two.push_lead(lead("x")));
  EXPECT_TRUE(two.push_lead(lead("x")));
  EXPECT_TRUE(two.push_lead(lead("ab")));
  EXPECT_FALSE(two.push_lead(lead("y")));
  two.finish_leads();  // full: the typed letters are left out
  EXPECT_EQ(texts_of(two.take_items()), (std::vector<std::string>{"x", "y"}));
}

TEST(LeadCollector, PendingItemsFollowTheFirstMainItemOfferedEvenWhenItIsDropped) {
  LeadCollector collector(10, leads({"p1", "p2"}, kOverlayWordFlag), std::nullopt);
  EXPECT_TRUE(collector.push_lead(lead("front")));
  EXPECT_TRUE(collector.push_main_lead(lead("front")));  // dropped, yet it brings the pending items
  EXPECT_TRUE(collector.push_main_lead(lead("m2")));
  EXPECT_TRUE(collector.flush_pending_leads());  // nothing left
  EXPECT_EQ(texts_of(collector.take_items()), (std::vector<std::string>{"front", "p1", "p2", "m2"}));

  LeadCollector cut(2, leads({"p1", "p2"}), std::nullopt);
  // m1 takes the first of the two places and p1 the second, so p2 and m2 are cut; the check holds
  // whichever push answers false.
  EXPECT_FALSE(cut.push_main_lead(lead("m1")) && cut.push_main_lead(lead("m2")));
  EXPECT_EQ(texts_of(cut.take_items()), (std::vector<std::string>{"m1", "p1"}));

  LeadCollector unflushed(10, leads({"p1"}), std::nullopt);
  EXPECT_TRUE(unflushed.push_lead(lead("a")));
  // A flush puts p1 behind what is there without waiting for a main item, and the later main push
  // finds nothing pending, so p1 is not repeated.
  EXPECT_TRUE(unflushed.flush_pending_leads());
  EXPECT_TRUE(unflushed.push_main_lead(lead("m")));
  EXPECT_EQ(texts_of(unflushed.take_items()), (std::vector<std::string>{"a", "p1", "m"}));
}

TEST(LeadCollector, TheTypedLettersAreTakenOutOnce) {
  LeadCollector collector(10, {}, raw_key_candidate("ab", letters_query("ab")));
  collector.finish_leads();
  collector.finish_leads();  // taken out by the first call
  EXPECT_EQ(texts_of(collector.take_items()), std::vector<std::string>{"ab"});
}

}  // namespace
}  // namespace tavn
