// SPDX-License-Identifier: Apache-2.0
#include "net_records/clipboard_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using testdata::read_file;
using testdata::write_file;

std::vector<std::string> texts_of(const ClipboardHistory& history) {
  std::vector<std::string> texts;
  for (const ClipItem& item : history.items) texts.push_back(item.text);
  return texts;
}

TEST(ClipboardText, BothItemFormsAndWhatMakesTheFileInvalid) {
  const auto items = parse_clipboard_text(
      R"([{"text":"a","at":5,"pinned":true,"src":"phone","other":[1,{"x":2}]},)"
      R"(["b"],["c",7],["d",8,true],["e",9,false,"pc"],{"pinned":false,"text":"f"}])");
  ASSERT_TRUE(items);
  const std::vector<ClipItem> expected = {
      {"a", 5, true, "phone"}, {"b", 0, false, {}},    {"c", 7, false, {}},
      {"d", 8, true, {}},      {"e", 9, false, "pc"}, {"f", 0, false, {}},
  };
  EXPECT_EQ(*items, expected);
  EXPECT_EQ(parse_clipboard_text("[]"), std::vector<ClipItem>{});
  const char* invalid[] = {
      R"({"text":"a"})",                       // not an array
      R"([{"text":"a"},{"at":1}])",             // the second lacks text
      R"([{"text":"a","text":"b"}])",           // a member twice
      R"([{"text":"a","at":"5"}])",             // wrong types
      R"([{"text":"a","at":1.5}])",
      R"([{"text":"a","pinned":1}])",
      R"([{"text":"a","src":null}])",
      R"([{"text":7}])",
      R"([[]])",                                // an array without text
      R"([["a",1,false,"s","extra"]])",
      R"([1])",
      R"([{"text":"a"}] x)",                    // something after the array
      R"([{"text":"a"})",
  };
  for (const char* text : invalid) EXPECT_EQ(parse_clipboard_text(text), std::nullopt) << text;
}

TEST(ClipboardText, ClampCountsCharacters) {
  std::string text;
  for (int i = 0; i < 1999; ++i) text += "a";
  text += "😀";
  EXPECT_EQ(clamp_clip_text(text), text);
  EXPECT_EQ(clamp_clip_text(text + "b"), text);  // the last character whole
  EXPECT_EQ(clamp_clip_text(std::string(2500, 'x')), std::string(2000, 'x'));
}

