// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/seen_paths.h"

#include <deque>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

// Test texts in place for the program's life: arcs hold plain views of their readings.
std::string_view kept_text(std::string text) {
  // A deque keeps its elements where they are when it grows at the end, so views returned earlier
  // stay valid; a vector could move short strings and leave them dangling.
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text));
}


// Each call stores its own copy of the text, so two keys with equal text point at different
// characters and match only if the set compares contents.
SeenPaths::Key key(std::uint64_t position, const std::string& text, std::uint8_t nonplain = 0, std::uint8_t kind2 = 0,
                   std::uint8_t cls = 0) {
  return {position, kept_text(text), nonplain, kind2, cls};
}

TEST(SeenPaths, EveryPartOfTheKeyTellsStatesApart) {
  SeenPaths seen;
  ASSERT_TRUE(seen.insert(key(3, "ni'hao")));
  struct Case {
    const char* what;
    SeenPaths::Key key;
    bool fresh;
  };
  const std::vector<Case> cases = {
      {"same key, text held elsewhere", key(3, "ni'hao"), false},
      {"position", key(4, "ni'hao"), true},
      {"text", key(3, "ni'hai"), true},
      {"text prefix", key(3, "ni'ha"), true},
      {"nonplain", key(3, "ni'hao", 1), true},
      {"kind2", key(3, "ni'hao", 0, 1), true},
      {"class", key(3, "ni'hao", 0, 0, 2), true},
  };
  // The first pass inserts the fresh cases, each differing from the first key in one part; the
  // second finds them all present.
  for (const Case& c : cases) EXPECT_EQ(seen.insert(c.key), c.fresh) << c.what;
  for (const Case& c : cases) EXPECT_FALSE(seen.insert(c.key)) << c.what << ", again";
}

TEST(SeenPaths, HoldsThousandsAndForgetsThemOnClear) {
  SeenPaths seen;
  for (int round = 0; round < 2; ++round) {
    // Positions repeat every seven keys, but the texts s0 to s4999 differ, so all 5000 keys are
    // distinct. Round two inserts the same keys and fails if clear() left one behind.
    for (int i = 0; i < 5000; ++i) EXPECT_TRUE(seen.insert(key(i % 7, "s" + std::to_string(i)))) << i;
    for (int i = 0; i < 5000; ++i) EXPECT_FALSE(seen.insert(key(i % 7, "s" + std::to_string(i)))) << i;
    EXPECT_EQ(seen.size(), 5000u);
    seen.clear();
    EXPECT_EQ(seen.size(), 0u);
  }
}

}  // namespace
}  // namespace tavn
