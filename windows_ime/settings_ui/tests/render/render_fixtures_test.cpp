// SPDX-License-Identifier: Apache-2.0
// The page-rendering command's word-pack sample: one pack row of every kind, read through the
// reader of the service's replies.
#include "render/render_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/json/json.h"

namespace tavn::settings_render {
namespace {

using settings_control::HotState;
using settings_control::Installed;
using settings_control::Snapshot;
using settings_control::WordPackMeta;

// Whole lists are compared, so the order and number of packs count as much as their fields.
// "proverbs" differs between the lists in both version and entry count, 5970 installed against
// 5972 offered, which shows that the reader keeps the two apart.
TEST(RenderFixtures, TheSampleOffersThreePacksAndHasThreeInstalledInOrder) {
  const auto snapshot = parse_render_fixtures();
  ASSERT_TRUE(snapshot.has_value()) << snapshot.error();
  EXPECT_EQ(snapshot->lang, "mvf");
  ASSERT_TRUE(snapshot->remote.has_value());
  // "daily" only offered; "proverbs" installed at version 1 and offered at 2.
  EXPECT_EQ(*snapshot->remote,
            (std::vector<WordPackMeta>{
                {.id = "daily", .name = "日常用语", .category = "生活", .version = 1, .entry_count = 30},
                {.id = "proverbs", .name = "蒙古文谚语", .category = "文学", .version = 2, .entry_count = 5972},
                {.id = "phrases", .name = "常用词组", .category = "生活", .version = 1, .entry_count = 32450},
            }));
  // "phrases" switched off; "older" no longer offered.
  EXPECT_EQ(snapshot->installed,
            (std::vector<Installed>{
                {.id = "proverbs", .name = "蒙古文谚语", .category = "文学", .version = 1, .entry_count = 5970,
                 .enabled = true},
                {.id = "phrases", .name = "常用词组", .category = "生活", .version = 1, .entry_count = 32450,
                 .enabled = false},
                {.id = "older", .name = "已下载词包", .category = "生活", .version = 1, .entry_count = 12,
                 .enabled = true},
            }));
  // The sample text has no such key, as the next test checks, so the empty string is what the
  // reader gives when the key is absent.
  EXPECT_EQ(snapshot->list_error, "");
  EXPECT_EQ(snapshot->hotwords, (HotState{.etag = "", .refreshed_at = 0, .entry_count = 0}));
  EXPECT_TRUE(snapshot->hotwords_enabled);
  EXPECT_EQ(snapshot->overlay_count, 0U);
}

// The sample is what a service could send: each key once, no list_error, the packs with exactly
// the keys the page needs, every number a plain unsigned integer.
TEST(RenderFixtures, TheSampleTextHasExactlyItsKeysOnceAndUnsignedIntegers) {
  const auto parsed = parse_json(render_fixtures_json(), JsonParseOptions{.refuse_duplicate_keys = true});
  ASSERT_TRUE(parsed.has_value());
  // Sorting makes the order of keys in the text irrelevant, so the expected lists must be written
  // in alphabetical order. Nothing is dropped, so an extra key fails the comparison just as a
  // missing one does.
  auto keys_of = [](const JsonValue& object) {
    std::vector<std::string> keys;
    for (const JsonMember& member : object.members) keys.push_back(member.key);
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  EXPECT_EQ(keys_of(*parsed), (std::vector<std::string>{"hotwords", "hotwords_enabled", "installed", "lang",
                                                        "overlay_count", "remote"}));
  const std::vector<std::string> catalogue_keys = {"category", "entry_count", "id", "name", "version"};
  // An installed pack has the five catalogue keys and "enabled". It is appended and then sorted
  // into place, between "category" and "entry_count", to match what keys_of returns.
  std::vector<std::string> installed_keys = catalogue_keys;
  installed_keys.push_back("enabled");
  std::sort(installed_keys.begin(), installed_keys.end());
  // Collects pointers first and checks them together at the end: one here, two for each of the six
  // packs and two from the hotwords, 15 in all. They point into parsed, which must stay alive and
  // unchanged until then.
  std::vector<const JsonValue*> numbers = {parsed->find("overlay_count")};
  for (const auto& [list, keys] : {std::pair{"remote", catalogue_keys}, std::pair{"installed", installed_keys}}) {
    const JsonValue* packs = parsed->find(list);
    ASSERT_NE(packs, nullptr);
    // Fixes the number of packs, so that an empty list cannot skip the loop and pass.
    ASSERT_EQ(packs->items.size(), 3U);
    for (const JsonValue& pack : packs->items) {
      EXPECT_EQ(keys_of(pack), keys) << list;
      numbers.push_back(pack.find("entry_count"));
      numbers.push_back(pack.find("version"));
    }
  }
  const JsonValue* hotwords = parsed->find("hotwords");
  ASSERT_NE(hotwords, nullptr);
  EXPECT_EQ(keys_of(*hotwords), (std::vector<std::string>{"entry_count", "etag", "refreshed_at"}));
  numbers.push_back(hotwords->find("entry_count"));
  numbers.push_back(hotwords->find("refreshed_at"));
  for (const JsonValue* number : numbers) {
    // A key that was not found is stored above as a null pointer and only caught here, before it
    // is dereferenced.
    ASSERT_NE(number, nullptr);
    // is_number comes first, so a value written as a quoted string fails even if it holds digits.
    // The unsigned conversion then refuses what does not fit, such as a negative number.
    EXPECT_TRUE(number->is_number() && number->as_u64().has_value()) << number->text;
  }
}

}  // namespace
}  // namespace tavn::settings_render
