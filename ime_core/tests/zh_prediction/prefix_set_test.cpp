#include "ime_core/zh_prediction/prefix_set.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tavn {
namespace {

// Texts that share bytes with one another must stay apart: a prefix of a kept text, a text that
// a kept one is a prefix of, the same bytes in another order, the empty text.
TEST(PrefixSet, HoldsExactlyTheTextsPutIn) {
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
    PrefixSet set;
    for (std::string_view text : c.put) EXPECT_TRUE(set.emplace(text));
    EXPECT_EQ(set.size(), c.put.size());
    EXPECT_EQ(set.empty(), c.put.empty());
    for (std::string_view text : c.held) EXPECT_TRUE(set.contains(text)) << text;
    for (std::string_view text : c.not_held) EXPECT_FALSE(set.contains(text)) << text;
  }
}

TEST(PrefixSet, PuttingATextAgainKeepsOneOfIt) {
  PrefixSet set;
  EXPECT_TRUE(set.emplace("中大"));
  EXPECT_FALSE(set.emplace("中大"));
  EXPECT_FALSE(set.emplace(std::string("中") + "大"));
  EXPECT_EQ(set.size(), 1u);
  EXPECT_TRUE(set.emplace("中"));
  EXPECT_EQ(set.size(), 2u);
}

// Far more texts than the first table holds: every one put in before a growth is still found
// after it, and none that was left out is.
TEST(PrefixSet, KeepsEveryTextAcrossGrowth) {
  PrefixSet set;
  std::vector<std::string> texts;
  for (int i = 0; i < 5000; ++i) texts.push_back("p" + std::to_string(i));
  for (std::size_t i = 0; i < texts.size(); i += 2) ASSERT_TRUE(set.emplace(texts[i]));
  EXPECT_EQ(set.size(), texts.size() / 2);
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(set.contains(texts[i]), i % 2 == 0) << texts[i];
  for (std::size_t i = 0; i < texts.size(); i += 2) EXPECT_FALSE(set.emplace(texts[i]));
  EXPECT_EQ(set.size(), texts.size() / 2);
}

}  // namespace
}  // namespace tavn
