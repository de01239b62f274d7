// SPDX-License-Identifier: Apache-2.0
// Records read straight from the text: what the cursor reads must be what parse_json and
// read_json_record read, and whatever they would refuse, or tell a fault of, the cursor declines.
#include "ime_core/json/json_cursor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavn {
namespace {

using namespace std::string_literals;

// A record of a string, a u64, an optional string and an optional list of binary64 numbers.
constexpr JsonRecordField kFields[] = {{"name"}, {"count"}, {"note", false}, {"scores", false}};

struct Entry {
  std::string name;
  std::uint64_t count = 0;
  std::optional<std::string> note;
  std::vector<double> scores;

  bool operator==(const Entry&) const = default;
};

std::optional<std::vector<Entry>> read_straight(std::string_view text) {
  JsonCursor in(text);
  std::vector<Entry> entries;
  const bool read = in.array([&] {
    Entry& entry = entries.emplace_back();
    return in.record(kFields, [&](std::size_t field) {
      switch (field) {
        case 0: return in.string(entry.name);
        case 1: return in.u64(entry.count);
        case 2: return in.optional_string(entry.note);
        default: return in.array([&] { return in.binary64(entry.scores.emplace_back()); });
      }
    });
  });
  if (!read || !in.at_end()) return std::nullopt;
  return entries;
}

// The same through the tree; nothing where the tree refuses the text or a record in it.
std::optional<std::vector<Entry>> read_through_tree(std::string_view text) {
  auto parsed = parse_json(text);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<Entry> entries;
  for (const JsonValue& item : parsed->items) {
    std::array<const JsonValue*, 4> fields{};
    if (!read_json_record(item, kFields, "Entry", fields)) return std::nullopt;
    Entry& entry = entries.emplace_back();
    if (!fields[0]->is_string() || !fields[1]->as_u64()) return std::nullopt;
    entry.name = fields[0]->text;
    entry.count = *fields[1]->as_u64();
    if (fields[2] != nullptr && !fields[2]->is_null()) {
      if (!fields[2]->is_string()) return std::nullopt;
      entry.note = fields[2]->text;
    }
    if (fields[3] != nullptr) {
      if (!fields[3]->is_array()) return std::nullopt;
      for (const JsonValue& score : fields[3]->items) {
        if (!score.as_binary64()) return std::nullopt;
        entry.scores.push_back(*score.as_binary64());
      }
    }
  }
  return entries;
}

TEST(JsonCursor, ReadsWhatTheTreeReads) {
  const std::string texts[] = {
      R"([{"name":"a","count":1}])",
      R"([["a",1,null,[0.5,-2e3]],{"scores":[],"count":0,"name":"","note":"x"}])",
      " \t[\r\n{ \"name\" : \"a\\u00e9\\n\" , \"count\" : 18446744073709551615 } ]\n",
      R"([{"\u006eame":"a","count":1}])",
      R"([{"name":"a","count":1,"other":"y","more":-0.0,"flag":true,"none":null}])",
      R"([])",
      R"([{"name":"中文😀","count":2,"scores":[1e400]}])",
  };
  for (const std::string& text : texts) {
    const auto straight = read_straight(text);
    ASSERT_TRUE(straight.has_value()) << text;
    EXPECT_EQ(straight, read_through_tree(text)) << text;
  }
}

TEST(JsonCursor, DeclinesWhatTheTreeMustTell) {
  const std::string texts[] = {
      // Faults of the grammar.
      "", "[", "[{]", R"([{"name":"a","count":01}])", R"([{"name":"a","count":1},])", R"([{"name":"a" "count":1}])",
      R"([{"name":"a","count":1,"x":tru}])", R"([{"name":"a","count":1,"x":nulls}])", R"([{"name":"\x","count":1}])",
      R"([{"name":"\ud800","count":1}])", "[{\"name\":\"a\x01\",\"count\":1}]", "[{\"name\":\"a\xc3\",\"count\":1}]",
      "[{\"na\xffme\":\"a\",\"count\":1}]", R"([{"name":"a","count":1}] [])", R"([{"name":"a","count":-}])",
      R"([{"name":"a","count":1,"x":1.}])", R"([{"name":"a","count":1,"x":-}])", R"([{"name":"a","count":1,"x":2e+}])",
      // Faults of the record, which the record reader names.
      R"([{"count":1}])", R"([{"name":"a","count":1,"name":"b"}])", R"([["a"]])", R"([["a",1,null,[],5]])",
      R"([{"name":1,"count":1}])", R"([{"name":"a","count":1.5}])", R"([{"name":"a","count":null}])",
      R"([{"name":"a","count":1,"note":7}])", R"([{"name":"a","count":1,"scores":{}}])", R"({"name":"a","count":1})",
  };
  for (const std::string& text : texts) {
    EXPECT_FALSE(read_straight(text).has_value()) << text;
    EXPECT_FALSE(read_through_tree(text).has_value()) << text;
  }
  // A container in a member it skips is left to the tree, which reads it.
  for (const std::string text : {R"([{"name":"a","count":1,"other":[]}])", R"([{"other":{"x":[1]},"name":"a","count":1}])"}) {
    EXPECT_FALSE(read_straight(text).has_value()) << text;
    EXPECT_TRUE(read_through_tree(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace tavn
