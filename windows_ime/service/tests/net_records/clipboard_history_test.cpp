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
  enforce_clip_capacity(history);
  EXPECT_EQ(texts_of(history), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(clip_capacity(0), 1u);
  EXPECT_EQ(clip_capacity(20), 20u);
}

TEST(ClipboardText, WrittenCompactAndReadBack) {
  ClipboardHistory history;
  EXPECT_EQ(clipboard_history_text(history), "[]");
  history.items = {{"a\"\\\n", 5, true, "phone"}, {"中", 6, false, ""}, {"b", 7, false, {}}};
  EXPECT_EQ(clipboard_history_text(history),
            R"([{"text":"a\"\\\n","at":5,"pinned":true,"src":"phone"},{"text":"中","at":6,"pinned":false},)"
            R"({"text":"b","at":7,"pinned":false}])");
  testdata::TempDir dir;
  ASSERT_TRUE(write_clipboard_history(history, dir.file("clipboard.json")));
  const auto read = parse_clipboard_text(read_file(dir.file("clipboard.json")));
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)[0], history.items[0]);
  EXPECT_EQ((*read)[1].src, std::nullopt);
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

}  // namespace
}  // namespace tavn
