// SPDX-License-Identifier: Apache-2.0
// Page names from outside: the aliases, and names that pass through untouched without a copy.
#include "model/page_names.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn::settings_model {
namespace {

TEST(NormalizePageName, TheNineAliasesMapToTheirPages) {
  struct Case {
    std::string_view alias, page;
  };
  const Case cases[] = {
      {"ai", "translate"}, {"apps", "input"},      {"help", "about"},
      {"tools", "phrase"}, {"recall", "input"},    {"backup", "sync"},
      {"phrases", "phrase"}, {"offline", "offline_ai"}, {"clipboard", "phrase"},
  };
  for (const Case& c : cases) {
    // From an owned string, so a result equal to the input's text must be the table's.
    const std::string name(c.alias);
    EXPECT_EQ(normalize_page_name(name), c.page) << c.alias;
  }
}

TEST(NormalizePageName, OtherNamesAreTheInputItselfNotACopy) {
  for (const std::string_view given : {"Clipboard", "phrase", "offline_ai", "", "AI", "ai ", " ai", "clip",
                                       "offline_", "welcome", "about"}) {
    const std::string name(given);
    const std::string_view result = normalize_page_name(name);
    EXPECT_EQ(result, given) << '"' << given << '"';
    EXPECT_EQ(result.data(), name.data()) << '"' << given << '"';
    EXPECT_EQ(result.size(), name.size()) << '"' << given << '"';
  }
}

TEST(NormalizePageName, AnAliasInsideALongerViewIsMatchedOnItsWholeLength) {
  const std::string text = "phrases";
  // "phrase" as the first six characters of "phrases" is a page id, not an alias.
  const std::string_view prefix(text.data(), 6);
  EXPECT_EQ(normalize_page_name(prefix).data(), text.data());
  EXPECT_EQ(normalize_page_name(prefix).size(), 6U);
  const std::string with_nul("ai\0x", 4);
  EXPECT_EQ(normalize_page_name(with_nul).size(), 4U);
}

TEST(PageNameAtIndex, TheOpenPageIndexesAndTheirNamesRoundTripAndFifteenIsNone) {
  const std::pair<std::uint64_t, std::string_view> named[] = {{0, "welcome"}, {6, "clipboard"}, {12, "about"},
                                                              {13, "ai"}, {14, "offline_ai"}};
  for (const auto& [index, name] : named) {
    EXPECT_EQ(page_name_at_index(index), name) << index;
    EXPECT_EQ(page_index(name), index) << name;
  }
  for (std::uint64_t index = 0; index < 15; ++index) {
    const auto name = page_name_at_index(index);
    ASSERT_TRUE(name.has_value()) << index;
    EXPECT_EQ(page_index(*name), index);
  }
  EXPECT_EQ(page_name_at_index(15), std::nullopt);
  EXPECT_EQ(page_name_at_index(UINT64_MAX), std::nullopt);
}

}  // namespace
}  // namespace tavn::settings_model