TEST(ClipboardText, PruneAndCapacity) {
  const std::int64_t now = 1'800'000'000;
  ClipboardHistory history;
  history.items = {
      {"future", now + 100, false, {}},
      {"exactly 90 days", now - kClipLifetimeSeconds, false, {}},
      {"a second older", now - kClipLifetimeSeconds - 1, false, {}},
      {"old pinned", 0, true, {}},
      {"never", 0, false, {}},
  };
  prune_expired_clips(history, now);
  EXPECT_EQ(texts_of(history), (std::vector<std::string>{"future", "exactly 90 days", "old pinned"}));

  history.items = {{"new", 1, false, {}}, {"p1", 1, true, {}}, {"old", 1, false, {}}, {"p2", 1, true, {}}};
  history.limit = 2;
  trim_clip_history(history);
  EXPECT_EQ(texts_of(history), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(clip_capacity(0), 1u);
  EXPECT_EQ(clip_capacity(20), 20u);
}

TEST(ClipboardText, CapacityKeepsTheNewestAndThePinned) {
  struct Case {
    const char* name;
    std::vector<ClipItem> items;  // newest first
    std::size_t limit;
    std::vector<std::string> kept;
  };
  const ClipItem fresh{"new", 9, false, {}};
  const ClipItem old{"old", 1, false, {}};
  const ClipItem p1{"p1", 5, true, {}}, p2{"p2", 4, true, {}}, p3{"p3", 3, true, {}};
  const std::vector<Case> cases = {
      {"old goes, then only pinned follow the newest", {fresh, p1, p2, p3, old}, 3, {"new", "p1", "p2", "p3"}},
      {"the newest stays before pinned ones", {fresh, p1, old, p2}, 2, {"new", "p1", "p2"}},
      {"limit 1 keeps the newest alone", {fresh, {"b", 8, false, {}}, old}, clip_capacity(0), {"new"}},
      {"a pinned newest", {p1, fresh, old}, 2, {"p1", "new"}},
      {"within the limit nothing goes", {fresh, old}, 2, {"new", "old"}},
      {"empty", {}, 1, {}},
  };
  for (const Case& c : cases) {
    ClipboardHistory history;
    history.items = {c.items.begin(), c.items.end()};
    history.limit = c.limit;
    enforce_clip_capacity(history);
    EXPECT_EQ(texts_of(history), c.kept) << c.name;
  }
}

TEST(ClipboardText, WhatStartUpKeepsOfTheFile) {
  testdata::TempDir dir;
  const std::int64_t now = 1'800'000'000;
  const struct {
    const char* file;
    std::size_t limit;
    std::vector<std::string> kept;
  } cases[] = {
      {R"([{"text":"a","at":1800000000},{"at":1800000000,"pinned":true}])", 20, {}},  // the second lacks text
      {R"([{"text":"a","at":1800000000},{"text":"b","at":1800000000}])", 20, {"a", "b"}},
      {"[]", 20, {}},
      // The newest item stays in front of pinned ones, above the limit.
      {R"([{"text":"u","at":1800000000},{"text":"p","pinned":true},{"text":"q","pinned":true}])", 1, {"u", "p", "q"}},
  };
  for (const auto& c : cases) {
    write_file(dir.file("clipboard.json"), c.file);
    EXPECT_EQ(texts_of(read_clipboard_history(dir.file("clipboard.json"), c.limit, now)), c.kept) << c.file;
  }
}

TEST(ClientConfigText, CachedConfigForms) {
  struct Case {
    const char* text;
    std::optional<CachedConfig> expected;
  };
  const Case cases[] = {
      {R"({"api_base":"https://x/","config":{"schema":1,"config_version":7}})",
       CachedConfig{"https://x/", ClientConfig{1, 7}}},
      {R"({"config":{"extra":[1],"config_version":7,"schema":2},"api_base":"b","more":1})",
       CachedConfig{"b", ClientConfig{2, 7}}},
      {R"(["b",[1,9]])", CachedConfig{"b", ClientConfig{1, 9}}},
      {R"({"api_base":"b","config":{"schema":1,"config_version":2,"offline_sdk":{"platforms":["w",3,"x"],"enabled":true,"v":1}}})",
       CachedConfig{"b", ClientConfig{1, 2, OfflineSdkOffer{true, {"w", "x"}}}}},
      // An offer that cannot be read is no offer, and costs the configuration nothing.
      {R"({"api_base":"b","config":{"schema":1,"config_version":2,"offline_sdk":{"enabled":"yes","platforms":[]}}})",
       CachedConfig{"b", ClientConfig{1, 2}}},
      {R"({"api_base":"b","config":{"schema":1,"config_version":2,"offline_sdk":{"enabled":true}}})",
       CachedConfig{"b", ClientConfig{1, 2}}},
      {R"({"api_base":"b","config":{"schema":1,"config_version":2,"offline_sdk":null}})", CachedConfig{"b", ClientConfig{1, 2}}},
      {R"({"api_base":"b"})", std::nullopt},
      {R"({"api_base":"b","config":{"schema":1}})", std::nullopt},
      {R"({"api_base":"b","config":{"schema":1,"schema":1,"config_version":1}})", std::nullopt},
      {R"({"api_base":"b","api_base":"c","config":{"schema":1,"config_version":1}})", std::nullopt},
      // Members no reader looks at, given twice: still not a file the service wrote.
      {R"({"api_base":"b","more":1,"more":1,"config":{"schema":1,"config_version":1}})", std::nullopt},
      {R"({"api_base":"b","config":{"schema":1,"config_version":1,"x":[{"y":1,"y":2}]}})", std::nullopt},
      {R"({"api_base":"b","config":{"schema":4294967296,"config_version":1}})", std::nullopt},
      {R"({"api_base":"b","config":{"schema":1,"config_version":-1}})", std::nullopt},
      {R"({"api_base":"b","config":{"schema":"1","config_version":1}})", std::nullopt},
      {R"({"api_base":1,"config":{"schema":1,"config_version":1}})", std::nullopt},
      {R"(["b",[1,9],3])", std::nullopt},
      {R"(["b"])", std::nullopt},
      {"nonsense", std::nullopt},
  };
  for (const Case& c : cases) {
    auto parsed = parse_cached_config_text(c.text);
    EXPECT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed && c.expected) {
      EXPECT_EQ(*parsed, *c.expected) << c.text;
    }
  }
  EXPECT_EQ(parse_cached_config_text(R"({"api_base":"b"})").error(), "missing field `config`");
}

TEST(ClientConfigText, TheWrittenFileKeepsTheOfflineOfferAndReadsBack) {
  const CachedConfig plain{"https://x/", ClientConfig{1, 7}};
  EXPECT_EQ(cached_config_text(plain),
            "{\n  \"api_base\": \"https://x/\",\n  \"config\": {\n    \"schema\": 1,\n    \"config_version\": 7\n  }\n}\n");
  const CachedConfig offered{"https://x/", ClientConfig{1, 7, OfflineSdkOffer{true, {"windows_x64", "a\"b"}}}};
  EXPECT_EQ(cached_config_text(offered),
            "{\n  \"api_base\": \"https://x/\",\n  \"config\": {\n    \"schema\": 1,\n    \"config_version\": 7,\n"
            "    \"offline_sdk\": {\n      \"enabled\": true,\n      \"platforms\": [\n        \"windows_x64\",\n"
            "        \"a\\\"b\"\n      ]\n    }\n  }\n}\n");
  const CachedConfig none{"b", ClientConfig{1, 1, OfflineSdkOffer{false, {}}}};
  for (const CachedConfig& cached : {plain, offered, none}) {
    EXPECT_EQ(parse_cached_config_text(cached_config_text(cached)), cached) << cached_config_text(cached);
  }
}

}  // namespace
}  // namespace tavn
