// SPDX-License-Identifier: Apache-2.0
#include "ime_core/inline_mix/inline_mix_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tavn {
namespace {

// Candidates that trigger no emoji, and 狗, whose row gives two.
constexpr std::string_view kDog = "\u72D7";
// The trigger gives these two in this order, and the expected plans depend on it.
constexpr std::string_view kPuppy = "\U0001F436";
constexpr std::string_view kDogEmoji = "\U0001F415";
constexpr std::string_view kSmile = "\U0001F60A";  // of "happy"

// Takes the first n stems, so n must not exceed ten. The array is static, which keeps the returned
// views valid after the call.
std::vector<std::string_view> plain(std::size_t n) {
  static constexpr std::string_view kStems[] = {"\u7532", "\u4E59", "\u4E19", "\u4E01", "\u620A",
                                                "\u5DF1", "\u5E9A", "\u8F9B", "\u58EC", "\u7678"};
  return std::vector<std::string_view>(std::begin(kStems), std::begin(kStems) + n);
}

// Works on its own copy of the list. An index equal to the size appends.
std::vector<std::string_view> with(std::vector<std::string_view> texts, std::size_t at, std::string_view text) {
  texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(at), text);
  return texts;
}

InlineMixInsert word(std::string_view text, std::uint64_t at) { return {std::string(text), at, false}; }
// Differs from word only in the last field, which marks the insert as an emoji.
InlineMixInsert emoji(std::string_view text, std::uint64_t at) { return {std::string(text), at, true}; }

// The list the session shows after the plan: removals, then inserts in order.
std::vector<std::string> applied(std::vector<std::string_view> texts, const InlineMixPlan& plan) {
  std::vector<std::string> out(texts.begin(), texts.end());
  // Removal indexes refer to the original list, so they are erased from the back; erasing from the
  // front would shift the ones still to come.
  for (auto it = plan.removals.rbegin(); it != plan.removals.rend(); ++it) out.erase(out.begin() + static_cast<std::ptrdiff_t>(*it));
  // Each position already counts the inserts before it, so the order of the inserts must be kept.
  for (const InlineMixInsert& insert : plan.inserts) out.insert(out.begin() + static_cast<std::ptrdiff_t>(insert.position), insert.text);
  return out;
}

// The plan lists inserts first and removals second; an empty plan means that the list stays as it
// is.
struct Case {
  std::string_view name;
  std::string_view keys;
  std::vector<std::string_view> candidates;
  bool english;
  bool emoji;
  InlineMixPlan plan;
};

