// SPDX-License-Identifier: Apache-2.0
// When a typed key has had its effect: the rule over the marks taken before its press, and the
// wait that pumps until then, on a clock and marks of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sim/typing_settle.h"

namespace tavn::sim {
namespace {

using namespace std::chrono_literals;

TEST(TypingSettleTest, AKeyOwesItsPageUntilTheListMovesAndItsAnswerUntilSomethingShows) {
  const TypingMarks before{.document = "⟨ni⟩|", .composition = u"ni", .ui_element_calls = 4, .mode_changes = 1};
  struct Case {
    const char* what;
    bool eaten;
    TypingMarks now;
    KeyOwes owes;
  };
  const Case cases[] = {
      {"composition grew, list untouched", true, {"⟨nih⟩|", u"nih", 4, 1}, KeyOwes::Page},
      {"composition grew, list updated", true, {"⟨nih⟩|", u"nih", 5, 1}, KeyOwes::Nothing},
      {"committed, list not ended yet", true, {"你|", u"", 4, 1}, KeyOwes::Page},
      {"committed, list ended", true, {"你|", u"", 5, 1}, KeyOwes::Nothing},
      {"held: eaten and nothing shows", true, {"⟨ni⟩|", u"ni", 4, 1}, KeyOwes::Answer},
      {"eaten, the list moved (a highlight)", true, {"⟨ni⟩|", u"ni", 5, 1}, KeyOwes::Nothing},
      {"eaten, the mode changed (Shift)", true, {"⟨ni⟩|", u"ni", 4, 2}, KeyOwes::Nothing},
      {"eaten, only the caret moved", true, {"⟨n⟩|i", u"ni", 4, 1}, KeyOwes::Nothing},
      {"the application's key, nothing shows", false, {"⟨ni⟩|", u"ni", 4, 1}, KeyOwes::Nothing},
      {"the application typed it", false, {"⟨ni⟩|a", u"ni", 4, 1}, KeyOwes::Nothing},
  };
  for (const Case& c : cases) EXPECT_EQ(key_owes(before, c.eaten, c.now), c.owes) << c.what;
}

// A fake application: the marks change once the pump ran a given number of times; the clock moves
// only when the wait sleeps.
struct FakeApplication {
  std::chrono::steady_clock::time_point clock{};
  int pumps = 0;
  int settles_after = 0;  // pumps; 0: never
  std::vector<std::chrono::milliseconds> sleeps;
  TypingMarks held{.document = "|", .composition = u"", .ui_element_calls = 0, .mode_changes = 0};
  TypingMarks shown{.document = "⟨n⟩|", .composition = u"n", .ui_element_calls = 1, .mode_changes = 0};

  SettleSystem system() {
    return SettleSystem{
        .pump = [this] { ++pumps; },
        .marks = [this] { return settles_after != 0 && pumps >= settles_after ? shown : held; },
        .now = [this] { return clock; },
        .sleep =
            [this](std::chrono::milliseconds pause) {
              sleeps.push_back(pause);
              clock += pause;
            },
    };
  }
};

TEST(TypingSettleTest, TheWaitPumpsUntilTheKeyIsSettledAndSaysWhen) {
  FakeApplication application;
  application.settles_after = 3;
  const auto pressed = application.clock;
  const Settled settled = settle_key(application.held, true, pressed, 3000ms, application.system());
  EXPECT_EQ(settled.still_owed, KeyOwes::Nothing);
  EXPECT_EQ(application.pumps, 3);
  // Looked at after each pump: two pauses before the third pump showed it.
  EXPECT_EQ(application.sleeps, (std::vector<std::chrono::milliseconds>{kSettlePoll, kSettlePoll}));
  EXPECT_EQ(settled.at - pressed, 2 * kSettlePoll);
  EXPECT_EQ(settled.marks.document, "⟨n⟩|");
}

TEST(TypingSettleTest, AKeySettledByItsFirstPumpDoesNotWait) {
  FakeApplication application;
  application.settles_after = 1;
  const Settled settled = settle_key(application.held, true, application.clock, 3000ms, application.system());
  EXPECT_EQ(settled.still_owed, KeyOwes::Nothing);
  EXPECT_EQ(application.pumps, 1);
  EXPECT_TRUE(application.sleeps.empty());
}

TEST(TypingSettleTest, TheWaitEndsAtTheLimitCountedFromThePressWithWhatIsStillOwed) {
  FakeApplication application;
  // The press itself took 10 ms of the limit already.
  const auto pressed = application.clock;
  application.clock += 10ms;
  const Settled settled = settle_key(application.held, true, pressed, 20ms, application.system());
  EXPECT_EQ(settled.still_owed, KeyOwes::Answer);
  EXPECT_EQ(settled.at - pressed, 20ms);
  EXPECT_EQ(application.sleeps.size(), 5u);
  // A key that owes nothing is settled at once, even with no time left.
  FakeApplication quiet;
  quiet.clock += 50ms;
  const Settled at_once = settle_key(quiet.held, false, {}, 20ms, quiet.system());
  EXPECT_EQ(at_once.still_owed, KeyOwes::Nothing);
  EXPECT_EQ(quiet.pumps, 1);
}

}  // namespace
}  // namespace tavn::sim
