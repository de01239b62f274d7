// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/word_probability_memo.h"

#include <gtest/gtest.h>

#include <vector>

#include "refused_allocations.h"

namespace tavn {
namespace {

constexpr HistoryToken word(std::uint32_t id) { return {HistoryTokenKind::LexiconWord, id}; }
constexpr HistoryToken external(std::uint32_t id) { return {HistoryTokenKind::ExternalWord, id}; }
constexpr HistoryToken kNone{HistoryTokenKind::None, 0};
constexpr HistoryToken kStart{HistoryTokenKind::SentenceStart, 0};

// An interval whose two ends are the same number, so a test can compare stored values exactly.
ScaledInterval value_of(double x) { return ScaledInterval::point(ScaledNumber{x, 0}); }

// Stores the key's value unless it is known; returns whether it was.
bool remember(WordProbabilityMemo& memo, const WordProbabilityKey& key, const ScaledInterval& value) {
  // One probe serves both outcomes: it either finds the value or names the place where it belongs.
  // A known value is left as it is, and the new one is dropped.
  const auto slot = memo.probe(key);
  if (!slot.known) memo.fill(slot, key, value);
  return slot.known;
}

TEST(WordProbabilityMemo, EachPartOfTheKeyCountsButTheIdsOfTokensThatAreNoWords) {
  // Handle 3, the state (word 1, word 2) and the target word 4. The cases below change one part at
  // a time, except the swap, which shows that the order of the two tokens counts.
  const WordProbabilityKey stored{3, {word(1), word(2)}, word(4)};
  struct Case {
    const char* name;
    WordProbabilityKey key;
    bool same;
  };
  const Case cases[] = {
      {"the key itself", stored, true},
      {"another handle", {4, {word(1), word(2)}, word(4)}, false},
      {"another previous token", {3, {word(5), word(2)}, word(4)}, false},
      {"another last token", {3, {word(1), word(5)}, word(4)}, false},
      {"another word", {3, {word(1), word(2)}, word(5)}, false},
      {"an external word of the same id", {3, {word(1), word(2)}, external(4)}, false},
      {"the tokens swapped", {3, {word(2), word(1)}, word(4)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new memo per case, so that a lookup can only match the one stored key.
    WordProbabilityMemo memo;
    remember(memo, stored, value_of(0.5));
    const auto slot = memo.probe(c.key);
    EXPECT_EQ(slot.known, c.same);
    if (slot.known) {
      EXPECT_EQ(memo.value(slot), value_of(0.5));
    }
  }

  WordProbabilityMemo memo;
  remember(memo, {3, {kNone, kStart}, word(4)}, value_of(0.25));
  // Stored with ids 0 and 0, asked with 9 and 7: both tokens are no words, so only their kinds are
  // compared and the stored value is found.
  const auto other_ids = memo.probe({3, {{HistoryTokenKind::None, 9}, {HistoryTokenKind::SentenceStart, 7}}, word(4)});
  ASSERT_TRUE(other_ids.known);
  EXPECT_EQ(memo.value(other_ids), value_of(0.25));
  // The empty slot's own id, the largest, names no stored key either.
  EXPECT_FALSE(memo.probe({3, {kNone, kStart}, {HistoryTokenKind::None, 0xFFFFFFFFu}}).known);
}

TEST(WordProbabilityMemo, EveryAnswerStaysUnderItsOwnKeyAsTheTableGrows) {
  WordProbabilityMemo memo;
  std::vector<WordProbabilityKey> keys;
  // The 3000 keys are all different. For odd i the last token is word(i), which is unique. For
  // even i it is the sentence start, and the target decides: external(i), or word(i / 3), which
  // only one even i of each three shares. So 4 and 5 both target word 1, but 5 has last token word
  // 5.
  for (std::uint32_t i = 0; i < 3000; ++i) {
    keys.push_back({i % 7, {word(i % 13), i % 2 ? word(i) : kStart}, i % 3 ? word(i / 3) : external(i)});
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The value is the key's own position, so an answer filed under a wrong key shows up as a
    // wrong number.
    ASSERT_FALSE(remember(memo, keys[i], value_of(static_cast<double>(i)))) << i;
  }
  EXPECT_EQ(memo.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto slot = memo.probe(keys[i]);
    ASSERT_TRUE(slot.known) << i;
    EXPECT_EQ(memo.value(slot), value_of(static_cast<double>(i))) << i;
  }
  memo.clear();
  EXPECT_TRUE(memo.empty());
  EXPECT_FALSE(memo.probe(keys[0]).known);
}

TEST(WordProbabilityMemo, AProbeLeftUnfilledStoresNothing) {
  WordProbabilityMemo memo;
  const WordProbabilityKey key{1, {kNone, word(2)}, word(3)};
  // Probing may reserve room, but the memo counts as empty until a slot is filled.
  EXPECT_FALSE(memo.probe(key).known);
  EXPECT_TRUE(memo.empty());
  EXPECT_FALSE(memo.probe(key).known);
  EXPECT_FALSE(remember(memo, key, value_of(0.75)));
  // The second value, 0.125, is not stored because the key is known; the 0.75 of the first call
  // stays.
  EXPECT_TRUE(remember(memo, key, value_of(0.125)));
  EXPECT_EQ(memo.value(memo.probe(key)), value_of(0.75));
  EXPECT_EQ(memo.size(), 1u);
}

// The probe makes all the room its key needs: filling the slot it named allocates nothing, so an
// answer computed between the two is never lost to an allocation, however many keys came before.
TEST(WordProbabilityMemo, FillingTheProbedSlotAllocatesNothing) {
  WordProbabilityMemo memo;
  for (std::uint32_t i = 0; i < 600; ++i) {
    const WordProbabilityKey key{i % 5, {kNone, word(i)}, word(i / 2)};
    const auto slot = memo.probe(key);
    // Asserted before allocations are refused, so that only the fill runs inside the block.
    ASSERT_FALSE(slot.known) << i;
    {
      test_support::RefusedAllocations refused(1);
      memo.fill(slot, key, value_of(static_cast<double>(i)));
    }
    const auto again = memo.probe(key);
    ASSERT_TRUE(again.known) << i;
    EXPECT_EQ(memo.value(again), value_of(static_cast<double>(i))) << i;
  }
  EXPECT_EQ(memo.size(), 600u);
}

}  // namespace
}  // namespace tavn