// Positions count from 0, so the fifth place is 4, or the end of a shorter list. A word already at
// or before its place is left alone. One further down is removed and inserted again: "men" at 6
// gives removal 6 and insert 4.
TEST(InlineMix, PlacesTheWordAndEmojiByTheKeys) {
  // Only the first trigger in the resulting list gives emoji, so "happy" in front keeps the dog
  // row from adding its own. Emoji positions include the shift made by the word: with the dog at 5
  // and "men" inserted at 4, the dog moves to 6 and its emoji go to 7 and 8. With the dog at 1 the
  // emoji take 2 and 3, and the word still lands at 4.
  const std::vector<Case> cases = {
      {"no pinyin: the word first", "hello", plain(9), true, false, {{word("hello", 0)}, {}}},
      {"no pinyin, upper case keys", "HELLO", plain(9), true, false, {{word("hello", 0)}, {}}},
      {"pinyin: the word fifth", "men", plain(9), true, false, {{word("men", 4)}, {}}},
      {"pinyin, an override word: fifth", "api", plain(9), true, false, {{word("API", 4)}, {}}},
      {"pinyin, fewer than four rows: last", "men", plain(3), true, false, {{word("men", 3)}, {}}},
      {"pinyin, no rows", "men", {}, true, false, {{word("men", 0)}, {}}},
      {"unfinished pinyin, an override word: first", "ar", plain(9), true, false, {{word("AR", 0)}, {}}},
      {"unfinished pinyin, another word: fifth", "chin", plain(9), true, false, {{word("chin", 4)}, {}}},
      {"the word already third", "men", with(plain(8), 2, "men"), true, false, {}},
      {"the word already fifth", "men", with(plain(8), 4, "men"), true, false, {}},
      {"the word seventh moves to fifth", "men", with(plain(8), 6, "men"), true, false, {{word("men", 4)}, {6}}},
      {"the word second with no pinyin moves first", "hello", with(plain(8), 1, "hello"), true, false,
       {{word("hello", 0)}, {1}}},
      {"a single letter", "a", plain(9), true, true, {}},
      {"an apostrophe", "he'llo", plain(9), true, true, {}},
      {"a digit", "hello1", plain(9), true, true, {}},
      {"no entry", "zzzzqqq", plain(9), true, true, {}},
      {"english off", "hello", plain(9), false, false, {}},
      {"the second row's two emoji, then the fifth-place word", "men", with(plain(8), 1, kDog), true, true,
       {{emoji(kPuppy, 2), emoji(kDogEmoji, 3), word("men", 4)}, {}}},
      {"emoji of a trigger after the word's place", "men", with(plain(8), 5, kDog), true, true,
       {{word("men", 4), emoji(kPuppy, 7), emoji(kDogEmoji, 8)}, {}}},
      {"a first word ahead of the trigger", "hello", with(plain(8), 1, kDog), true, true,
       {{word("hello", 0), emoji(kPuppy, 3), emoji(kDogEmoji, 4)}, {}}},
      {"a word after a trigger at the end of a short list", "men", {kDog}, true, true,
       {{emoji(kPuppy, 1), emoji(kDogEmoji, 2), word("men", 3)}, {}}},
      {"the moved word after the emoji", "men", with(with(plain(7), 1, kDog), 6, "men"), true, true,
       {{emoji(kPuppy, 2), emoji(kDogEmoji, 3), word("men", 4)}, {6}}},
      {"the word triggers its own emoji", "happy", plain(9), true, true, {{word("happy", 0), emoji(kSmile, 1)}, {}}},
      {"the word triggers before a later trigger", "happy", with(plain(8), 1, kDog), true, true,
       {{word("happy", 0), emoji(kSmile, 1)}, {}}},
      {"emoji only", "hello", with(plain(8), 1, kDog), false, true, {{emoji(kPuppy, 2), emoji(kDogEmoji, 3)}, {}}},
      {"an English candidate triggers in lower case", "xq", {"HAPPY", kDog}, true, true, {{emoji(kSmile, 1)}, {}}},
      {"no trigger", "men", plain(9), false, true, {}},
      {"empty keys and no candidates", "", {}, true, true, {}},
  };
  for (const Case& c : cases) {
    const InlineMixPlan plan = inline_mix(c.keys, c.candidates, c.english, c.emoji);
    EXPECT_EQ(plan, c.plan) << c.name;
  }
}

TEST(InlineMix, EmojiFollowTheirTriggerInTheFinalList) {
  const std::string dog(kDog);
  // The word goes to the front and moves the dog from 1 to 2, so its emoji stand at 3 and 4.
  EXPECT_EQ(applied(with(plain(3), 1, kDog), inline_mix("hello", with(plain(3), 1, kDog), true, true)),
            (std::vector<std::string>{"hello", "\u7532", dog, std::string(kPuppy), std::string(kDogEmoji), "\u4E59",
                                      "\u4E19"}));
  // Here the word goes in at 4, ahead of the dog, which moves from 5 to 6.
  EXPECT_EQ(applied(with(plain(6), 5, kDog), inline_mix("men", with(plain(6), 5, kDog), true, true)),
            (std::vector<std::string>{"\u7532", "\u4E59", "\u4E19", "\u4E01", "men", "\u620A", dog, std::string(kPuppy),
                                      std::string(kDogEmoji), "\u5DF1"}));
}

// Equal input must give equal plans when the calls overlap, whatever state inline_mix uses inside.
TEST(InlineMix, ManyThreadsDecideAlike) {
  const std::vector<std::string_view> candidates = with(plain(8), 1, kDog);
  const InlineMixPlan expected = inline_mix("men", candidates, true, true);
  // Sized before the threads start, so each thread writes its own element and the vector never
  // reallocates under them.
  std::vector<InlineMixPlan> seen(8);
  {
    // The threads join when this vector leaves the inner block, so all plans are written before
    // the comparison below reads them.
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      // The index is captured by value because the loop changes it while the threads run.
      threads.emplace_back([&, i] { seen[i] = inline_mix("men", candidates, true, true); });
    }
  }
  for (const InlineMixPlan& plan : seen) EXPECT_EQ(plan, expected);
}

}  // namespace
}  // namespace tavn
